#pragma once

#include <SFML/Window/Keyboard.hpp>

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace fyr_gd
{

class InputManager;

/// The bindings a player can change: for each action a run plays with, up to KEY_SLOTS keys and any pad
/// buttons (the sticks and the d-pad always steer, besides). Every action keeps at least one key, and a
/// key or button works one action only: binding it where another action has it swaps the two.
class Bindings
{
public:
    static constexpr std::size_t KEY_SLOTS = 2;
    /// The actions' places in actions().
    enum Index : std::size_t
    {
        UP,
        DOWN,
        LEFT,
        RIGHT,
        DASH,
        PAUSE,
        RESTART,
        DEBUG_VIEW
    };

    /// One action a player can bind.
    struct Action
    {
        /// The InputManager's name of the action.
        const char* action;
        /// Its name in the settings file and in recordings.
        const char* id;
        /// Its name on the Controls screen.
        const char* label;
    };
    /// What one action is bound to; an empty slot has no key, and only the last slots are ever empty.
    struct Binding
    {
        std::array<std::optional<sf::Keyboard::Key>, KEY_SLOTS> keys{};
        std::vector<unsigned int> buttons;
        bool operator==(const Binding& other) const { return keys == other.keys && buttons == other.buttons; }
    };

    /// The actions in the order the Controls screen lists them: up, down, left, right, dash, pause,
    /// restart and the debug view.
    static const std::vector<Action>& actions();
    /// The index in actions() of the action with this id; empty for an unknown one.
    static std::optional<std::size_t> indexOfId(const std::string& id);

    /// W A S D and the arrow keys, Space and A to dash, P and Start to pause, R, X and Y to restart, F1 for
    /// the debug view.
    Bindings();

    const Binding& get(std::size_t action) const { return m_bindings.at(action); }
    bool operator==(const Bindings& other) const { return m_bindings == other.m_bindings; }
    bool operator!=(const Bindings& other) const { return !(*this == other); }

    /// Binds key to the action's slot. Where another slot holds the key, that slot gets this slot's old
    /// key (or loses the key when this slot was empty). Returns what the player should read: why it was
    /// refused (a key the game keeps for itself, or an action that would be left without a key), what
    /// moved, or empty for a plain binding.
    std::string bindKey(std::size_t action, std::size_t slot, sf::Keyboard::Key key);
    /// Makes button the action's only pad button. An action that had it gets this action's old buttons in
    /// its place when it is left with none. Returns what the player should read, as bindKey does.
    std::string bindButton(std::size_t action, unsigned int button);
    /// Empties the action's key slot (a later key moves up), or its buttons for slot KEY_SLOTS; refused,
    /// with the reason, when the action would be left without a key.
    std::string clear(std::size_t action, std::size_t slot);

    /// How a screen names what works the action: its first key ("R"), and with withPad its first pad
    /// button too ("P or Start").
    std::string describe(std::size_t action, bool withPad) const;

    /// Binds every action of these bindings in the input, replacing what it had for them.
    void applyTo(InputManager& input) const;

    /// {"right": {"keys": ["D", "Right"], "buttons": []}, ...}, every action by its id.
    nlohmann::json toJson() const;
    /// Takes the actions json names; an action that json names wrongly (an unknown action or key, a key
    /// the game keeps for itself, a key that an action read before has) keeps its default, and a line on
    /// what is wrong goes into problems.
    void readJson(const nlohmann::json& json, std::vector<std::string>& problems);
    /// Takes the action's keys and buttons as a recording names them; false when they cannot be bound (no
    /// key, too many, one the game keeps for itself).
    bool readKeysAndButtons(std::size_t action, const std::vector<sf::Keyboard::Key>& keys,
                            const std::vector<unsigned int>& buttons);

private:
    /// Takes the action's keys and buttons when they fit (whatever other actions have); why not, as the
    /// words after "gives <action> " in a sentence, or empty.
    std::string take(std::size_t action, const std::vector<sf::Keyboard::Key>& keys,
                     const std::vector<unsigned int>& buttons);
    /// Moves keys up into empty slots before them.
    static void compact(Binding& binding);
    /// The first action other than except that has key, or empty.
    std::optional<std::size_t> holderOfKey(sf::Keyboard::Key key, std::size_t except) const;

    std::vector<Binding> m_bindings;
};

} // namespace fyr_gd
