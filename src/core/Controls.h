#pragma once

namespace fyr_gd
{

class InputManager;

/// Binds the game's actions for player 0 on the keyboard and on every pad: "up", "left", "down", "right"
/// (W A S D, the left stick, the d-pad), "space" and "Select" (Space, A), "Exit" (Escape, B, Back),
/// "Pause" (P, Start), "Replay" (R, X, Y), "debugdraw" (F1) and "reload" (F5).
void bindControls(InputManager& input);

} // namespace fyr_gd
