/*
 * Keeps, for each action of actions(), a Binding of up to KEY_SLOTS keys and a list of pad
 * buttons. It starts from the defaults table and changes through bindKey, bindButton and clear,
 * each of which returns the sentence the player reads. take is the shared gate: the constructor,
 * readKeysAndButtons and readJson all store through it, so a stored binding has a first key and no
 * key or button the game keeps for itself. readJson turns settings JSON into bindings, with a
 * problem line for each action it rejects; toJson writes the same shape back, and applyTo hands
 * the result to an InputManager.
 */
#include "input/Bindings.h"

#include "input/Controls.h"
#include "input/InputManager.h"
#include "input/KeyNames.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace fyr_gd
{

namespace
{
// The field names inside each action's entry in the settings JSON, read by readJson and written by
// toJson.
const char* const KEYS_KEY = "keys";
const char* const BUTTONS_KEY = "buttons";

// One action's default keys and pad buttons, in the form take accepts: at least one key and at
// most KEY_SLOTS.
struct Default
{
    std::vector<sf::Keyboard::Key> keys;
    std::vector<unsigned int> buttons;
};

/// The defaults, in the order of Bindings::actions().
const std::vector<Default>& defaults()
{
    // The constructor reads row i for action i, so a new action needs a row here at the same place
    // as in actions().
    static const std::vector<Default> table = {
        {{sf::Keyboard::W, sf::Keyboard::Up}, {}},
        {{sf::Keyboard::S, sf::Keyboard::Down}, {}},
        {{sf::Keyboard::A, sf::Keyboard::Left}, {}},
        {{sf::Keyboard::D, sf::Keyboard::Right}, {}},
        {{sf::Keyboard::Space}, {PAD_A}},
        {{sf::Keyboard::P}, {PAD_START}},
        {{sf::Keyboard::R}, {PAD_X, PAD_Y}},
        {{sf::Keyboard::F1}, {}},
    };
    return table;
}

// Wraps an action id in double quotes for the problem lines of readJson.
std::string quoted(const std::string& text)
{
    return '"' + text + '"';
}

/// A pad button as the Controls screen names it in a sentence.
std::string padButton(unsigned int button)
{
    return "pad " + buttonName(button);
}

/// Pad buttons named in a sentence: "pad X, Y".
std::string padButtons(const std::vector<unsigned int>& buttons)
{
    // The first name follows a space and each later one follows a comma and a space; an empty list
    // gives just "pad".
    std::string text = "pad";
    for (std::size_t i = 0; i < buttons.size(); ++i)
        text += (i == 0 ? " " : ", ") + buttonName(buttons[i]);
    return text;
}

/// The button a settings file names: a name buttonName gives, for any number.
std::optional<unsigned int> buttonFromName(const std::string& name)
{
    // Tries every button number SFML knows and returns the first whose buttonName matches. A name
    // that no number gives yields empty, which readJson reports.
    for (unsigned int button = 0; button < sf::Joystick::ButtonCount; ++button)
        if (name == buttonName(button))
            return button;
    return std::nullopt;
}
} // namespace

const std::vector<Bindings::Action>& Bindings::actions()
{
    // id is the key in the settings JSON and the text indexOfId looks for; the order fixes the
    // Index values and the defaults() rows, so the three change together.
    static const std::vector<Action> table = {
        {"up", "up", "Up"},
        {"down", "down", "Down"},
        {"left", "left", "Left"},
        {"right", "right", "Right"},
        {"space", "dash", "Dash"},
        {"Pause", "pause", "Pause"},
        {"Replay", "restart", "Restart"},
        {"debugdraw", "debug", "Debug view"},
    };
    return table;
}

// A linear search with an exact comparison, so "Up" does not find the action whose id is "up".
std::optional<std::size_t> Bindings::indexOfId(const std::string& id)
{
    for (std::size_t i = 0; i < actions().size(); ++i)
        if (id == actions()[i].id)
            return i;
    return std::nullopt;
}

// Makes one Binding per action, then fills each through take, so the defaults pass the same checks
// as a settings file.
Bindings::Bindings() : m_bindings(actions().size())
{
    for (std::size_t i = 0; i < m_bindings.size(); ++i)
        take(i, defaults()[i].keys, defaults()[i].buttons);
}

// stable_partition moves the filled slots to the front in their order: {empty, S} becomes {S,
// empty}, which keeps only the last slots empty.
void Bindings::compact(Binding& binding)
{
    std::stable_partition(binding.keys.begin(), binding.keys.end(),
                          [](const std::optional<sf::Keyboard::Key>& key) { return key.has_value(); });
}

// Each optional is compared with key, so an empty slot never matches.
std::optional<std::size_t> Bindings::holderOfKey(sf::Keyboard::Key key, std::size_t except) const
{
    for (std::size_t i = 0; i < m_bindings.size(); ++i)
        if (i != except && std::count(m_bindings[i].keys.begin(), m_bindings[i].keys.end(), key) > 0)
            return i;
    return std::nullopt;
}

std::string Bindings::bindKey(std::size_t action, std::size_t slot, sf::Keyboard::Key key)
{
    // A fixed key is refused before anything changes, with the key's name followed by its
    // fixedKeyUse text.
    if (const char* use = fixedKeyUse(key))
        return keyName(key) + " " + use + ": choose another key";
    // A full copy, restored when the swap would leave some action without a first key.
    std::vector<Binding> before = m_bindings;
    // at() throws std::out_of_range for an action or a slot out of range.
    std::optional<sf::Keyboard::Key>& target = m_bindings.at(action).keys.at(slot);
    const std::optional<sf::Keyboard::Key> old = target;
    // Binding the key a slot already holds changes nothing and says nothing.
    if (old == key)
        return {};
    std::string said;
    // Every other slot holding key takes this slot's old key. For example, Up {W, Up arrow} and
    // Down {S, Down arrow}: binding W to Down's slot 0 gives Up {S, Up arrow} and Down {W, Down
    // arrow}.
    for (std::size_t i = 0; i < m_bindings.size(); ++i)
        for (std::optional<sf::Keyboard::Key>& other : m_bindings[i].keys)
        {
            if (&other == &target || other != key)
                continue;
            other = old;
            // Inside the same action the swap only reorders its slots, so no sentence is needed.
            if (i != action)
                said = keyName(key) + " was " + actions()[i].label + "'s: " + actions()[i].label +
                       (old ? " now has " + keyName(*old) : " keeps its other key");
        }
    target = key;
    // When the old slot was empty, the holder's slot is now empty and compacting moves its later
    // key up. If the holder had no other key, the whole change is undone and refused.
    for (std::size_t i = 0; i < m_bindings.size(); ++i)
    {
        compact(m_bindings[i]);
        if (!m_bindings[i].keys.front())
        {
            m_bindings = std::move(before);
            return keyName(key) + " is " + actions()[i].label + "'s only key: give " + actions()[i].label +
                   " another first";
        }
    }
    return said;
}

std::string Bindings::bindButton(std::size_t action, unsigned int button)
{
    // Same refusal as bindKey, using the button's fixedButtonUse text.
    if (const char* use = fixedButtonUse(button))
        return padButton(button) + " " + use + ": choose another button";
    // The old buttons are moved out so they can be handed to an action that loses its only button.
    std::vector<unsigned int> old = std::move(m_bindings.at(action).buttons);
    m_bindings[action].buttons = {button};
    std::string said;
    // For example, binding A to Restart (X, Y) takes A from Dash. Dash is left with no button, so
    // it gets X and Y.
    for (std::size_t i = 0; i < m_bindings.size(); ++i)
    {
        std::vector<unsigned int>& buttons = m_bindings[i].buttons;
        if (i == action || std::count(buttons.begin(), buttons.end(), button) == 0)
            continue;
        buttons.erase(std::remove(buttons.begin(), buttons.end(), button), buttons.end());
        if (!buttons.empty())
            continue;
        // An action that still has other buttons keeps them and gets nothing; one left empty takes
        // old, which may itself be empty.
        buttons = old;
        said = padButton(button) + " was " + actions()[i].label + "'s: " + actions()[i].label +
               (old.empty() ? std::string(" has no pad button now") : " now has " + padButtons(old));
    }
    return said;
}

std::string Bindings::clear(std::size_t action, std::size_t slot)
{
    Binding& binding = m_bindings.at(action);
    // Slot KEY_SLOTS stands for the pad buttons, which an action may do without.
    if (slot == KEY_SLOTS)
    {
        binding.buttons.clear();
        return {};
    }
    // An already empty slot gives empty text and no change. Slot 0 with nothing in slot 1 is the
    // last key, so it is refused with "<label> needs a key". A slot above KEY_SLOTS throws.
    if (!binding.keys.at(slot) || (slot == 0 && !binding.keys[1]))
        return binding.keys.at(slot) ? std::string(actions()[action].label) + " needs a key" : std::string();
    binding.keys[slot].reset();
    // Clearing slot 0 of {W, Up arrow} leaves {Up arrow, empty}.
    compact(binding);
    return {};
}

std::string Bindings::describe(std::size_t action, bool withPad) const
{
    const Binding& binding = m_bindings.at(action);
    // Reads the first key without a check, relying on each action keeping slot 0 filled.
    std::string text = keyName(*binding.keys.front());
    if (withPad && !binding.buttons.empty())
        text += " or " + buttonName(binding.buttons.front());
    return text;
}

// Empty slots are dropped, so the input gets the keys in slot order. Its bindKeys makes the first
// the main key, and bindButtons replaces the action's button list.
void Bindings::applyTo(InputManager& input) const
{
    for (std::size_t i = 0; i < m_bindings.size(); ++i)
    {
        std::vector<sf::Keyboard::Key> keys;
        for (const std::optional<sf::Keyboard::Key>& key : m_bindings[i].keys)
            if (key)
                keys.push_back(*key);
        input.bindKeys(actions()[i].action, keys);
        input.bindButtons(actions()[i].action, m_bindings[i].buttons);
    }
}

// Empty slots are left out, so an action with one key writes a one-element list. Keys and buttons
// go by name so that readJson can read them back.
nlohmann::json Bindings::toJson() const
{
    nlohmann::json json = nlohmann::json::object();
    for (std::size_t i = 0; i < m_bindings.size(); ++i)
    {
        nlohmann::json keys = nlohmann::json::array();
        for (const std::optional<sf::Keyboard::Key>& key : m_bindings[i].keys)
            if (key)
                keys.push_back(keyName(*key));
        nlohmann::json buttons = nlohmann::json::array();
        for (const unsigned int button : m_bindings[i].buttons)
            buttons.push_back(buttonName(button));
        json[actions()[i].id] = {{KEYS_KEY, keys}, {BUTTONS_KEY, buttons}};
    }
    return json;
}

std::string Bindings::take(std::size_t action, const std::vector<sf::Keyboard::Key>& keys,
                           const std::vector<unsigned int>& buttons)
{
    // Each message finishes a sentence that begins "gives <id> ", for example "no key".
    if (keys.empty())
        return "no key";
    if (keys.size() > KEY_SLOTS)
        return std::to_string(keys.size()) + " keys, more than " + std::to_string(KEY_SLOTS);
    Binding binding;
    for (std::size_t slot = 0; slot < keys.size(); ++slot)
    {
        if (const char* use = fixedKeyUse(keys[slot]))
            return keyName(keys[slot]) + ", which " + use;
        // Only slot 0 is compared; with KEY_SLOTS 2 that covers the one possible pair.
        if (slot > 0 && keys[slot] == keys[0])
            return keyName(keys[slot]) + " twice";
        binding.keys[slot] = keys[slot];
    }
    for (const unsigned int button : buttons)
    {
        // A number from a recording can be out of SFML's range, so it is checked before
        // fixedButtonUse.
        if (button >= sf::Joystick::ButtonCount)
            return "a pad button the game does not know: " + std::to_string(button);
        if (const char* use = fixedButtonUse(button))
            return "the " + padButton(button) + ", which " + use;
    }
    // Nothing is stored until every key and button has passed, so a refused call leaves the action
    // as it was.
    binding.buttons = buttons;
    m_bindings.at(action) = binding;
    return {};
}

bool Bindings::readKeysAndButtons(std::size_t action, const std::vector<sf::Keyboard::Key>& keys,
                                  const std::vector<unsigned int>& buttons)
{
    // An action index past the table is refused before take, which would otherwise throw in at().
    return action < m_bindings.size() && take(action, keys, buttons).empty();
}

void Bindings::readJson(const nlohmann::json& json, std::vector<std::string>& problems)
{
    // A value that is not an object leaves every binding as it was.
    if (!json.is_object())
    {
        problems.push_back("has controls that are not a JSON object");
        return;
    }
    // Actions that json does not name keep what they had.
    for (const auto& [id, entry] : json.items())
    {
        const std::optional<std::size_t> action = indexOfId(id);
        if (!action)
        {
            problems.push_back("names an action the game does not have: " + quoted(id));
            continue;
        }
        const std::string where = "gives " + quoted(id) + " ";
        std::vector<sf::Keyboard::Key> keys;
        std::vector<unsigned int> buttons;
        std::string problem;
        // "keys" must be present and be an array (a missing one reads as null), while a missing
        // "buttons" reads as an empty list.
        if (!entry.is_object() || !entry.value(KEYS_KEY, nlohmann::json()).is_array() ||
            !entry.value(BUTTONS_KEY, nlohmann::json::array()).is_array())
            problem = "no list of keys";
        // After a problem the loop runs over an empty array. Within a loop only the first unknown
        // name is reported, and the known names it still collects are dropped because take is
        // skipped.
        for (const nlohmann::json& name : problem.empty() ? entry[KEYS_KEY] : nlohmann::json::array())
        {
            const std::optional<sf::Keyboard::Key> key =
                name.is_string() ? keyFromName(name.get<std::string>()) : std::nullopt;
            if (!key && problem.empty())
                problem = "a key the game does not know: " + name.dump();
            if (key)
                keys.push_back(*key);
        }
        for (const nlohmann::json& name :
             problem.empty() ? entry.value(BUTTONS_KEY, nlohmann::json::array()) : nlohmann::json::array())
        {
            const std::optional<unsigned int> button =
                name.is_string() ? buttonFromName(name.get<std::string>()) : std::nullopt;
            if (!button && problem.empty())
                problem = "a pad button the game does not know: " + name.dump();
            if (button)
                buttons.push_back(*button);
        }
        // take runs only when every name was known, and its refusal becomes the problem: keys []
        // for "up" gives: gives "up" no key; it keeps its default keys.
        if (problem.empty())
        {
            const std::string refused = take(*action, keys, buttons);
            if (!refused.empty())
                problem = refused;
        }
        if (!problem.empty())
            problems.push_back(where + problem + "; it keeps its default keys");
    }
    // A key two actions name works the first of them in the Controls screen's order.
    const Bindings defaults;
    // If json gives both "up" and "down" the key W, then "down" (index 1) finds holder 0 and goes
    // back to its defaults, while "up" keeps W. A holder after i is skipped; that pair is handled
    // on the later action's turn.
    for (std::size_t i = 0; i < m_bindings.size(); ++i)
        for (const std::optional<sf::Keyboard::Key>& key : m_bindings[i].keys)
        {
            const std::optional<std::size_t> holder = key ? holderOfKey(*key, i) : std::nullopt;
            if (!holder || *holder > i)
                continue;
            problems.push_back("gives " + quoted(actions()[i].id) + " " + keyName(*key) + ", which " +
                               quoted(actions()[*holder].id) + " has; it keeps its default keys");
            m_bindings[i] = defaults.m_bindings[i];
            // Its whole binding was replaced, so the action's other keys need no check.
            break;
        }
}

} // namespace fyr_gd
