#include "screens/MainState.h"
#include "gameplay/AIMovementComponent.h"
#include "gameplay/HealthComponent.h"
#include "gameplay/PointsComponent.h"
#include "gameplay/PowerUpManager.h"
#include "level/TileMapLoader.h"
#include "rendering/CameraRenderComponent.h"
#include "support/ScreenTestSupport.h"
#include "support/StreamCapture.h"
#include "support/TestWorkspace.h"
#include "support/TextFile.h"

#include <SFML/System/Err.hpp>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fyr_gd
{
class MainStateTestAccess
{
public:
    static GameObjectManager& objects(MainState& s) { return s.m_gameObjectManager; }
    static float& powerUpTimer(MainState& s) { return s.m_powerUpTimer; }
    static float& pointsTimer() { return MainState::m_pointsTimer; }
    static sf::Vector2f& lastPointsPosition(MainState& s) { return s.m_lastPointsPosition; }
    static float yourScore(const MainState& s) { return s.m_yourScore; }
};
} // namespace fyr_gd

using namespace fyr_gd;
using Access = fyr_gd::MainStateTestAccess;
using namespace quagmoor_test;

namespace
{

/// A gameplay state driven by its own state manager, next to a recording end screen.
struct RunRig
{
    RunRig()
        : main(std::make_shared<MainState>(&screen.manager, &screen.game)),
          end(std::make_shared<RecordingState>())
    {
        screen.manager.addState("MainState", main);
        screen.manager.addState("EndState", end);
    }

    /// Enters the gameplay state with a level that has no map, and gives it a hand-made player.
    std::shared_ptr<GameObject> startWithPlayer(sf::Vector2f position, int points, int health)
    {
        {
            WithoutAssets away;
            StreamCapture err(std::cerr);
            StreamCapture sfErr(sf::err());
            screen.manager.setState("MainState");
            frame(0.f);
            startErrors = sfErr.text();
            startStdErrors = err.text();
        }
        auto player = GameObject::create("Player0");
        player->addComponent<PointsComponent>(points);
        player->addComponent<HealthComponent>(health);
        player->setPosition(position);
        Access::objects(*main).addGameObject(player);
        return player;
    }

    /// Ends the run with "Exit"; the end screen is entered in the second frame.
    void endRun()
    {
        ScreenRig::pressKey("Exit", sf::Keyboard::Escape);
        screen.manager.update(0.016f);
        frame(0.016f);
    }

    void frame(float deltaTime)
    {
        ScreenRig::nextInputFrame();
        screen.manager.update(deltaTime);
    }

    ScreenRig screen;
    std::shared_ptr<MainState> main;
    std::shared_ptr<RecordingState> end;
    /// What the latest start wrote to sf::err().
    std::string startErrors;
    /// What the latest start wrote to std::cerr.
    std::string startStdErrors;
};
} // namespace

TEST(MainState, EscapeLeavesTheFrameUntouchedAndEndsTheRunInTheNextFrame)
{
    RunRig rig;
    auto player = rig.startWithPlayer({100.f, 100.f}, 3, 100);
    rig.frame(0.25f);
    Access::powerUpTimer(*rig.main) = 14.9f;
    Access::pointsTimer() = 0.95f;
    const float scoreBefore = Access::yourScore(*rig.main);

    ScreenRig::pressKey("Exit", sf::Keyboard::Escape);
    rig.screen.manager.update(0.5f);
    EXPECT_FLOAT_EQ(Access::yourScore(*rig.main), scoreBefore);
    EXPECT_FLOAT_EQ(Access::powerUpTimer(*rig.main), 14.9f);
    EXPECT_FLOAT_EQ(Access::pointsTimer(), 0.95f);
    EXPECT_EQ(player->getComponent<PointsComponent>()->m_points, 3);
    EXPECT_EQ(rig.end->m_inits, 0);

    rig.frame(0.016f);
    EXPECT_EQ(rig.end->m_inits, 1);
    EXPECT_EQ(readText("score.txt"), "3\n");
    EXPECT_EQ(readText("highscores.txt"), "3\n");
    EXPECT_EQ(rig.main->getYourScore(), 0) << "every run starts from 0";
}

TEST(MainState, FatalHitEndsTheRunWithThePlayerNoLongerDrawn)
{
    RunRig rig;
    auto player = rig.startWithPlayer({100.f, 100.f}, 0, 25);
    auto enemy = GameObject::create("Enemy1");
    HealthComponent::onContact(*player, *enemy);
    ASSERT_EQ(player->getComponent<HealthComponent>()->m_health, 0);
    EXPECT_FALSE(player->isActive());

    rig.frame(0.016f);
    EXPECT_EQ(rig.end->m_inits, 0) << "the frame of the hit still runs and is drawn";
    rig.screen.manager.draw();
    rig.frame(0.016f);
    EXPECT_EQ(rig.end->m_inits, 1);
    EXPECT_EQ(readText("score.txt"), "0\n");
}

TEST(MainState, MovementPointNeedsAMoveAlongBothAxes)
{
    struct Case
    {
        const char* what;
        sf::Vector2f position;
        int points;
    };
    const std::vector<Case> cases = {
        {"40 right, 25 down", {140.f, 125.f}, 1}, {"100 right, level", {240.f, 125.f}, 0},
        {"standing still", {140.f, 125.f}, 0},    {"20 left, 30 up", {120.f, 95.f}, 1},
        {"29 right, 29 down", {149.f, 124.f}, 0},
    };
    RunRig rig;
    auto player = rig.startWithPlayer({100.f, 100.f}, 0, 100);
    auto& points = player->getComponent<PointsComponent>()->m_points;
    Access::lastPointsPosition(*rig.main) = {100.f, 100.f};
    sf::Vector2f last = {100.f, 100.f};
    for (const auto& c : cases)
    {
        Access::pointsTimer() = 0.f;
        player->setPosition(c.position);
        const int before = points;
        rig.frame(0.5f);
        EXPECT_EQ(points, before) << c.what << ": tested only once a second";
        rig.frame(0.5f);
        EXPECT_EQ(points, before + c.points) << c.what;
        if (c.points > 0)
            last = c.position;
        EXPECT_EQ(Access::lastPointsPosition(*rig.main), last) << c.what;
        EXPECT_FLOAT_EQ(Access::pointsTimer(), 0.f) << c.what;
    }
}

TEST(MainState, ScoreCountsWholeSecondsAndAddPointsGoesToThePlayer)
{
    RunRig rig;
    auto player = rig.startWithPlayer({0.f, 0.f}, 12, 100);
    for (int i = 0; i < 129; ++i)
        rig.frame(0.1f);
    EXPECT_EQ(rig.main->getYourScore(), 12);

    rig.main->addPoints(5);
    EXPECT_EQ(player->getComponent<PointsComponent>()->m_points, 17);
}

TEST(MainState, AddPointsWithoutAPlayerChangesNothing)
{
    RunRig rig;
    auto player = rig.startWithPlayer({0.f, 0.f}, 12, 100);
    Access::objects(*rig.main).removeGameObject(player);
    StreamCapture err(sf::err());
    rig.main->addPoints(5);
    EXPECT_EQ(player->getComponent<PointsComponent>()->m_points, 12);
    EXPECT_EQ(err.text(), "src/GameObjectManager.cpp Line: 73 Could not find gameobject with m_id Player0\n");
}

TEST(MainState, RunsInOneProgramStartMergeIntoTheTableWithoutDuplicates)
{
    RunRig rig;
    const std::vector<int> runs = {5, 9, 5, -2};
    const std::vector<std::string> tables = {"5\n", "9\n5\n", "9\n5\n5\n", "9\n5\n5\n-2\n"};
    for (std::size_t i = 0; i < runs.size(); ++i)
    {
        rig.startWithPlayer({0.f, 0.f}, runs[i], 100);
        ScreenRig::pressKey("Exit", sf::Keyboard::Escape);
        rig.screen.manager.update(0.016f);
        ScreenRig::releaseKey(sf::Keyboard::Escape);
        rig.screen.manager.update(0.016f);
        EXPECT_EQ(readText("highscores.txt"), tables[i]) << "run " << i;
        EXPECT_EQ(readText("score.txt"), std::to_string(runs[i]) + "\n") << "run " << i;
    }
    EXPECT_EQ(rig.end->m_inits, 4);
}

TEST(MainState, HudWithoutItsFontIsReportedOncePerRun)
{
    RunRig rig;
    rig.startWithPlayer({0.f, 0.f}, 0, 100);
    const std::string line = "Could not load font\n";
    const auto first = rig.startErrors.find(line);
    ASSERT_NE(first, std::string::npos) << rig.startErrors;
    EXPECT_EQ(rig.startErrors.find(line, first + 1), std::string::npos) << rig.startErrors;

    StreamCapture err(sf::err());
    for (int i = 0; i < 3; ++i)
    {
        rig.frame(0.016f);
        rig.screen.manager.draw();
    }
    EXPECT_EQ(err.text().find(line), std::string::npos) << "no HUD and no new line per frame: " << err.text();
}

TEST(MainState, PowerUpsOfTheMapAllJumpOnceFifteenSecondsHavePassed)
{
    RunRig rig;
    {
        StreamCapture err(sf::err());
        rig.screen.manager.setState("MainState");
        rig.frame(0.f);
    }
    const auto& powerUps = PowerUpManager::getInstance().m_powerUps;
    ASSERT_EQ(powerUps.size(), 15u);
    ASSERT_TRUE(Access::objects(*rig.main).getGameObject("Player0"));

    StreamCapture err(sf::err());
    Access::powerUpTimer(*rig.main) = 14.f;
    rig.frame(0.5f);
    EXPECT_FLOAT_EQ(Access::powerUpTimer(*rig.main), 14.5f);
    std::vector<sf::Vector2f> before;
    for (const auto& powerUp : powerUps)
        before.push_back(powerUp->getPosition());

    rig.frame(0.5f);
    EXPECT_FLOAT_EQ(Access::powerUpTimer(*rig.main), 0.f);
    int moved = 0;
    for (std::size_t i = 0; i < powerUps.size(); ++i)
    {
        const sf::Vector2f now = powerUps[i]->getPosition();
        moved += now != before[i] ? 1 : 0;
        const PowerUpManager& manager = PowerUpManager::getInstance();
        EXPECT_GE(now.x, manager.m_spawnMin.x);
        EXPECT_GE(now.y, manager.m_spawnMin.y);
        EXPECT_LE(now.x, manager.m_spawnMax.x);
        EXPECT_LE(now.y, manager.m_spawnMax.y);
    }
    // A random place may repeat the old one, but not for every power-up at once.
    EXPECT_GE(moved, 14);

    ScreenRig::pressKey("Exit", sf::Keyboard::Escape);
    rig.screen.manager.update(0.016f);
    rig.frame(0.016f);
    EXPECT_TRUE(powerUps.empty()) << "the run's power-ups are dropped when it ends";
}

TEST(MainState, MissingMapAndMusicAreReportedAndTheRunGoesOn)
{
    RunRig rig;
    auto player = rig.startWithPlayer({0.f, 0.f}, 4, 100);
    EXPECT_NE(rig.startStdErrors.find("Error loading \"../assets/map2.0.tmj\"\n"), std::string::npos)
        << rig.startStdErrors;
    EXPECT_NE(rig.startStdErrors.find("Failed to load music file\n"), std::string::npos)
        << rig.startStdErrors;
    EXPECT_TRUE(PowerUpManager::getInstance().m_powerUps.empty());

    rig.frame(0.5f);
    EXPECT_FLOAT_EQ(Access::yourScore(*rig.main), 0.5f);
}

TEST(MainState, TheGameMapsEnemiesChaseThePlayerAndPowerUpsSpawnInsideTheMap)
{
    RunRig rig;
    {
        StreamCapture err(sf::err());
        rig.screen.manager.setState("MainState");
        rig.frame(0.f);
    }
    const std::unique_ptr<tson::Map> map = readTileMap(resourceFolder() / MAP_FILE_NAME);
    ASSERT_TRUE(map);
    const PowerUpManager& powerUps = PowerUpManager::getInstance();
    EXPECT_EQ(powerUps.m_spawnMin, sf::Vector2i(50, 50));
    EXPECT_EQ(powerUps.m_spawnMax, sf::Vector2i(map->getSize().x * map->getTileSize().x - 50,
                                                map->getSize().y * map->getTileSize().y - 50));

    GameObjectManager& objects = Access::objects(*rig.main);
    const auto player = objects.getGameObject("Player0");
    ASSERT_TRUE(player);
    const auto camera = objects.getGameObject("Camera");
    ASSERT_TRUE(camera);
    EXPECT_TRUE(camera->getComponent<CameraRenderComponent>());

    player->setPosition(321.f, 234.f);
    StreamCapture err(sf::err());
    rig.frame(0.f);
    int steered = 0;
    for (int n = 1; n <= 10; ++n)
    {
        const auto enemy = objects.getGameObject("Enemy" + std::to_string(n));
        if (const auto movement = enemy ? enemy->getComponent<AIMovementComponent>() : nullptr)
        {
            EXPECT_EQ(movement->m_target, player->getPosition()) << enemy->getId();
            ++steered;
        }
    }
    EXPECT_GE(steered, 1);
    // The power-ups live in a process-wide manager and must be dropped while the level's managers exist.
    rig.endRun();
}

TEST(MainState, WithoutPointsARunSavesTheWholeSecondsLastShown)
{
    RunRig rig;
    {
        // A level without the map but with the HUD's font, so the counter is drawn.
        WithoutAssets away;
        std::filesystem::create_directories("../assets");
        linkOrCopy(sourceDir() / "assets" / "ARCADECLASSIC.TTF", "../assets/ARCADECLASSIC.TTF");
        StreamCapture err(std::cerr);
        StreamCapture sfErr(sf::err());
        rig.screen.manager.setState("MainState");
        rig.frame(0.f);
        ASSERT_EQ(sfErr.text().find("Could not load font"), std::string::npos) << sfErr.text();
    }
    auto player = GameObject::create("Player0");
    player->addComponent<HealthComponent>(100);
    Access::objects(*rig.main).addGameObject(player);

    StreamCapture err(sf::err());
    for (int i = 0; i < 7; ++i)
    {
        rig.frame(0.5f);
        rig.screen.manager.draw();
    }
    rig.endRun();
    EXPECT_EQ(readText("score.txt"), "3\n");
}
