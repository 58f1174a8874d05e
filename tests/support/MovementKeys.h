#pragma once

#include <SFML/Window/Keyboard.hpp>

#include <set>

namespace quagmoor_test
{

/// Binds the game's movement actions "up", "left", "down", "right" and "space" to W, A, S, D and Space,
/// and "reload" to F5, which the gameplay state reads every frame (an unbound action would answer for the
/// key A, and walking left would reload the level).
void bindMovementKeys();

/// Feeds the input manager exactly these of W, A, S, D and Space as held in the next frame, as the main
/// loop would, and moves it on by one frame.
void frameWithKeys(const std::set<sf::Keyboard::Key>& held);

} // namespace quagmoor_test
