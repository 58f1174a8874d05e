#pragma once

#include <SFML/Window/Event.hpp>
#include <SFML/Window/Keyboard.hpp>

#include <array>
#include <string>
#include <unordered_map>
#include <vector>

namespace fyr_gd
{

/// Number of players with a binding table; the game has one.
constexpr int PLAYER_COUNT = 1;

/// The keyboard state of the whole game, queried by named action. Window events set raw key states;
/// update() makes them visible for one frame, so every part of a frame sees the same picture.
class InputManager
{
public:
    /// The one instance, created on first use.
    static InputManager& getInstance();

    /// Binds action to key for a player, replacing an earlier binding of the same action. Player indexes
    /// outside 0 .. PLAYER_COUNT - 1 have no binding table; binding for them does nothing.
    void bind(const std::string& action, sf::Keyboard::Key key, int playerIdx = 0);

    /// Records a key press or release. Losing the focus counts as releasing every key (the release shows in
    /// the next update), so nothing stays held by keys let go in another window; after the focus returns a
    /// key is down only once its press arrives. Other events and unknown keys (code -1) are ignored.
    void process(const sf::Event& event);

    /// Forgets every key state, as if no key had ever been down: nothing is reported down, pressed or
    /// released until new key events arrive. For when the window that would send the releases goes away.
    void releaseAll();

    /// Moves the key states on by one frame. Call once per frame, before anything queries them.
    void update();

    /// Every key down this frame, in key code order.
    std::vector<sf::Keyboard::Key> getKeysDown() const;

    /// The action's key is down this frame. An unbound action answers for key code 0; a player index
    /// without a binding table (see bind) has no keys, so its actions are never down.
    bool isKeyDown(const std::string& action, int playerIdx = 0) const;
    /// The action's key went down this frame.
    bool isKeyPressed(const std::string& action, int playerIdx = 0) const;
    /// The action's key went up this frame.
    bool isKeyReleased(const std::string& action, int playerIdx = 0) const;

private:
    using KeyStates = std::array<bool, sf::Keyboard::KeyCount>;

    /// keyOf's answer for a player index without a binding table.
    static constexpr int NO_KEY = -1;

    int keyOf(const std::string& action, int playerIdx) const;
    /// The key's state, false for NO_KEY and other codes outside the keyboard.
    static bool isSet(const KeyStates& states, int key);

    KeyStates m_lastFrameKeys{};
    KeyStates m_thisFrameKeys{};
    KeyStates m_eventFrameKeys{};
    std::array<std::unordered_map<std::string, int>, PLAYER_COUNT> m_actionBinding;
};

} // namespace fyr_gd
