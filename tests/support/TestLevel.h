#pragma once

#include <SFML/System/Vector2.hpp>

#include <filesystem>
#include <string>

namespace quagmoor_test
{

/// Where the test level's player starts: far enough from the world's corner for the camera to centre it.
inline const sf::Vector2f PLAYER_START(1000.f, 800.f);

/// The test level: a 100 x 50 map of 32 px tiles without tiles (the shipped level's size, so the camera
/// follows the player as far as in the game), on the layer "GameObjects" the player at
/// PLAYER_START with playerIndex as "InputPlayerIdx", and the steered "Enemy1" on the same line at enemyX.
std::string levelMap(int playerIndex, int enemyX);

/// While it lives the working folder is level/bin, whose "../assets" holds the test level's map, its sprite
/// sheets, and the game's font and sounds.
class InTestLevel
{
public:
    /// The level of levelMap(playerIndex, enemyX).
    InTestLevel(int playerIndex, int enemyX);
    ~InTestLevel();
    InTestLevel(const InTestLevel&) = delete;
    InTestLevel& operator=(const InTestLevel&) = delete;

private:
    std::filesystem::path m_old;
};

} // namespace quagmoor_test
