// The bench's scale maps (bench/scale_map.py: the shipped level repeated to any size) are maps the game
// reads and builds: the figures of the scale table are of a level that really plays.
#include "level/MapFileRead.h"
#include "level/ObjectFactory.h"
#include "objects/GameObjectManager.h"
#include "physics/PhysicsManager.h"
#include "rendering/SpriteManager.h"
#include "support/TestWorkspace.h"

#include <SFML/Graphics/RenderWindow.hpp>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using namespace fyr_gd;

namespace
{

constexpr int WIDTH = 150;
constexpr int HEIGHT = 120;

TEST(ScaleMap, TheGameReadsAndBuildsARepeatedLevel)
{
#ifdef _WIN32
    GTEST_SKIP() << "the bench and its maps are made on Linux";
#else
    const std::filesystem::path script = quagmoor_test::sourceDir() / "bench" / "scale_map.py";
    const std::filesystem::path output = quagmoor_test::workDir() / "maps" / "scale.tmj";
    const std::string command = "/usr/bin/python3 '" + script.string() + "' " + std::to_string(WIDTH) + " " +
                                std::to_string(HEIGHT) + " '" + output.string() + "' > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    MapFileRead read = readMapFile(output);
    ASSERT_NE(read.map, nullptr) << read.error;
    EXPECT_EQ(read.map->getSize().x, WIDTH);
    EXPECT_EQ(read.map->getSize().y, HEIGHT);
    std::size_t objects = 0;
    for (const tson::Layer& layer : read.map->getLayers())
    {
        if (layer.getType() == tson::LayerType::TileLayer)
        {
            EXPECT_EQ(layer.getData().size(), std::size_t{WIDTH} * HEIGHT) << layer.getName();
        }
        objects += layer.getObjects().size();
    }

    sf::RenderWindow window;
    GameObjectManager manager;
    PhysicsManager physics;
    SpriteManager sprites(window);
    manager.init();
    physics.init();
    sprites.init();
    loadObjectLayers(read.map, output.parent_path(), sprites);
    // Every object but the power-up templates has a body: the walls, the shrines, the player, the knights.
    std::size_t templates = 0;
    for (const tson::Layer& layer : read.map->getLayers())
        for (const tson::Object& object : layer.getObjects())
            templates += object.getType() == "Powerup" ? 1 : 0;
    EXPECT_GT(objects, 3 * std::size_t{137});
    EXPECT_EQ(static_cast<std::size_t>(PhysicsManager::getWorld()->GetBodyCount()), objects - templates);
    EXPECT_NE(manager.findGameObject("Player0"), nullptr);
    EXPECT_NE(manager.findGameObject("Enemy10"), nullptr);
    manager.shutdown();
    physics.shutdown();
    sprites.shutdown();
    PhysicsManager::runQueuedActions();
#endif
}

} // namespace
