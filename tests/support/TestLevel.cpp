/*
 * Builds a two-sprite test level and runs a test inside it. levelMap writes the map JSON, with a
 * player sprite at PLAYER_START and an enemy at enemyX on the same row. InTestLevel lays out
 * level/assets and level/bin under the work folder and writes the sheets, the map and the shared
 * assets there. It then makes level/bin the working folder until it is destroyed.
 */
#include "support/TestLevel.h"

#include "level/TileMapLoader.h"
#include "support/SpriteSheet.h"
#include "support/TestWorkspace.h"
#include "support/TextFile.h"

#include <SFML/Graphics/Image.hpp>

namespace quagmoor_test
{

std::string levelMap(int playerIndex, int enemyX)
{
    // Each sprite is a 32 px object at y 800 with its sheet split into 4 x 4 frames. The sheets
    // are 128 px square, so each frame is 32 px. role appends the one input property that marks
    // the sprite as player or enemy.
    const auto sprite = [](const std::string& name, int x, const std::string& role)
    {
        return R"({"name": ")" + name + R"(", "type": "Sprite", "x": )" + std::to_string(x) +
               R"(, "y": 800, "width": 32, "height": 32, "properties": [
            {"name": "Texture", "type": "string", "value": ")" +
               name + R"(.png"},
            {"name": "Columns", "type": "int", "value": 4}, {"name": "Rows", "type": "int", "value": 4},
            {"name": "AnimationSpeed", "type": "float", "value": 0.1}, )" +
               role + "]}";
    };
    return R"({"width": 100, "height": 50, "tilewidth": 32, "tileheight": 32, "orientation": "orthogonal",
        "infinite": false, "tilesets": [], "layers": [{"name": "GameObjects", "type": "objectgroup",
        "objects": [)" +
           sprite("Player0", static_cast<int>(PLAYER_START.x),
                  R"({"name": "InputPlayerIdx", "type": "int", "value": )" + std::to_string(playerIndex) +
                      "}") +
           ", " + sprite("Enemy1", enemyX, R"({"name": "InputEnemyIdx", "type": "int", "value": 1})") +
           "]}]}";
}

InTestLevel::InTestLevel(int playerIndex, int enemyX) : m_old(std::filesystem::current_path())
{
    const std::filesystem::path assets = workDir() / "level" / "assets";
    std::filesystem::create_directories(assets);
    std::filesystem::create_directories(workDir() / "level" / "bin");
    // A white player and a red enemy.
    writeSpriteSheet("level/assets/Player0.png", 128, 128);
    sf::Image enemy;
    enemy.create(128, 128, sf::Color::Red);
    enemy.saveToFile((assets / "Enemy1.png").string());
    // The map gets the file name declared by the tile map loader's header.
    writeText((assets / fyr_gd::MAP_FILE_NAME).string(), levelMap(playerIndex, enemyX));
    // Only the font files and the sound folder come from the repository; the map and sheets are
    // made by the test.
    for (const char* shared : {"ARCADECLASSIC.TTF", "consolab.ttf", "Musik"})
        linkOrCopy(sourceDir() / "assets" / shared, assets / shared);
    // The switch comes last, so the game's "../assets/..." paths resolve to the folder filled
    // above.
    std::filesystem::current_path(workDir() / "level" / "bin");
}

InTestLevel::~InTestLevel()
{
    // Restores the folder held at construction. The level's files remain until the test listener
    // clears the work folder.
    std::filesystem::current_path(m_old);
}

} // namespace quagmoor_test
