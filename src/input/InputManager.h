#pragma once

#include "input/Bindings.h"
#include "input/IJoystickState.h"

#include <SFML/Window/Event.hpp>
#include <SFML/Window/Joystick.hpp>
#include <SFML/Window/Keyboard.hpp>

#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace fyr_gd
{

/// Number of players with a binding table; the game has one.
constexpr int PLAYER_COUNT = 1;

/// The keyboard and gamepad state of the whole game, queried by named action. Window events set raw key
/// and pad states; update() makes them visible for one frame, so every part of a frame sees the same
/// picture. An action is down while its key or any connected pad's button or stick direction is down.
class InputManager
{
public:
    /// Share of a stick's travel (of 100) that counts as no push at all: worn sticks rest off centre.
    static constexpr float DEAD_ZONE = 25.f;

    InputManager();

    /// The event is one of SFML's five joystick events, which process() takes.
    static bool isPadEvent(const sf::Event& event);

    /// What the input knows of one pad.
    struct PadState
    {
        bool connected = false;
        std::array<float, sf::Joystick::AxisCount> axes{};
        std::array<bool, sf::Joystick::ButtonCount> buttons{};
    };
    using Pads = std::array<PadState, sf::Joystick::Count>;

    /// The one instance, created on first use.
    static InputManager& getInstance();

    /// Binds action to key for a player, replacing an earlier binding of the same action. Player indexes
    /// outside 0 .. PLAYER_COUNT - 1 have no binding table; binding for them does nothing.
    void bind(const std::string& action, sf::Keyboard::Key key, int playerIdx = 0);

    /// Binds the action to every one of keys (the first as bind does), replacing the keys it had; with no
    /// keys, only to key code 0, as an action never bound.
    void bindKeys(const std::string& action, const std::vector<sf::Keyboard::Key>& keys, int playerIdx = 0);
    /// Replaces the pad buttons that work the action for a player.
    void bindButtons(const std::string& action, const std::vector<unsigned int>& buttons, int playerIdx = 0);
    /// Binds the actions a player can change as bindings say, for player 0, and keeps them for getBindings.
    void setBindings(const Bindings& bindings);
    /// The bindings setBindings was given last; Bindings' defaults before.
    const Bindings& getBindings() const { return m_bindings; }

    /// Adds a pad button that works the action for a player, besides its key and other buttons.
    void bindButton(const std::string& action, unsigned int button, int playerIdx = 0);
    /// Adds a pad axis direction (direction > 0: the positive end) that works the action for a player once
    /// pushed beyond DEAD_ZONE.
    void bindAxis(const std::string& action, sf::Joystick::Axis axis, float direction, int playerIdx = 0);
    /// Replaces where the pads' state is read when one is plugged in and at the first update (SFML reports
    /// no event for pads present before the window opened); reads every pad again now.
    void setJoystickState(std::unique_ptr<IJoystickState> joystickState);

    /// Records a key press or release, and the pads' events: connected (its whole state is read then),
    /// disconnected, moved, button pressed or released. Losing the focus counts as releasing every key (the
    /// release shows in the next update), so nothing stays held by keys let go in another window; after the
    /// focus returns a key is down only once its press arrives. Pads keep their state. Other events,
    /// unknown keys (code -1) and pad numbers beyond SFML's are ignored.
    void process(const sf::Event& event);

    /// Forgets every key state (pads keep theirs), as if no key had ever been down: nothing is reported down,
    /// pressed or released until new key events arrive. For when the window that would send the releases goes
    /// away.
    void releaseAll();

    /// Moves the key and pad states on by one frame. Call once per frame, before anything queries them.
    void update();

    /// Every pad as the events and reads so far left it, by id; update() derives the actions from this.
    const Pads& getPads() const { return m_pads; }
    /// Every key down this frame, in key code order.
    std::vector<sf::Keyboard::Key> getKeysDown() const;

    /// The action's key or pad input is down this frame. An action without a key answers for key code 0; a
    /// player index without a binding table (see bind) has no keys or pads, so its actions are never down.
    bool isKeyDown(const std::string& action, int playerIdx = 0) const;
    /// The action went down this frame: neither its key nor a pad held it down in the frame before.
    bool isKeyPressed(const std::string& action, int playerIdx = 0) const;
    /// The action went up this frame: its key and every pad let go of it.
    bool isKeyReleased(const std::string& action, int playerIdx = 0) const;

private:
    using KeyStates = std::array<bool, sf::Keyboard::KeyCount>;
    /// The actions a player's pads hold down in one frame.
    using PadActions = std::array<std::unordered_set<std::string>, PLAYER_COUNT>;

    struct AxisDirection
    {
        sf::Joystick::Axis axis;
        float direction;
    };

    void processPad(const sf::Event& event);
    /// The pad's whole state as m_joystickState reports it.
    PadState readPad(unsigned int id) const;
    void readAllPads();
    /// Whether any connected pad holds the action down for the player.
    bool isPadDown(const std::string& action, int playerIdx) const;
    /// The action's key or pad is down in the frame whose key and pad states are given.
    bool isDownIn(const KeyStates& keys, const PadActions& pads, const std::string& action,
                  int playerIdx) const;

    /// keyOf's answer for a player index without a binding table.
    static constexpr int NO_KEY = -1;

    int keyOf(const std::string& action, int playerIdx) const;
    /// The key's state, false for NO_KEY and other codes outside the keyboard.
    static bool isSet(const KeyStates& states, int key);

    KeyStates m_lastFrameKeys{};
    KeyStates m_thisFrameKeys{};
    KeyStates m_eventFrameKeys{};
    std::array<std::unordered_map<std::string, int>, PLAYER_COUNT> m_actionBinding;
    /// The keys that work an action besides the one of m_actionBinding.
    std::array<std::unordered_map<std::string, std::vector<int>>, PLAYER_COUNT> m_otherKeys;
    Bindings m_bindings;
    std::array<std::unordered_map<std::string, std::vector<unsigned int>>, PLAYER_COUNT> m_buttonBinding;
    std::array<std::unordered_map<std::string, std::vector<AxisDirection>>, PLAYER_COUNT> m_axisBinding;
    std::unique_ptr<IJoystickState> m_joystickState;
    Pads m_pads{};
    /// The pads present before the first update have been read.
    bool m_padsRead = false;
    PadActions m_lastFramePads;
    PadActions m_thisFramePads;
};

} // namespace fyr_gd
