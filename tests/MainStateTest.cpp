#include "screens/MainState.h"
#include "core/FrameTime.h"
#include "gameplay/AIMovementComponent.h"
#include "gameplay/HealthComponent.h"
#include "gameplay/HealthPowerUpComponent.h"
#include "gameplay/PlayerMoveComponent.h"
#include "gameplay/PointsComponent.h"
#include "gameplay/PowerUpManager.h"
#include "level/TileMapLoader.h"
#include "physics/PhysicsManager.h"
#include "physics/RigidBodyComponent.h"
#include "rendering/CameraRenderComponent.h"
#include "rendering/SpriteAnimationComponent.h"
#include "support/GameFrameAccess.h"
#include "support/MovementKeys.h"
#include "support/ProcessStateTestAccess.h"
#include "support/RecordingComponent.h"
#include "support/ScreenTestSupport.h"
#include "support/SpriteSheet.h"
#include "support/StreamCapture.h"
#include "support/TestLevel.h"
#include "support/TestWorkspace.h"
#include "support/TextFile.h"

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <SFML/System/Err.hpp>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace fyr_gd
{
class MainStateTestAccess
{
public:
    static GameObjectManager& objects(MainState& s) { return s.m_gameObjectManager; }
    static float& powerUpTimer(MainState& s) { return s.m_powerUpTimer; }
    static float& pointsTimer(MainState& s) { return s.m_pointsTimer; }
    static sf::Vector2f& lastPointsPosition(MainState& s) { return s.m_lastPointsPosition; }
    static float yourScore(const MainState& s) { return s.m_yourScore; }
    static sf::Music& music(MainState& s) { return s.m_music; }
};
} // namespace fyr_gd

using namespace fyr_gd;
using Access = fyr_gd::MainStateTestAccess;
using namespace quagmoor_test;

namespace
{

/// Frames of 1/64 s: their sums (2 s of cooldown, 1 s between movement tests) are exact in single precision.
constexpr float FRAME = 1.f / 64.f;
constexpr int FRAMES_PER_SECOND = 64;
/// The game's key bindings, as the game makes them at start-up.
void bindGameKeys()
{
    bindMovementKeys();
    InputManager::getInstance().bind("Exit", sf::Keyboard::Escape, 0);
    InputManager::getInstance().bind("Pause", sf::Keyboard::P, 0);
}

/// A gameplay state driven frame by frame by its own state manager, next to a recording end screen. Keys
/// go down and up through window events, as in the game's main loop.
struct RunRig
{
    /// mapFile: the level of every run; empty for the one in "../assets".
    explicit RunRig(const std::filesystem::path& mapFile = {})
        : main(std::make_shared<MainState>(&screen.manager, &screen.game, mapFile)),
          end(std::make_shared<RecordingState>())
    {
        screen.manager.addState("MainState", main);
        screen.manager.addState("EndState", end);
        main->setRunSeed(ProcessStateTestAccess::POWER_UP_SEED);
        bindGameKeys();
    }

    /// Enters the gameplay state, which builds its level from its map, in a frame of 0 s.
    void start()
    {
        screen.manager.setState("MainState");
        frame(0.f);
    }

    /// Enters the gameplay state with no "../assets" at all: no map, music or font.
    void startWithoutAssets()
    {
        WithoutAssets away;
        StreamCapture err(std::cerr);
        StreamCapture sfErr(sf::err());
        screen.manager.setState("MainState");
        frame(0.f);
        startErrors = sfErr.text();
        startStdErrors = err.text();
    }

    std::shared_ptr<GameObject> player() { return Access::objects(*main).getGameObject("Player0"); }

    /// The key goes down (or up) in the next frame.
    void keyDown(sf::Keyboard::Key key) { m_events.push_back({sf::Event::KeyPressed, key}); }
    void keyUp(sf::Keyboard::Key key) { m_events.push_back({sf::Event::KeyReleased, key}); }

    /// One frame of the main loop: the key events, the input's new frame, the state's update.
    void frame(float deltaTime)
    {
        InputManager& input = InputManager::getInstance();
        for (const auto& [type, key] : m_events)
        {
            sf::Event event;
            event.type = type;
            event.key = {};
            event.key.code = key;
            input.process(event);
        }
        m_events.clear();
        input.update();
        screen.manager.update(deltaTime);
    }

    void frames(int count, float deltaTime = FRAME)
    {
        for (int i = 0; i < count; ++i)
            frame(deltaTime);
    }

    /// Presses and releases F5, "reload", in one frame of play.
    void reload()
    {
        keyDown(sf::Keyboard::F5);
        frame(FRAME);
        keyUp(sf::Keyboard::F5);
    }

    /// Ends the run with "Exit"; the end screen is entered in the second frame.
    void endRun()
    {
        keyDown(sf::Keyboard::Escape);
        frame(FRAME);
        keyUp(sf::Keyboard::Escape);
        frame(FRAME);
    }

    /// What the window shows after the current state has drawn.
    sf::Image screenshot()
    {
        sf::RenderWindow& window = screen.game.getWindow();
        window.clear();
        screen.manager.draw();
        sf::Texture texture;
        texture.create(window.getSize().x, window.getSize().y);
        texture.update(window);
        return texture.copyToImage();
    }

    /// The level writes a not-found line per missing enemy and frame; tests capture what they look at.
    StreamCapture quiet{sf::err()};
    ScreenRig screen;
    std::shared_ptr<MainState> main;
    std::shared_ptr<RecordingState> end;
    /// What the latest start without assets wrote to sf::err() and std::cerr.
    std::string startErrors;
    std::string startStdErrors;

private:
    std::vector<std::pair<sf::Event::EventType, sf::Keyboard::Key>> m_events;
};

/// A level built from the test map, entered and running.
struct LevelRun
{
    explicit LevelRun(int playerIndex = 0, int enemyX = 200) : level(playerIndex, enemyX)
    {
        rig.start();
        player = rig.player();
    }

    InTestLevel level;
    RunRig rig;
    std::shared_ptr<GameObject> player;
};

sf::Vector2f velocityOf(const GameObject& object)
{
    const b2Vec2 v = object.getComponent<RigidBodyComponent>()->getB2Body()->GetLinearVelocity();
    return {v.x, v.y};
}

bool isBlue(sf::Color c)
{
    return c.b > 200 && c.r < 60 && c.g < 60;
}
} // namespace

TEST(MainState, EscapeLeavesTheFrameUntouchedAndEndsTheRunInTheNextFrame)
{
    LevelRun run;
    ASSERT_TRUE(run.player);
    run.rig.main->addPoints(3);
    run.rig.keyDown(sf::Keyboard::D);
    run.rig.frames(16);
    const sf::Vector2f position = run.player->getPosition();
    EXPECT_GT(position.x, PLAYER_START.x + 50.f) << "walking right";
    const float scoreBefore = Access::yourScore(*run.rig.main);
    const float powerUpTimer = Access::powerUpTimer(*run.rig.main);
    const float pointsTimer = Access::pointsTimer(*run.rig.main);

    run.rig.keyDown(sf::Keyboard::Escape);
    run.rig.frame(0.5f);
    EXPECT_EQ(run.player->getPosition(), position) << "D is still held, yet nothing moves";
    EXPECT_FLOAT_EQ(Access::yourScore(*run.rig.main), scoreBefore);
    EXPECT_FLOAT_EQ(Access::powerUpTimer(*run.rig.main), powerUpTimer);
    EXPECT_FLOAT_EQ(Access::pointsTimer(*run.rig.main), pointsTimer);
    EXPECT_EQ(run.rig.end->m_inits, 0);

    run.rig.frame(FRAME);
    EXPECT_EQ(run.rig.end->m_inits, 1);
    EXPECT_EQ(readText("score.txt"), "3\n");
    EXPECT_EQ(readText("highscores.txt"), "3\n");
    EXPECT_EQ(run.rig.main->getYourScore(), 0) << "every run starts from 0";
}

TEST(MainState, AFatalHitInTheWorldStepEndsTheRunInTheNextFrameWithThePlayerNoLongerDrawn)
{
    LevelRun run;
    ASSERT_TRUE(run.player);
    auto health = run.player->getComponent<HealthComponent>();
    ASSERT_TRUE(health);
    health->m_health = 25;
    // The player is the only white thing in the middle of the screen (the enemy is red, the HUD's texts
    // lie along the edges).
    const auto playerShows = [&]
    {
        const sf::Image shot = run.rig.screenshot();
        int white = 0;
        for (unsigned y = 100; y < 500; ++y)
            for (unsigned x = 100; x < 700; ++x)
                white += shot.getPixel(x, y) == sf::Color::White ? 1 : 0;
        return white >= 32 * 32;
    };
    // The camera comes to the player first; then the player walks left into the enemy that walks at it.
    run.rig.frames(FRAMES_PER_SECOND);
    run.rig.keyDown(sf::Keyboard::A);
    run.rig.frame(FRAME);
    EXPECT_TRUE(playerShows());
    int frame = 1;
    for (; frame < 4 * FRAMES_PER_SECOND && health->m_health > 0; ++frame)
        run.rig.frame(FRAME);
    ASSERT_EQ(health->m_health, 0) << "no hit after " << frame << " frames";
    EXPECT_GT(frame, 8) << "the hit came from walking, not at once";
    EXPECT_FALSE(run.player->isActive());
    EXPECT_EQ(run.rig.end->m_inits, 0) << "the frame of the hit still runs and is drawn";
    EXPECT_FALSE(playerShows()) << "the caught player is not drawn";

    run.rig.frame(FRAME);
    EXPECT_EQ(run.rig.end->m_inits, 1) << "the end screen follows in the very next frame";
    EXPECT_EQ(readText("score.txt"), "1\n") << "the point of the first movement test, far from (0, 0)";
}

TEST(MainState, APlayerWithoutKeyBindingsStandsStillButCanBeCaughtAndEndTheRun)
{
    StreamCapture err(sf::err());
    LevelRun run(PLAYER_COUNT + 4, 700);
    ASSERT_TRUE(run.player);
    auto health = run.player->getComponent<HealthComponent>();
    ASSERT_TRUE(health) << "an object with \"InputPlayerIdx\" is the player, keys or not";
    ASSERT_TRUE(run.player->getComponent<PointsComponent>());
    health->m_health = 25;
    run.rig.keyDown(sf::Keyboard::D);
    run.rig.frames(8);
    // Only the world's faint gravity moves it.
    EXPECT_NEAR(run.player->getPosition().x, PLAYER_START.x, 0.1f) << "no keys move it";
    EXPECT_NEAR(run.player->getPosition().y, PLAYER_START.y, 0.1f) << "no keys move it";

    for (int frame = 0; frame < 8 * FRAMES_PER_SECOND && run.rig.end->m_inits == 0; ++frame)
        run.rig.frame(FRAME);
    EXPECT_EQ(health->m_health, 0);
    EXPECT_EQ(run.rig.end->m_inits, 1) << "the run ends when the enemy has caught it";
}

TEST(MainState, DashIsReadyAgainInTheFrameItsCooldownReachesTwoSeconds)
{
    LevelRun run;
    ASSERT_TRUE(run.player);
    const float walking = PlayerMoveComponent::WALK_FACTOR * PlayerMoveComponent::REFERENCE_FRAME_TIME / 30.f;
    const auto dashes = [&] { return velocityOf(*run.player).x > 2.f * walking; };
    const auto pressSpace = [&]
    {
        run.rig.keyDown(sf::Keyboard::Space);
        run.rig.frame(FRAME);
        const bool dashed = dashes();
        run.rig.keyUp(sf::Keyboard::Space);
        return dashed;
    };
    run.rig.keyDown(sf::Keyboard::D);
    run.rig.frame(FRAME);
    EXPECT_FALSE(dashes());
    EXPECT_NEAR(velocityOf(*run.player).x, walking, walking * 0.01f);

    // Frame 1 of the dash; it lasts 13 frames (0.203125 s), and its last frame is the first of the cooldown.
    EXPECT_TRUE(pressSpace());
    run.rig.frames(11);
    EXPECT_TRUE(dashes()) << "frame 12 of the dash";
    run.rig.frame(FRAME);
    run.rig.frame(FRAME);
    EXPECT_FALSE(dashes()) << "the dash is over";

    // Cooldown frames 3 to 63, then a press in its 64th frame, 1 s in.
    run.rig.frames(61);
    EXPECT_FALSE(pressSpace()) << "a press during the cooldown does nothing";
    // The cooldown reaches exactly 2 s at the end of its 128th frame; the next frame takes a press.
    run.rig.frames(64);
    EXPECT_TRUE(pressSpace()) << "the first frame after the cooldown takes a new dash";
}

TEST(MainState, DashRingFillsClockwiseFromEmptyToFullDuringTheCooldown)
{
    LevelRun run;
    ASSERT_TRUE(run.player);
    // The ring's centre and its band (radii 38 to 45) on the screen, whatever the camera's view.
    const sf::Vector2u centre(750, 550);
    const auto ringShows = [&](int dx, int dy)
    { return isBlue(run.rig.screenshot().getPixel(centre.x + dx, centre.y + dy)); };
    struct Seen
    {
        bool top;
        bool right;
        bool left;
    };
    const auto seen = [&] { return Seen{ringShows(0, -42), ringShows(42, 0), ringShows(-42, 0)}; };

    run.rig.frame(FRAME);
    Seen ring = seen();
    EXPECT_TRUE(ring.top && ring.right && ring.left) << "full while the dash is ready";

    run.rig.keyDown(sf::Keyboard::Space);
    run.rig.frame(FRAME);
    run.rig.keyUp(sf::Keyboard::Space);
    run.rig.frames(12);
    ring = seen();
    EXPECT_FALSE(ring.right || ring.left) << "all but empty in the frame the dash ended";

    run.rig.frames(FRAMES_PER_SECOND - 1);
    ring = seen();
    EXPECT_TRUE(ring.top) << "1 s into the cooldown";
    EXPECT_TRUE(ring.right) << "1 s into the cooldown: the right half is filled";
    EXPECT_FALSE(ring.left) << "1 s into the cooldown: the left half is still empty";

    run.rig.frames(FRAMES_PER_SECOND);
    ring = seen();
    EXPECT_TRUE(ring.top && ring.right && ring.left) << "full again when the cooldown is over";
}

TEST(MainState, CameraCentresTheViewOnTheWalkingPlayer)
{
    LevelRun run(0, -3000);
    ASSERT_TRUE(run.player);
    const sf::RenderWindow& window = run.rig.screen.game.getWindow();
    const auto expectCentredOnPlayer = [&](const char* when)
    {
        const sf::Vector2f centre = window.getView().getCenter();
        EXPECT_NEAR(centre.x, run.player->getPosition().x, 1.f) << when;
        EXPECT_NEAR(centre.y, run.player->getPosition().y, 1.f) << when;
    };
    run.rig.frames(FRAMES_PER_SECOND);
    expectCentredOnPlayer("after a second of standing");

    run.rig.keyDown(sf::Keyboard::D);
    run.rig.keyDown(sf::Keyboard::S);
    run.rig.frames(FRAMES_PER_SECOND);
    run.rig.keyUp(sf::Keyboard::D);
    run.rig.keyUp(sf::Keyboard::S);
    run.rig.frames(FRAMES_PER_SECOND);
    EXPECT_GT(run.player->getPosition().x, PLAYER_START.x + 300.f);
    EXPECT_GT(run.player->getPosition().y, PLAYER_START.y + 300.f);
    expectCentredOnPlayer("a second after walking right and down");
}

TEST(MainState, MovementPointNeedsAMoveAlongBothAxes)
{
    struct Step
    {
        std::vector<sf::Keyboard::Key> keys;
        int frames;
    };
    struct Case
    {
        const char* what;
        /// Keys held over the second up to the next test, whose frames add up to FRAMES_PER_SECOND.
        std::vector<Step> steps;
        int points;
    };
    using K = sf::Keyboard;
    // Each case says how far the player is, at the test, from where it got its last point. A frame of
    // walking covers 416.67 / 64 = 6.51 px per held axis.
    const std::vector<Case> cases = {
        {"standing 1000 right of and 800 below (0, 0), where no point was given yet", {{{}, 64}}, 1},
        {"standing still", {{{}, 64}}, 0},
        {"417 right, level", {{{K::D}, 64}}, 0},
        {"back left, level again", {{{K::A}, 64}}, 0},
        {"26 right and 26 down", {{{K::D, K::S}, 4}, {{}, 60}}, 0},
        {"26 right and 33 down", {{{K::S}, 1}, {{}, 63}}, 1},
        {"19.5 left and 33 up", {{{K::A, K::W}, 3}, {{K::W}, 2}, {{}, 59}}, 0},
        {"26 left and 33 up", {{{K::A}, 1}, {{}, 63}}, 1},
        {"417 right and 417 down", {{{K::D, K::S}, 64}}, 1},
    };
    LevelRun run(0, -3000);
    ASSERT_TRUE(run.player);
    auto& points = run.player->getComponent<PointsComponent>()->m_points;
    for (const auto& c : cases)
    {
        const int before = points;
        int frames = 0;
        for (const Step& step : c.steps)
        {
            for (K::Key key : step.keys)
                run.rig.keyDown(key);
            for (int i = 0; i < step.frames; ++i, ++frames)
            {
                EXPECT_EQ(points, before) << c.what << ": tested only once a second";
                run.rig.frame(FRAME);
            }
            for (K::Key key : step.keys)
                run.rig.keyUp(key);
        }
        ASSERT_EQ(frames, FRAMES_PER_SECOND) << c.what;
        EXPECT_EQ(points, before + c.points) << c.what;
        EXPECT_FLOAT_EQ(Access::pointsTimer(*run.rig.main), 0.f) << c.what;
        if (c.points > 0)
        {
            EXPECT_EQ(Access::lastPointsPosition(*run.rig.main), run.player->getPosition()) << c.what;
        }
    }
}

TEST(MainState, ScoreCountsWholeSecondsAndAddPointsGoesToThePlayer)
{
    LevelRun run;
    ASSERT_TRUE(run.player);
    run.rig.frames(129, 0.1f);
    EXPECT_EQ(run.rig.main->getYourScore(), 12);

    int& points = run.player->getComponent<PointsComponent>()->m_points;
    points = 12;
    run.rig.main->addPoints(5);
    EXPECT_EQ(points, 17);
}

TEST(MainState, AddPointsWithoutAPlayerChangesNothing)
{
    RunRig rig;
    rig.startWithoutAssets();
    StreamCapture err(sf::err());
    rig.main->addPoints(5);
    // The run said once, as it began, that it has no player.
    EXPECT_EQ(err.text(), "");
    rig.endRun();
    EXPECT_EQ(readText("score.txt"), "0\n");
}

TEST(MainState, RunsInOneProgramStartMergeIntoTheTableWithoutDuplicates)
{
    InTestLevel level(0, 200);
    RunRig rig;
    const std::vector<int> runs = {5, 9, 5, -2};
    const std::vector<std::string> tables = {"5\n", "9\n5\n", "9\n5\n5\n", "9\n5\n5\n-2\n"};
    for (std::size_t i = 0; i < runs.size(); ++i)
    {
        rig.start();
        rig.main->addPoints(runs[i]);
        rig.endRun();
        EXPECT_EQ(readText("highscores.txt"), tables[i]) << "run " << i;
        EXPECT_EQ(readText("score.txt"), std::to_string(runs[i]) + "\n") << "run " << i;
    }
    EXPECT_EQ(rig.end->m_inits, 4);
}

TEST(MainState, HudWithoutItsFontIsReportedOncePerRun)
{
    RunRig rig;
    rig.startWithoutAssets();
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
    rig.start();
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

    rig.endRun();
    EXPECT_TRUE(powerUps.empty()) << "the run's power-ups are dropped when it ends";
}

TEST(MainState, MissingMapAndMusicAreReportedAndTheRunGoesOn)
{
    RunRig rig;
    rig.startWithoutAssets();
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
    rig.start();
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
    ASSERT_FALSE(rig.player());

    StreamCapture err(sf::err());
    for (int i = 0; i < 7; ++i)
    {
        rig.frame(0.5f);
        rig.screen.manager.draw();
    }
    rig.endRun();
    EXPECT_EQ(readText("score.txt"), "3\n");
}

namespace
{
/// Everything of a run that advances with time, by name: positions, the knight's speed-up, the timers, the
/// dash cooldown, the points, the score time, the player's animation frame and a probe component's updates.
using RunMeasures = std::vector<std::pair<std::string, float>>;

RunMeasures measure(MainState& main, const RecordingComponent& probe)
{
    GameObjectManager& objects = Access::objects(main);
    const auto player = objects.getGameObject("Player0");
    const auto enemy = objects.getGameObject("Enemy1");
    const auto knight = enemy->getComponent<AIMovementComponent>();
    const auto frame = player->getComponent<SpriteAnimationComponent>()->getTextureRect();
    return {
        {"player x", player->getPosition().x},
        {"player y", player->getPosition().y},
        {"knight x", enemy->getPosition().x},
        {"knight y", enemy->getPosition().y},
        {"knight speed", knight->getSpeed()},
        {"power-up timer", Access::powerUpTimer(main)},
        {"points timer", Access::pointsTimer(main)},
        {"score time", Access::yourScore(main)},
        {"dash cooldown", player->getComponent<PlayerMoveComponent>()->getCooldownTimer()},
        {"points", static_cast<float>(player->getComponent<PointsComponent>()->m_points)},
        {"animation frame x", static_cast<float>(frame.left)},
        {"animation frame y", static_cast<float>(frame.top)},
        {"component updates", static_cast<float>(probe.updateCount())},
    };
}

float valueOf(const RunMeasures& measures, const std::string& name)
{
    for (const auto& [measureName, value] : measures)
        if (measureName == name)
            return value;
    ADD_FAILURE() << "no measure " << name;
    return 0.f;
}

void expectSameMeasures(const RunMeasures& before, const RunMeasures& after, const std::string& when)
{
    ASSERT_EQ(before.size(), after.size());
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(before[i].second, after[i].second) << before[i].first << " " << when;
}

/// A run walked right for a second with a dash in it, so the knight, the timers and the cooldown are all
/// part-way; D stays held. A probe component on the player counts the object updates.
struct WalkedRun
{
    WalkedRun() : probe(run.player->addComponent<RecordingComponent>(log, "probe"))
    {
        run.rig.main->addPoints(5);
        run.rig.keyDown(sf::Keyboard::D);
        run.rig.frames(40);
        run.rig.keyDown(sf::Keyboard::Space);
        run.rig.frame(FRAME);
        run.rig.keyUp(sf::Keyboard::Space);
        run.rig.frames(24);
    }

    void pressP()
    {
        run.rig.keyDown(sf::Keyboard::P);
        run.rig.frame(MAX_SIMULATED_FRAME_TIME);
        run.rig.keyUp(sf::Keyboard::P);
    }

    RunMeasures measures() { return measure(*run.rig.main, *probe); }

    /// Before the run, so the probe, which the run's objects keep, can still write into it when they go.
    std::vector<std::string> log;
    LevelRun run;
    std::shared_ptr<RecordingComponent> probe;
};
} // namespace

TEST(MainState, APausedRunAdvancesNothingOverTenSecondsOfFrames)
{
    WalkedRun walked;
    ASSERT_TRUE(walked.run.player->getComponent<PlayerMoveComponent>()->isOnCooldown());
    const RunMeasures before = walked.measures();

    walked.pressP();
    ASSERT_TRUE(walked.run.rig.main->isPaused());
    // D is still held and Space pressed now and then: a paused run takes no input either.
    for (int second = 0; second < 10; ++second)
    {
        walked.run.rig.keyDown(sf::Keyboard::Space);
        walked.run.rig.frame(FRAME);
        walked.run.rig.keyUp(sf::Keyboard::Space);
        walked.run.rig.frames(FRAMES_PER_SECOND - 1);
    }

    EXPECT_TRUE(walked.run.rig.main->isPaused());
    expectSameMeasures(before, walked.measures(), "after 10 s of paused frames");
}

TEST(MainState, PResumesAndTheFirstFrameAfterResumingAdvancesByItsOwnTimeOnly)
{
    WalkedRun walked;
    walked.pressP();
    walked.run.rig.frames(3 * FRAMES_PER_SECOND);
    const RunMeasures paused = walked.measures();

    // The frame that takes the P was measured while the loop idled; it advances nothing.
    walked.pressP();
    EXPECT_FALSE(walked.run.rig.main->isPaused());
    expectSameMeasures(paused, walked.measures(), "in the frame that resumes");

    walked.run.rig.frame(FRAME);
    EXPECT_EQ(Access::yourScore(*walked.run.rig.main), valueOf(paused, "score time") + FRAME);
    EXPECT_GT(walked.run.player->getPosition().x, valueOf(paused, "player x")) << "the held D walks again";
}

TEST(MainState, PausingPausesTheRunsMusicAndResumingPlaysItOn)
{
    WalkedRun walked;
    sf::Music& music = Access::music(*walked.run.rig.main);
    ASSERT_EQ(music.getStatus(), sf::SoundSource::Playing);
    walked.pressP();
    EXPECT_EQ(music.getStatus(), sf::SoundSource::Paused);
    walked.run.rig.frame(FRAME);
    walked.pressP();
    EXPECT_EQ(music.getStatus(), sf::SoundSource::Playing);
}

namespace
{
/// A run of the test level as the game's main loop plays it: window events through the game's handling,
/// then a whole update of the game.
struct GameRun
{
    GameRun() : main(std::make_shared<MainState>(&GameFrameAccess::manager(game), &game))
    {
        game.getWindow().create(sf::VideoMode(800, 600), "Quagmoor");
        GameFrameAccess::prepare(game, main, "MainState");
        bindGameKeys();
        GameFrameAccess::update(game);
        probe =
            Access::objects(*main).getGameObject("Player0")->addComponent<RecordingComponent>(log, "probe");
    }
    ~GameRun() { GameFrameAccess::manager(game).shutdown(); }

    void send(sf::Event::EventType type, sf::Keyboard::Key key = sf::Keyboard::Unknown)
    {
        sf::Event event;
        event.type = type;
        event.key = {};
        event.key.code = key;
        EXPECT_TRUE(GameFrameAccess::handleEvent(game, event));
    }
    void update() { GameFrameAccess::update(game); }
    RunMeasures measures() { return measure(*main, *probe); }

    InTestLevel level{0, 200};
    StreamCapture quiet{sf::err()};
    Game game{800, 600, "Quagmoor"};
    std::shared_ptr<MainState> main;
    std::vector<std::string> log;
    std::shared_ptr<RecordingComponent> probe;
};
} // namespace

TEST(MainState, LosingTheFocusToAnotherWindowPausesTheRunAndTheFocusComingBackDoesNotResumeIt)
{
    GameRun run;
    run.send(sf::Event::KeyPressed, sf::Keyboard::D);
    run.update();
    ASSERT_FALSE(run.main->isPaused());
    // A new window takes the focus, as the window of another program does when the player switches to it.
    sf::Window other(sf::VideoMode(100, 100), "Other program");
    ASSERT_FALSE(run.game.getWindow().hasFocus());
    run.send(sf::Event::LostFocus);
    run.update();
    EXPECT_TRUE(run.main->isPaused());
    const RunMeasures away = run.measures();

    other.close();
    run.send(sf::Event::GainedFocus);
    for (int frame = 0; frame < 10; ++frame)
        run.update();
    EXPECT_TRUE(run.main->isPaused()) << "the focus alone does not resume the run";
    expectSameMeasures(away, run.measures(), "after the focus came back");

    const int updatesAway = run.probe->updateCount();
    run.send(sf::Event::KeyPressed, sf::Keyboard::P);
    run.update();
    EXPECT_FALSE(run.main->isPaused());
    run.send(sf::Event::KeyReleased, sf::Keyboard::P);
    run.update();
    EXPECT_EQ(run.probe->updateCount(), updatesAway + 1)
        << "the run goes on from the frame after the one that resumed it";
}

TEST(MainState, AFocusChangeThatLeavesTheWindowFocusedDoesNotPause)
{
    // Full screen grabs the keyboard; X11 reports that as the focus going and coming back.
    GameRun run;
    ASSERT_TRUE(run.game.getWindow().hasFocus());
    run.send(sf::Event::LostFocus);
    run.update();
    EXPECT_FALSE(run.main->isPaused());
}

TEST(MainState, APausedRunStaysOnScreenDimmedUnderThePauseText)
{
    WalkedRun walked;
    const sf::Image running = walked.run.rig.screenshot();
    walked.pressP();
    const sf::Image paused = walked.run.rig.screenshot();

    // Where the level shows around the text, every pixel is darker but not black.
    const auto brightness = [](sf::Color c) { return c.r + c.g + c.b; };
    int dimmed = 0;
    int lit = 0;
    int white = 0;
    for (unsigned y = 0; y < 600; y += 4)
        for (unsigned x = 0; x < 800; x += 4)
        {
            const sf::Color before = running.getPixel(x, y);
            const sf::Color after = paused.getPixel(x, y);
            const bool inText = y > 200 && y < 400;
            if (inText && after == sf::Color::White && before != sf::Color::White)
                ++white;
            if (!inText && brightness(before) > 60)
            {
                ++lit;
                if (brightness(after) < brightness(before) && brightness(after) > 0)
                    ++dimmed;
            }
        }
    ASSERT_GT(lit, 100) << "the running level shows";
    EXPECT_EQ(dimmed, lit) << "the paused level shows dimmed";
    EXPECT_GT(white, 20) << "the pause text shows in the middle";
}

namespace
{
/// A level for the tests of map files: width x height tiles of tileSize pixels. With a floorGid, the layer
/// "Floor" is filled with it from the tileset "floor.png" beside the map (tile 1 red, tile 2 green). On
/// "GameObjects" the player (sprite sheet "Player0.png" beside the map) stands at start, and then come
/// objects (JSON items, each after a comma).
struct LevelMap
{
    int width = 100;
    int height = 50;
    int tileSize = 32;
    sf::Vector2i start{1000, 800};
    int floorGid = 0;
    std::string objects;

    std::string json() const
    {
        const std::string size =
            R"("tilewidth": )" + std::to_string(tileSize) + R"(, "tileheight": )" + std::to_string(tileSize);
        std::string tilesets = "[]";
        std::string floor;
        if (floorGid != 0)
        {
            tilesets = R"([{"firstgid": 1, "name": "floor", "image": "floor.png", "imagewidth": )" +
                       std::to_string(2 * tileSize) + R"(, "imageheight": )" + std::to_string(tileSize) +
                       ", " + size + R"(, "tilecount": 2, "columns": 2}])";
            std::string data;
            for (int i = 0; i < width * height; ++i)
                data += (i == 0 ? "" : ",") + std::to_string(floorGid);
            floor = R"({"name": "Floor", "type": "tilelayer", "width": )" + std::to_string(width) +
                    R"(, "height": )" + std::to_string(height) + R"(, "data": [)" + data + "]}, ";
        }
        return R"({"width": )" + std::to_string(width) + R"(, "height": )" + std::to_string(height) + ", " +
               size + R"(, "orientation": "orthogonal", "infinite": false, "tilesets": )" + tilesets +
               R"(, "layers": [)" + floor + R"({"name": "GameObjects", "type": "objectgroup", "objects": [
            {"name": "Player0", "type": "Sprite", "x": )" +
               std::to_string(start.x) + R"(, "y": )" + std::to_string(start.y) +
               R"(, "width": 32, "height": 32, "properties": [
                {"name": "Texture", "type": "string", "value": "Player0.png"},
                {"name": "Columns", "type": "int", "value": 4}, {"name": "Rows", "type": "int", "value": 4},
                {"name": "InputPlayerIdx", "type": "int", "value": 0}]})" +
               objects + "]}]}";
    }
};

/// Writes map as file, with the floor tileset and the player's sprite sheet in the same folder; returns file.
std::filesystem::path writeLevel(const std::filesystem::path& file, const LevelMap& map)
{
    const std::filesystem::path folder = file.parent_path();
    std::filesystem::create_directories(folder);
    sf::Image floor;
    floor.create(2 * static_cast<unsigned>(map.tileSize), static_cast<unsigned>(map.tileSize),
                 sf::Color::Red);
    for (unsigned y = 0; y < floor.getSize().y; ++y)
        for (unsigned x = floor.getSize().x / 2; x < floor.getSize().x; ++x)
            floor.setPixel(x, y, sf::Color::Green);
    floor.saveToFile((folder / "floor.png").string());
    sf::Image player;
    player.create(128, 128, sf::Color::White);
    player.saveToFile((folder / "Player0.png").string());
    writeText(file.string(), map.json());
    return file;
}

std::shared_ptr<CameraRenderComponent> cameraOf(MainState& main)
{
    const std::shared_ptr<GameObject> camera = Access::objects(main).getGameObject("Camera");
    return camera ? camera->getComponent<CameraRenderComponent>() : nullptr;
}

int countWhite(const sf::Image& shot, sf::IntRect box)
{
    int white = 0;
    for (int y = box.top; y < box.top + box.height; ++y)
        for (int x = box.left; x < box.left + box.width; ++x)
            white +=
                shot.getPixel(static_cast<unsigned>(x), static_cast<unsigned>(y)) == sf::Color::White ? 1 : 0;
    return white;
}

/// Where the message panel shows, below the points counter and clear of the player in the middle.
const sf::IntRect MESSAGE_BOX(10, 55, 780, 100);

/// The walls that neither power-ups nor the player pass: static bodies with a solid fixture.
int solidStaticBodies()
{
    int walls = 0;
    for (const b2Body* body = PhysicsManager::getWorld()->GetBodyList(); body != nullptr;
         body = body->GetNext())
        if (body->GetType() == b2_staticBody && body->GetFixtureList() != nullptr &&
            !body->GetFixtureList()->IsSensor())
            ++walls;
    return walls;
}
} // namespace

TEST(MainState, AMapFileIsPlayedWithThePathsInsideItTakenFromItsOwnFolder)
{
    InTestLevel level(0, 200);
    LevelMap map;
    map.width = 40;
    map.height = 30;
    map.floorGid = 1;
    map.start = {600, 500};
    const std::filesystem::path file = writeLevel(workDir() / "my maps" / "the moor" / "moor.tmj", map);
    RunRig rig(file);
    rig.start();
    const std::shared_ptr<GameObject> player = rig.player();
    ASSERT_TRUE(player);
    EXPECT_NEAR(player->getPosition().x, 600.f, 0.1f);
    EXPECT_NEAR(player->getPosition().y, 500.f, 0.1f);
    rig.frames(FRAMES_PER_SECOND);
    // Left of the player and below the HUD's counter: the floor tile of the map's own tileset.
    EXPECT_EQ(rig.screenshot().getPixel(100, 300), sf::Color::Red);
}

TEST(MainState, TheCameraKeepsTheViewInsideTheMapsOwnSize)
{
    struct Case
    {
        const char* what;
        int width;
        int height;
        int tileSize;
        sf::Vector2i start;
        sf::Vector2f centre;
    };
    // The view is 800 x 600; the camera comes to the player and stops at the map's edges. A map smaller
    // than the view is shown in its middle.
    const std::vector<Case> cases = {
        {"a map smaller than the view", 10, 8, 32, {200, 150}, {160.f, 128.f}},
        {"a map narrower than the view", 10, 50, 32, {200, 1500}, {160.f, 1300.f}},
        {"the shipped level's size, player in the far corner", 100, 50, 32, {3100, 1500}, {2800.f, 1300.f}},
        {"a large map of small tiles, player in the far corner",
         300,
         200,
         16,
         {4700, 3100},
         {4400.f, 2900.f}},
        {"a large map, player in the middle", 300, 200, 16, {2000, 1500}, {2000.f, 1500.f}},
    };
    InTestLevel level(0, 200);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        LevelMap map;
        map.width = c.width;
        map.height = c.height;
        map.tileSize = c.tileSize;
        map.start = c.start;
        RunRig rig(writeLevel(workDir() / "camera" / "level.tmj", map));
        rig.start();
        const auto camera = cameraOf(*rig.main);
        ASSERT_TRUE(camera);
        EXPECT_EQ(camera->getWorldSize(), sf::Vector2f(static_cast<float>(c.width * c.tileSize),
                                                       static_cast<float>(c.height * c.tileSize)));
        rig.frames(2 * FRAMES_PER_SECOND);
        const sf::Vector2f centre = rig.screen.game.getWindow().getView().getCenter();
        EXPECT_NEAR(centre.x, c.centre.x, 1.f);
        EXPECT_NEAR(centre.y, c.centre.y, 1.f);
        rig.endRun();
    }

    RunRig withoutMap;
    withoutMap.startWithoutAssets();
    const auto camera = cameraOf(*withoutMap.main);
    ASSERT_TRUE(camera);
    EXPECT_EQ(camera->getWorldSize(),
              sf::Vector2f(CameraRenderComponent::WORLD_WIDTH, CameraRenderComponent::WORLD_HEIGHT));
}

TEST(MainState, ReloadStartsANewRunOnTheChangedMapAndSavesNoScoreForTheOldOne)
{
    LevelRun run;
    RunRig& rig = run.rig;
    const std::shared_ptr<GameObject> first = run.player;
    ASSERT_TRUE(first);
    rig.main->addPoints(7);
    rig.frames(2 * FRAMES_PER_SECOND);
    ASSERT_EQ(rig.main->getYourScore(), 2);

    LevelMap moved;
    moved.start = {1500, 900};
    writeLevel(std::filesystem::path("..") / "assets" / MAP_FILE_NAME, moved);
    rig.reload();
    const std::shared_ptr<GameObject> second = rig.player();
    ASSERT_TRUE(second);
    EXPECT_NE(second, first) << "a new level";
    EXPECT_EQ(second->getPosition(), sf::Vector2f(1500.f, 900.f)) << "the player at the new map's start";
    EXPECT_EQ(second->getComponent<PointsComponent>()->m_points, 0);
    EXPECT_FLOAT_EQ(Access::yourScore(*rig.main), 0.f);
    EXPECT_FLOAT_EQ(Access::powerUpTimer(*rig.main), 0.f);
    EXPECT_FALSE(Access::objects(*rig.main).getGameObject("Enemy1")) << "the new map has no knight";
    EXPECT_TRUE(rig.main->getMessage().empty());
    EXPECT_EQ(rig.end->m_inits, 0) << "still playing";
    EXPECT_FALSE(std::filesystem::exists("score.txt"));
    EXPECT_FALSE(std::filesystem::exists("highscores.txt"));

    // The new run ends like any other and saves its own points only.
    rig.endRun();
    EXPECT_EQ(readText("score.txt"), "0\n");
    EXPECT_EQ(readText("highscores.txt"), "0\n");
}

TEST(MainState, ReloadOfABrokenMapKeepsTheRunAndShowsTheErrorForFiveSeconds)
{
    LevelRun run;
    RunRig& rig = run.rig;
    const std::shared_ptr<GameObject> player = run.player;
    ASSERT_TRUE(player);
    rig.main->addPoints(4);
    rig.frames(FRAMES_PER_SECOND);
    const int points = player->getComponent<PointsComponent>()->m_points;
    const int whiteBefore = countWhite(rig.screenshot(), MESSAGE_BOX);

    writeText("../assets/map2.0.tmj", R"({"width": 100, "height": )");
    StreamCapture err(std::cerr);
    rig.reload();
    const std::string message = rig.main->getMessage();
    EXPECT_EQ(message.rfind("Error loading \"../assets/map2.0.tmj\"\n", 0), 0u) << message;
    EXPECT_GT(message.size(), message.find('\n') + 2) << "the reader's reason follows: " << message;
    EXPECT_EQ(err.text(), message) << "the same words on the error output";

    EXPECT_EQ(rig.player(), player) << "the same level plays on";
    EXPECT_EQ(player->getComponent<PointsComponent>()->m_points, points);
    EXPECT_GT(Access::yourScore(*rig.main), 1.f);
    EXPECT_GT(countWhite(rig.screenshot(), MESSAGE_BOX), whiteBefore + 200) << "the message shows";

    const int messageFrames = static_cast<int>(MainState::MESSAGE_SECONDS) * FRAMES_PER_SECOND;
    rig.frames(messageFrames - 2);
    EXPECT_EQ(rig.main->getMessage(), message) << "still shown just before five seconds";
    rig.frames(2);
    EXPECT_TRUE(rig.main->getMessage().empty()) << "gone after five seconds";
    EXPECT_EQ(countWhite(rig.screenshot(), MESSAGE_BOX), whiteBefore);
    EXPECT_FALSE(std::filesystem::exists("score.txt"));
    EXPECT_FALSE(std::filesystem::exists("highscores.txt"));
}

TEST(MainState, AWallNamedLikeAPowerUpKeepsItsBodyWhenThePowerUpsAppearAndJump)
{
    InTestLevel level(0, 200);
    LevelMap map;
    map.objects =
        R"(, {"name": "Health3", "type": "Collider", "x": 1200, "y": 600, "width": 64, "height": 64},
        {"name": "Health", "type": "Powerup", "x": 0, "y": 0, "width": 32, "height": 32, "properties": [
            {"name": "Texture", "type": "string", "value": "Player0.png"}]})";
    writeLevel(std::filesystem::path("..") / "assets" / MAP_FILE_NAME, map);
    RunRig rig;
    rig.start();
    ASSERT_EQ(PowerUpManager::getInstance().m_powerUps.size(), 15u);
    const std::shared_ptr<GameObject> powerUp = Access::objects(*rig.main).getGameObject("Health3");
    ASSERT_TRUE(powerUp);
    EXPECT_TRUE(powerUp->getComponent<HealthPowerUpComponent>()) << "the id finds the power-up";

    rig.frames(4);
    EXPECT_EQ(solidStaticBodies(), 1) << "the wall";
    const sf::Vector2f before = powerUp->getPosition();
    rig.main->updatePowerUpPositions();
    rig.frames(4);
    EXPECT_NE(powerUp->getPosition(), before) << "the power-ups jumped";
    EXPECT_EQ(solidStaticBodies(), 1) << "the wall";
}

namespace
{

/// Keys held for a number of frames of FRAME.
struct Held
{
    std::vector<sf::Keyboard::Key> keys;
    int frames;
};

/// What a run left: the player's points, health and place, and where it got its last movement point.
struct RunEnd
{
    int points = 0;
    int health = 0;
    sf::Vector2f position;
    sf::Vector2f lastPointsPosition;

    bool operator==(const RunEnd& other) const
    {
        return points == other.points && health == other.health && position == other.position &&
               lastPointsPosition == other.lastPointsPosition;
    }
};

std::ostream& operator<<(std::ostream& out, const RunEnd& end)
{
    return out << end.points << " points, health " << end.health << " at (" << end.position.x << ", "
               << end.position.y << "), last point at (" << end.lastPointsPosition.x << ", "
               << end.lastPointsPosition.y << ")";
}

/// Plays one run of the rig's level with the keys, then ends it with "Exit".
RunEnd playRun(RunRig& rig, const std::vector<Held>& script)
{
    rig.start();
    for (const Held& held : script)
    {
        for (sf::Keyboard::Key key : held.keys)
            rig.keyDown(key);
        rig.frames(held.frames);
        for (sf::Keyboard::Key key : held.keys)
            rig.keyUp(key);
    }
    RunEnd end;
    if (const std::shared_ptr<GameObject> player = rig.player())
    {
        end.points = player->getComponent<PointsComponent>()->m_points;
        end.health = player->getComponent<HealthComponent>()->m_health;
        end.position = player->getPosition();
    }
    end.lastPointsPosition = Access::lastPointsPosition(*rig.main);
    rig.endRun();
    return end;
}

std::vector<sf::Vector2f> powerUpPlaces()
{
    std::vector<sf::Vector2f> places;
    for (const auto& powerUp : PowerUpManager::getInstance().m_powerUps)
        places.push_back(powerUp->getPosition());
    return places;
}

} // namespace

TEST(MainState, ARunPlaysTheSameWhateverRunsCameBeforeItInTheProcess)
{
    using K = sf::Keyboard;
    // Over the shipped level, with its knights and power-ups: walks and a dash, with movement tests
    // between whole seconds.
    const std::vector<Held> played = {
        {{K::D, K::S}, 100}, {{K::Space, K::D}, 20}, {{}, 30}, {{K::A}, 70}, {{K::W, K::A}, 50}};
    const std::vector<Held> other = {{{}, 40}, {{K::W}, 90}, {{K::D, K::Space}, 7}, {{K::D}, 25}};
    RunRig rig;
    const RunEnd first = playRun(rig, played);
    EXPECT_GT(first.points, 0) << first;
    playRun(rig, other);
    playRun(rig, {{{K::A, K::S}, 23}});
    EXPECT_EQ(playRun(rig, played), first);
}

TEST(MainState, RunsGivenTheSameSeedPlaceThePowerUpsAlike)
{
    RunRig rig;
    rig.main->setRunSeed(42);
    rig.start();
    EXPECT_EQ(rig.main->getRunSeed(), 42u);
    const std::vector<sf::Vector2f> places = powerUpPlaces();
    ASSERT_EQ(places.size(), 15u);
    rig.endRun();

    rig.start();
    EXPECT_EQ(powerUpPlaces(), places) << "a second run with the seed";
    rig.endRun();

    rig.main->setRunSeed(43);
    rig.start();
    EXPECT_NE(powerUpPlaces(), places) << "another seed";
    rig.endRun();

    rig.main->setRunSeed(std::nullopt);
    rig.start();
    const std::uint32_t drawn = rig.main->getRunSeed();
    const std::vector<sf::Vector2f> drawnPlaces = powerUpPlaces();
    rig.endRun();
    rig.main->setRunSeed(drawn);
    rig.start();
    EXPECT_EQ(powerUpPlaces(), drawnPlaces) << "the seed a run drew is the one it placed them with";
    rig.endRun();
}

TEST(MainState, ADesignersLevelAndTiledsExportOfItPlayAlikeAndItsTemplateKnightsCatchAStillPlayer)
{
    // The TMX level with its .tsx tileset and knight template, and the JSON Tiled's export made of it. The
    // knights' sheets are the game's own, found in the game's assets.
    const std::filesystem::path folder = sourceDir() / "tests" / "maps" / "designer";
    struct Outcome
    {
        std::vector<std::pair<std::string, sf::Vector2f>> knights;
        int framesToTheEnd = 0;
    };
    std::vector<Outcome> outcomes;
    InTestLevel level(0, 200);
    linkOrCopy(sourceDir() / "assets" / "Sprites", "../assets/Sprites");
    for (const char* file : {"level.tmx", "level.tmj"})
    {
        SCOPED_TRACE(file);
        StreamCapture stdErr(std::cerr);
        RunRig rig(folder / file);
        rig.start();
        ASSERT_TRUE(rig.player());
        Outcome outcome;
        for (int n = 1; n <= 4; ++n)
        {
            const std::string id = "Enemy" + std::to_string(n);
            const std::shared_ptr<GameObject> knight =
                MainStateTestAccess::objects(*rig.main).getGameObject(id);
            ASSERT_TRUE(knight) << id;
            EXPECT_TRUE(knight->getComponent<AIMovementComponent>()) << id << " walks as its template says";
            outcome.knights.emplace_back(id, knight->getPosition());
        }
        // The player stands still; four knights walk at it, each hit costs a quarter of its health.
        int frame = 0;
        for (; frame < 20 * FRAMES_PER_SECOND && rig.end->m_inits == 0; ++frame)
            rig.frame(FRAME);
        EXPECT_EQ(rig.end->m_inits, 1) << "the knights did not end the run in 20 s";
        outcome.framesToTheEnd = frame;
        // The run steers "Enemy1" .. "Enemy10" and says which it cannot find; nothing else may go wrong.
        for (const char* problem : {"Could not load", "Could not initialize", "Error"})
        {
            EXPECT_EQ(rig.quiet.text().find(problem), std::string::npos) << rig.quiet.text();
            EXPECT_EQ(stdErr.text().find(problem), std::string::npos) << stdErr.text();
        }
        outcomes.push_back(outcome);
    }
    ASSERT_EQ(outcomes.size(), 2u);
    EXPECT_EQ(outcomes[0].knights, outcomes[1].knights);
    EXPECT_EQ(outcomes[0].framesToTheEnd, outcomes[1].framesToTheEnd);
}
