/*
 * Turns SFML key codes and pad button numbers into the names the settings file and Controls screen
 * use, and turns key names back into codes. Both directions read one table indexed by key code, so
 * a name's position in KEY_NAMES is its code. The button table names only the first ten buttons;
 * any higher number falls back to its decimal text, so button 10 gives "10".
 */
#include "input/KeyNames.h"

#include <array>

namespace fyr_gd
{

namespace
{
/// SFML's names of its keys, in the order of their codes.
const std::array<const char*, sf::Keyboard::KeyCount> KEY_NAMES = {
    "A",         "B",        "C",       "D",         "E",        "F",         "G",        "H",
    "I",         "J",        "K",       "L",         "M",        "N",         "O",        "P",
    "Q",         "R",        "S",       "T",         "U",        "V",         "W",        "X",
    "Y",         "Z",        "Num0",    "Num1",      "Num2",     "Num3",      "Num4",     "Num5",
    "Num6",      "Num7",     "Num8",    "Num9",      "Escape",   "LControl",  "LShift",   "LAlt",
    "LSystem",   "RControl", "RShift",  "RAlt",      "RSystem",  "Menu",      "LBracket", "RBracket",
    "Semicolon", "Comma",    "Period",  "Quote",     "Slash",    "Backslash", "Tilde",    "Equal",
    "Hyphen",    "Space",    "Enter",   "Backspace", "Tab",      "PageUp",    "PageDown", "End",
    "Home",      "Insert",   "Delete",  "Add",       "Subtract", "Multiply",  "Divide",   "Left",
    "Right",     "Up",       "Down",    "Numpad0",   "Numpad1",  "Numpad2",   "Numpad3",  "Numpad4",
    "Numpad5",   "Numpad6",  "Numpad7", "Numpad8",   "Numpad9",  "F1",        "F2",       "F3",
    "F4",        "F5",       "F6",      "F7",        "F8",       "F9",        "F10",      "F11",
    "F12",       "F13",      "F14",     "F15",       "Pause",
};

// Indexed by button number. Its size of ten is where buttonName switches from names to digits.
const std::array<const char*, 10> BUTTON_NAMES = {"A",  "B",    "X",     "Y",  "LB",
                                                  "RB", "Back", "Start", "LS", "RS"};
} // namespace

std::string keyName(sf::Keyboard::Key key)
{
    // Guards the array index. Unknown (-1) and any code at or past KeyCount get "?" instead of a
    // read outside KEY_NAMES.
    if (key < 0 || key >= sf::Keyboard::KeyCount)
        return "?";
    return KEY_NAMES[static_cast<std::size_t>(key)];
}

std::optional<sf::Keyboard::Key> keyFromName(const std::string& name)
{
    // A linear search over the table, so the code returned is the index of the exact,
    // case-sensitive match. "a" or "?" matches nothing and gives an empty result.
    for (std::size_t code = 0; code < KEY_NAMES.size(); ++code)
        if (name == KEY_NAMES[code])
            return static_cast<sf::Keyboard::Key>(code);
    return std::nullopt;
}

std::string buttonName(unsigned int button)
{
    if (button < BUTTON_NAMES.size())
        return BUTTON_NAMES[button];
    return std::to_string(button);
}

} // namespace fyr_gd
