#pragma once

#include <SFML/Window/Keyboard.hpp>

namespace fyr_gd
{

class InputManager;

/// The end of the d-pad's vertical axis (PovY) that SFML reports as up: the negative one on Linux, the
/// positive one on Windows.
#ifdef _WIN32
constexpr float SFML_POV_UP = 1.f;
#else
constexpr float SFML_POV_UP = -1.f;
#endif

/// The buttons of the common pad layout, as SFML numbers them for an XInput pad on Windows and for such
/// pads under the Linux kernel.
constexpr unsigned int PAD_A = 0;
constexpr unsigned int PAD_B = 1;
constexpr unsigned int PAD_X = 2;
constexpr unsigned int PAD_Y = 3;
constexpr unsigned int PAD_BACK = 6;
constexpr unsigned int PAD_START = 7;

/// The menus' own keys, besides "up", "down", "left", "right" and "Select": the arrow keys and Enter.
constexpr const char* MENU_UP_ACTION = "menuUp";
constexpr const char* MENU_DOWN_ACTION = "menuDown";
constexpr const char* MENU_CHOOSE_ACTION = "menuChoose";
constexpr const char* MENU_LEFT_ACTION = "menuLeft";
constexpr const char* MENU_RIGHT_ACTION = "menuRight";

/// Binds the game's actions for player 0 on the keyboard and on every pad: the ones a player can change
/// at their defaults (see Bindings), and the fixed ones: "Select" (Space, A), "Exit" (Escape, B, Back),
/// "reload" (F5) and the menus' MENU_UP_ACTION, MENU_DOWN_ACTION, MENU_LEFT_ACTION, MENU_RIGHT_ACTION (the
/// arrow keys) and MENU_CHOOSE_ACTION (Enter). The sticks and the d-pad steer "up", "left", "down" and
/// "right".
void bindControls(InputManager& input);

/// What a key the game keeps for itself does ("mutes the sound"), or nullptr for a key a player may bind.
const char* fixedKeyUse(sf::Keyboard::Key key);
/// The same for a pad button.
const char* fixedButtonUse(unsigned int button);

} // namespace fyr_gd
