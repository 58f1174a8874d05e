#pragma once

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

/// The menus' own keys, besides "up", "down", "left", "right" and "Select": the arrow keys and Enter.
constexpr const char* MENU_UP_ACTION = "menuUp";
constexpr const char* MENU_DOWN_ACTION = "menuDown";
constexpr const char* MENU_CHOOSE_ACTION = "menuChoose";
constexpr const char* MENU_LEFT_ACTION = "menuLeft";
constexpr const char* MENU_RIGHT_ACTION = "menuRight";

/// Binds the game's actions for player 0 on the keyboard and on every pad: "up", "left", "down", "right"
/// (W A S D, the left stick, the d-pad), "space" and "Select" (Space, A), "Exit" (Escape, B, Back),
/// "Pause" (P, Start), "Replay" (R, X, Y), "debugdraw" (F1) and "reload" (F5), and the menus' MENU_UP_ACTION,
/// MENU_DOWN_ACTION, MENU_LEFT_ACTION, MENU_RIGHT_ACTION (the arrow keys) and MENU_CHOOSE_ACTION (Enter).
void bindControls(InputManager& input);

} // namespace fyr_gd
