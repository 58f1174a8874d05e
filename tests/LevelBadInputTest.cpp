/*
 * Feeds the game maps it cannot use and checks how a run copes. Each test puts a map in place of
 * map2.0.tmj, plays one short run through a screen manager with a recording end state, and reads
 * what reached std::cerr. The error-path tests also expect score.txt afterwards; the others
 * inspect the power-up manager's spawn rectangle or build a collider box directly. The map must be
 * in place before playOneRun, since entering MainState builds the level from it.
 */
#include "gameplay/PowerUpManager.h"
#include "physics/ColliderComponent.h"
#include "screens/MainState.h"
#include "support/PrivateAssets.h"
#include "support/ProcessStateTestAccess.h"
#include "support/ScreenTestSupport.h"
#include "support/StreamCapture.h"
#include "support/TestWorkspace.h"

#include <SFML/System/Err.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <random>
#include <string>

namespace fs = std::filesystem;
using namespace fyr_gd;
using quagmoor_test::StreamCapture;

namespace
{

// Returns the first length bytes of the shipped map, cut off in the middle of its JSON; if the
// file is shorter or absent, the rest stays '\0' because the string starts zero-filled.
std::string realMapStart(std::size_t length)
{
    std::ifstream file(quagmoor_test::sourceDir() / "assets" / "map2.0.tmj", std::ios::binary);
    std::string text(length, '\0');
    file.read(text.data(), static_cast<std::streamsize>(length));
    return text;
}

/// A map of width x height tiles of tileSize pixels with the player and one health power-up.
std::string mapWithPlayer(long long width, long long height, int tileSize)
{
    // The player at (4, 4) carries InputPlayerIdx 0 so the level has a player, and width and
    // height are written exactly as given, negative or huge, for the size cases.
    return R"({"width": )" + std::to_string(width) + R"(, "height": )" + std::to_string(height) +
           R"(, "tilewidth": )" + std::to_string(tileSize) + R"(, "tileheight": )" +
           std::to_string(tileSize) +
           R"(, "tilesets": [], "layers": [{"name": "GameObjects", "type": "objectgroup", "objects": [
             {"name": "Player0", "type": "Sprite", "x": 4, "y": 4, "width": 8, "height": 8,
              "properties": [{"name": "InputPlayerIdx", "type": "int", "value": 0}]},
             {"name": "Health", "type": "Powerup", "x": 0, "y": 0, "width": 8, "height": 8}]}]})";
}

/// Enters a run, plays a few frames, leaves it as Escape does; returns what went to std::cerr.
std::string playOneRun()
{
    quagmoor_test::ScreenRig screen;
    auto main = std::make_shared<MainState>(&screen.manager, &screen.game);
    main->setRunSeed(ProcessStateTestAccess::POWER_UP_SEED);
    screen.manager.addState("MainState", main);
    screen.manager.addState("EndState", std::make_shared<quagmoor_test::RecordingState>());
    // Both error streams are captured, but only the std::cerr text is returned; what SFML writes
    // is dropped.
    StreamCapture err(std::cerr);
    StreamCapture sfErr(sf::err());
    // Entering MainState loads the map; the five frames after it show that the run keeps going
    // after a failed load.
    screen.manager.setState("MainState");
    for (int frame = 0; frame < 5; ++frame)
    {
        quagmoor_test::ScreenRig::nextInputFrame();
        screen.manager.update(0.016f);
        screen.manager.draw();
    }
    // The run ends through shutdown rather than a switch to EndState; the first test expects
    // score.txt to exist after this.
    screen.manager.shutdown();
    return err.text();
}

} // namespace

TEST(LevelBadInput, AMapThatCannotBeReadIsReportedAndTheRunStillPlaysAndSaves)
{
    struct Case
    {
        const char* what;
        std::optional<std::string> map;
    };
    // std::nullopt is the "missing" case; every other map text is written as given, including the
    // empty string.
    const Case cases[] = {
        {"missing", std::nullopt},
        {"empty", std::string()},
        {"not JSON", std::string("<map>this is Tiled's XML</map>\n")},
        {"truncated", realMapStart(300)},
        {"wrong types", std::string(R"({"width": "ten", "height": 10, "tilewidth": 16, "tileheight": 16,
                                       "tilesets": [], "layers": []})")},
        {"negative size", mapWithPlayer(-10, 10, 16)},
        {"more cells than any level", mapWithPlayer(1 << 20, 1 << 20, 16)},
    };
    for (const Case& c : cases)
    {
        quagmoor_test::PrivateAssets assets;
        assets.replace("map2.0.tmj", c.map);
        const std::string err = playOneRun();
        // The message must open the capture, as rfind at position 0 checks, and it names the path
        // relative to the working directory.
        EXPECT_EQ(err.rfind("Error loading \"../assets/map2.0.tmj\"\n", 0), 0u) << c.what << ": " << err;
        // Exactly two newlines: the "Error loading" line and one line of reason, with nothing else
        // on std::cerr over the five frames.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2) << c.what << ": " << err;
        EXPECT_TRUE(fs::exists("score.txt")) << c.what;
    }
}

TEST(LevelBadInput, OnAMapSmallerThanTheSpawnMarginsEveryPowerUpAppearsAtTheMarginCorner)
{
    // A 32 x 32 map leaves no room inside its 50-pixel margins: the spawn area shrinks to its top-left
    // corner (50, 50), which lies outside this map but inside the world, and the run plays on.
    quagmoor_test::PrivateAssets assets;
    // Two tiles of 16 pixels in each direction make a 32 x 32 map.
    assets.replace("map2.0.tmj", mapWithPlayer(2, 2, 16));
    EXPECT_EQ(playOneRun(), "");
    const PowerUpManager& powerUps = PowerUpManager::getInstance();
    EXPECT_EQ(powerUps.m_spawnMin, sf::Vector2i(50, 50));
    // spawnMax is the map size minus the 50-pixel margin, -18 on each axis, which is below
    // spawnMin; drawPosition must then return spawnMin for every seed tried.
    EXPECT_EQ(powerUps.m_spawnMax, sf::Vector2i(32 - 50, 32 - 50));
    for (unsigned seed : {7u, 8u, 1234u})
    {
        std::mt19937 generator(seed);
        EXPECT_EQ(powerUps.drawPosition(generator), sf::Vector2f(50.f, 50.f)) << "seed " << seed;
    }
}

TEST(LevelBadInput, TheSpawnAreaOfAMapWiderThanAnIntCanCountIsCutAtTheLargestInt)
{
    // 2^24 tiles of 4096 pixels: 2^36 pixels across.
    quagmoor_test::PrivateAssets assets;
    // 2^24 tiles x 4096 pixels = 2^36 pixels, which does not fit in an int, so the x limit is
    // capped at INT_MAX before the margin is subtracted; the single row gives 4096 - 50 = 4046.
    assets.replace("map2.0.tmj", mapWithPlayer(1 << 24, 1, 4096));
    EXPECT_EQ(playOneRun(), "");
    const PowerUpManager& powerUps = PowerUpManager::getInstance();
    EXPECT_EQ(powerUps.m_spawnMax, sf::Vector2i(INT_MAX - 50, 4096 - 50));
}

TEST(LevelBadInput, ObjectsWithoutWidthOrHeightGetBoxesOfOnePixelAndPlay)
{
    // Tiled writes a point object as 0 x 0; a dynamic body with a box of no area stops Box2D.
    const std::string map = R"({"width": 20, "height": 20, "tilewidth": 16, "tileheight": 16, "tilesets": [],
        "layers": [{"name": "GameObjects", "type": "objectgroup", "objects": [
          {"name": "Player0", "type": "Sprite", "x": 100, "y": 100, "width": 0, "height": 0, "point": true,
           "properties": [{"name": "InputPlayerIdx", "type": "int", "value": 0}]},
          {"name": "Enemy1", "type": "Sprite", "x": 200, "y": 100, "width": 0, "height": 12,
           "properties": [{"name": "InputEnemyIdx", "type": "int", "value": 1}]},
          {"name": "Wall", "type": "Collider", "x": 0, "y": 0, "width": 320, "height": 0},
          {"name": "Speed", "type": "Powerup", "x": 0, "y": 0, "width": 0, "height": 0}]}]})";
    quagmoor_test::PrivateAssets assets;
    assets.replace("map2.0.tmj", map);
    EXPECT_EQ(playOneRun(), "");
    EXPECT_TRUE(fs::exists("score.txt"));

    b2PolygonShape shape;
    // A box 0 pixels wide and 12 high. The expected mass means the width was raised to 1 pixel and
    // sizes are divided by 30: at density 1, the mass is (1/30) x (12/30).
    ColliderComponent::makeBoxFixtureDef(shape, 0, 12, 1.f, false);
    b2MassData mass;
    shape.ComputeMass(&mass, 1.f);
    EXPECT_FLOAT_EQ(mass.mass, (1.f / 30.f) * (12.f / 30.f));
}
