#pragma once

#include <SFML/Window/Keyboard.hpp>

#include <optional>
#include <string>

namespace fyr_gd
{

/// The name of a key as the settings file keeps it and the Controls screen shows it: SFML's own name for
/// it ("A", "Num1", "LShift", "Up", "F1"); "?" for a code outside the keyboard.
std::string keyName(sf::Keyboard::Key key);
/// The key of a name keyName gives, matched exactly; empty for any other text.
std::optional<sf::Keyboard::Key> keyFromName(const std::string& name);

/// The name of a pad button in the common pad layout ("A", "B", "X", "Y", "LB", "RB", "Back", "Start", "LS",
/// "RS"), its number past them ("10").
std::string buttonName(unsigned int button);

} // namespace fyr_gd
