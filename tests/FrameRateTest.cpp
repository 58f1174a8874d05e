// The same keys move the player to the same place at every frame rate, through the real world step, and
// knights around it hit it as often at every frame rate, through the real gameplay state.

#include "gameplay/AIMovementComponent.h"
#include "gameplay/HealthComponent.h"
#include "gameplay/PlayerMoveComponent.h"
#include "level/TileMapLoader.h"
#include "objects/EventBus.h"
#include "objects/Events.h"
#include "objects/GameObject.h"
#include "physics/DebugDraw.h"
#include "physics/PhysicsManager.h"
#include "physics/PhysicsUnits.h"
#include "physics/RigidBodyComponent.h"
#include "screens/MainState.h"
#include "support/MovementKeys.h"
#include "support/PhysicsObjects.h"
#include "support/PrivateAssets.h"
#include "support/ProcessStateTestAccess.h"
#include "support/ScreenTestSupport.h"
#include "support/StreamCapture.h"

#include <SFML/System/Err.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iostream>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace fyr_gd;
using Key = sf::Keyboard::Key;

namespace
{

constexpr float WALK = 25000.0f / 60.0f;
constexpr float DASH = 250000.0f / 60.0f;
constexpr float DASH_DISTANCE = DASH * 0.2f; // 833.3 px
const std::vector<float> FRAME_TIMES = {1.0f / 30.0f, 1.0f / 60.0f, 1.0f / 144.0f, 1.0f / 1000.0f};

/// Keys held for a stretch of time. Every stretch lasts a multiple of 0.5 s, a whole number of frames at
/// each of FRAME_TIMES.
struct Stretch
{
    std::set<Key> held;
    double seconds;
};

/// Plays the stretches at a constant frame time, one call of frame(held keys, deltaTime) a frame, and calls
/// stretchEnded (if any) after the last frame of each stretch.
void playStretches(const std::vector<Stretch>& stretches, float deltaTime,
                   const std::function<void(const std::set<Key>&, float)>& frame,
                   const std::function<void()>& stretchEnded = {})
{
    for (const Stretch& stretch : stretches)
    {
        const long frames = std::lround(stretch.seconds / static_cast<double>(deltaTime));
        for (long i = 0; i < frames; ++i)
            frame(stretch.held, deltaTime);
        if (stretchEnded)
            stretchEnded();
    }
}

float distance(sf::Vector2f a, sf::Vector2f b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

/// A player like the map's (a dynamic 32 x 32 box with the movement) alone in the world, played frame by
/// frame as MainState does: input, object update, physics update.
class PlayedPlayer
{
public:
    PlayedPlayer()
    {
        m_physics.init();
        quagmoor_test::bindMovementKeys();
        quagmoor_test::BoxDef box;
        box.id = "Player0";
        box.x = 2000.0f;
        box.y = 2000.0f;
        box.type = b2_dynamicBody;
        m_player = quagmoor_test::makeBoxObject(box);
        m_move =
            m_player->addComponent<PlayerMoveComponent>(*m_player->getComponent<RigidBodyComponent>(), 0);
        m_player->init();
        frame({}, 0.0f);
    }

    ~PlayedPlayer()
    {
        m_player.reset();
        m_physics.shutdown();
    }

    void frame(const std::set<Key>& held, float deltaTime)
    {
        quagmoor_test::frameWithKeys(held);
        m_player->update(deltaTime);
        m_physics.update(deltaTime);
    }

    /// Plays the stretches at a constant frame time; the position where each stretch ended.
    std::vector<sf::Vector2f> play(const std::vector<Stretch>& stretches, float deltaTime)
    {
        std::vector<sf::Vector2f> ends;
        playStretches(
            stretches, deltaTime, [this](const std::set<Key>& held, float dt) { frame(held, dt); },
            [&] { ends.push_back(position()); });
        return ends;
    }

    /// Presses "space" with the direction keys held and keeps them held until the dash is over; the distance
    /// covered in the frames the dash took.
    float dash(const std::set<Key>& direction, float deltaTime)
    {
        std::set<Key> held = direction;
        held.insert(Key::Space);
        const sf::Vector2f start = position();
        frame(held, deltaTime);
        EXPECT_TRUE(m_move->isDashing() || m_move->isOnCooldown());
        while (m_move->isDashing())
            frame(held, deltaTime);
        return distance(start, position());
    }

    /// The object's position, copied from its body after the last step.
    sf::Vector2f position() const { return m_player->getPosition(); }

private:
    PhysicsManager m_physics;
    std::shared_ptr<GameObject> m_player;
    std::shared_ptr<PlayerMoveComponent> m_move;
};

/// Where the open map's player starts (top-left corner), and how far around it the knights start.
const sf::Vector2f OPEN_MAP_PLAYER(1600.0f, 800.0f);
constexpr float KNIGHT_RING = 150.0f;

/// An open 100 x 50 map of 32 px tiles (no walls, no power-ups) with the player at OPEN_MAP_PLAYER and the
/// knights Enemy1 to Enemy<knights> evenly spread on a ring KNIGHT_RING around it, the first to its right.
std::string openMapWithKnightRing(int knights)
{
    const auto sprite = [](const std::string& name, sf::Vector2f at, const std::string& property, int value)
    {
        return R"({"name": ")" + name + R"(", "type": "Sprite", "x": )" + std::to_string(at.x) +
               R"(, "y": )" + std::to_string(at.y) +
               R"(, "width": 32, "height": 32, "properties": [{"name": ")" + property +
               R"(", "type": "int", "value": )" + std::to_string(value) + "}]}";
    };
    std::string objects = sprite("Player0", OPEN_MAP_PLAYER, "InputPlayerIdx", 0);
    for (int n = 1; n <= knights; ++n)
    {
        const float angle = 2.0f * PI * static_cast<float>(n - 1) / static_cast<float>(knights);
        const sf::Vector2f at =
            OPEN_MAP_PLAYER + KNIGHT_RING * sf::Vector2f(std::cos(angle), std::sin(angle));
        objects += ", " + sprite("Enemy" + std::to_string(n), at, "InputEnemyIdx", n);
    }
    return R"({"width": 100, "height": 50, "tilewidth": 32, "tileheight": 32, "orientation": "orthogonal",
        "infinite": false, "tilesets": [], "layers": [{"name": "GameObjects", "type": "objectgroup",
        "objects": [)" +
           objects + "]}]}";
}

/// A run of the real gameplay state on openMapWithKnightRing, played frame by frame as the main loop plays
/// it (the keys, the input's frame, the state's update, the emptied debug-shape queue) but not drawn. The
/// player's health is raised so far that no hit ends the run.
class KnightRun
{
public:
    static constexpr int HEALTH = 1000000;

    explicit KnightRun(int knights) : m_main(std::make_shared<MainState>(&m_screen.manager, &m_screen.game))
    {
        m_main->setRunSeed(ProcessStateTestAccess::POWER_UP_SEED);
        m_assets.replace(MAP_FILE_NAME, openMapWithKnightRing(knights));
        quagmoor_test::bindMovementKeys();
        EventBus& bus = EventBus::getInstance();
        const ListenerId listener =
            bus.addListener(GameObjectCreateEvent::Type,
                            [this](std::shared_ptr<IEvent> event)
                            {
                                const auto& object =
                                    std::static_pointer_cast<GameObjectCreateEvent>(event)->getData();
                                if (object->getId() == "Player0")
                                    m_player = object;
                            });
        m_screen.manager.addState("MainState", m_main);
        m_screen.manager.setState("MainState");
        frame({}, 0.0f);
        bus.removeListener(listener);
        if (m_player)
            m_health = m_player->getComponent<HealthComponent>();
        if (m_health)
            m_health->m_health = HEALTH;
    }

    ~KnightRun() { m_screen.manager.shutdown(); }

    bool isRunning() const { return m_health != nullptr && m_player->isActive(); }

    void frame(const std::set<Key>& held, float deltaTime)
    {
        quagmoor_test::frameWithKeys(held);
        m_screen.manager.update(deltaTime);
        DebugDraw::getInstance().drawQueuedShapes(m_screen.game.getWindow());
        // With fewer than ten knights the state reports each missing one every frame.
        m_quiet.clear();
    }

    /// The hits the player has taken so far, each a contact with a knight that began.
    int hits() const { return (HEALTH - m_health->m_health) / HealthComponent::ENEMY_DAMAGE; }

private:
    quagmoor_test::PrivateAssets m_assets;
    quagmoor_test::StreamCapture m_quiet{sf::err()};
    quagmoor_test::ScreenRig m_screen;
    std::shared_ptr<MainState> m_main;
    std::shared_ptr<GameObject> m_player;
    std::shared_ptr<HealthComponent> m_health;
};

std::string framesPerSecond(float deltaTime)
{
    return std::to_string(std::lround(1.0f / deltaTime)) + " FPS";
}

} // namespace

TEST(FrameRate, ScriptedRunEndsInTheSamePlaceAtEveryFrameRate)
{
    // Walk right 1 s, dash up-right (0.2 s of dash, then 0.3 s of walking), walk down 0.5 s, stand until
    // the cooldown is over, dash left (again 0.2 s of dash and 0.3 s of walking).
    const std::vector<Stretch> script = {
        {{Key::D}, 1.0}, {{Key::D, Key::W, Key::Space}, 0.5}, {{Key::S}, 0.5},
        {{}, 1.5},       {{Key::A, Key::Space}, 0.5},
    };
    const sf::Vector2f start(2000.0f, 2000.0f);
    const float dashAndWalk = DASH_DISTANCE + WALK * 0.3f;
    const std::vector<sf::Vector2f> expectedEnds = {
        start + sf::Vector2f(WALK, 0.0f),
        start + sf::Vector2f(WALK + dashAndWalk, -dashAndWalk),
        start + sf::Vector2f(WALK + dashAndWalk, -dashAndWalk + WALK * 0.5f),
        start + sf::Vector2f(WALK + dashAndWalk, -dashAndWalk + WALK * 0.5f),
        start + sf::Vector2f(WALK, -dashAndWalk + WALK * 0.5f),
    };

    std::vector<sf::Vector2f> firstEnds;
    for (const float deltaTime : FRAME_TIMES)
    {
        SCOPED_TRACE("frame time 1/" + std::to_string(std::lround(1.0f / deltaTime)) + " s");
        PlayedPlayer player;
        const std::vector<sf::Vector2f> ends = player.play(script, deltaTime);
        if (firstEnds.empty())
            firstEnds = ends;
        for (std::size_t i = 0; i < ends.size(); ++i)
        {
            SCOPED_TRACE("after stretch " + std::to_string(i));
            EXPECT_LE(distance(ends[i], expectedEnds[i]), 2.0f)
                << "at (" << ends[i].x << ", " << ends[i].y << "), expected (" << expectedEnds[i].x << ", "
                << expectedEnds[i].y << ")";
            EXPECT_LE(distance(ends[i], firstEnds[i]), 2.0f);
        }
    }
}

TEST(FrameRate, DashCoversItsDistanceStraightAndDiagonallyAtEveryFrameRate)
{
    struct Case
    {
        std::set<Key> direction;
        float expected;
    };
    const std::vector<Case> cases = {
        {{Key::A}, DASH_DISTANCE},
        {{Key::D}, DASH_DISTANCE},
        {{Key::S}, DASH_DISTANCE},
        {{Key::D, Key::W}, DASH_DISTANCE * std::sqrt(2.0f)},
        {{Key::A, Key::S}, DASH_DISTANCE * std::sqrt(2.0f)},
    };
    for (const float deltaTime : FRAME_TIMES)
    {
        for (const Case& c : cases)
        {
            SCOPED_TRACE("frame time 1/" + std::to_string(std::lround(1.0f / deltaTime)) + " s, expected " +
                         std::to_string(c.expected) + " px");
            PlayedPlayer player;
            EXPECT_NEAR(player.dash(c.direction, deltaTime), c.expected, 0.02f * c.expected);
        }
    }
}

TEST(FrameRate, FrameIsSteppedInEqualStepsOfAtMostAHundredAndTwentiethOfASecond)
{
    struct Case
    {
        float deltaTime;
        int steps;
    };
    const std::vector<Case> cases = {
        {0.0f, 1},         {1.0f / 1000.0f, 1}, {1.0f / 144.0f, 1}, {1.0f / 120.0f, 1},
        {1.0f / 60.0f, 2}, {1.0f / 30.0f, 4},   {0.05f, 6},         {0.1f, 12},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(PhysicsManager::stepCount(c.deltaTime), c.steps) << "deltaTime " << c.deltaTime;
        EXPECT_LE(c.deltaTime / static_cast<float>(c.steps), PhysicsManager::MAX_STEP_TIME * 1.0001f);
    }
}

TEST(FrameRate, KnightsHitThePlayerAsOftenAtEveryFrameRate)
{
    // 10 s standing, or 10 s pacing: half a second one way, half a second back.
    const std::vector<Stretch> standing = {{{}, 10.0}};
    const auto pacing = [](const std::set<Key>& there, const std::set<Key>& back)
    {
        std::vector<Stretch> script;
        for (int i = 0; i < 10; ++i)
        {
            script.push_back({there, 0.5});
            script.push_back({back, 0.5});
        }
        return script;
    };
    struct Case
    {
        std::string what;
        int knights;
        std::vector<Stretch> script;
    };
    // Ten knights crowd the player and push each other; six meet a player pacing diagonally.
    const std::vector<Case> cases = {
        {"3 knights, player standing", 3, standing},
        {"10 knights, player standing", 10, standing},
        {"3 knights, player pacing", 3, pacing({Key::D}, {Key::A})},
        {"10 knights, player pacing", 10, pacing({Key::D}, {Key::A})},
        {"6 knights, player pacing diagonally", 6, pacing({Key::D, Key::S}, {Key::A, Key::W})},
        {"10 knights, player pacing up and down", 10, pacing({Key::W}, {Key::S})},
    };
    for (const Case& c : cases)
    {
        std::vector<int> hits;
        for (const float deltaTime : FRAME_TIMES)
        {
            KnightRun run(c.knights);
            ASSERT_TRUE(run.isRunning()) << c.what;
            playStretches(c.script, deltaTime,
                          [&run](const std::set<Key>& held, float dt) { run.frame(held, dt); });
            EXPECT_TRUE(run.isRunning()) << c.what;
            hits.push_back(run.hits());
        }
        std::string figures;
        for (std::size_t i = 0; i < hits.size(); ++i)
            figures +=
                (i == 0 ? "" : ", ") + std::to_string(hits[i]) + " at " + framesPerSecond(FRAME_TIMES[i]);
        std::cout << c.what << ": " << figures << " hits\n";

        // Within a quarter of the fewest hits, or 2 hits for a small number.
        const int fewest = *std::min_element(hits.begin(), hits.end());
        EXPECT_GE(fewest, 1) << c.what << ": the knights never reached the player";
        const double most = std::max(fewest * 1.25, fewest + 2.0);
        for (std::size_t i = 0; i < hits.size(); ++i)
            EXPECT_LE(hits[i], most) << c.what << ", " << framesPerSecond(FRAME_TIMES[i]) << ": " << figures;
    }
}

TEST(FrameRate, KnightThatKeepsWalkingIntoThePlayerBeginsOneContactAtEveryFrameRate)
{
    // Bare bodies stepped through the physics manager for 20 s: knights walking at a player that stands or
    // walks away from them more slowly than they walk, so each knight reaches it once and keeps pressing.
    struct Case
    {
        std::string what;
        int knights;
        float playerSpeed; // pixels per second, to the right
    };
    const std::vector<Case> cases = {
        {"6 knights around a standing player", 6, 0.0f},
        {"a knight behind a player walking away at 60 px/s", 1, 60.0f},
        {"a knight behind a player walking away at 90 px/s", 1, 90.0f},
    };
    for (const Case& c : cases)
    {
        for (const float deltaTime : FRAME_TIMES)
        {
            SCOPED_TRACE(c.what + ", " + framesPerSecond(deltaTime));
            PhysicsManager physics;
            physics.init();
            auto player = quagmoor_test::makeBoxObject(
                {"Player0", OPEN_MAP_PLAYER.x, OPEN_MAP_PLAYER.y, 32, 32, b2_dynamicBody});
            quagmoor_test::ContactLog contacts;
            contacts.watch(*player);
            std::vector<std::shared_ptr<GameObject>> knights;
            std::vector<std::shared_ptr<AIMovementComponent>> walks;
            for (int n = 0; n < c.knights; ++n)
            {
                // The first knight starts straight behind the player, the others spread around it.
                const float angle = PI + 2.0f * PI * static_cast<float>(n) / static_cast<float>(c.knights);
                const sf::Vector2f at =
                    OPEN_MAP_PLAYER + KNIGHT_RING * sf::Vector2f(std::cos(angle), std::sin(angle));
                knights.push_back(quagmoor_test::makeBoxObject(
                    {"Enemy" + std::to_string(n + 1), at.x, at.y, 32, 32, b2_dynamicBody}));
                walks.push_back(knights.back()->addComponent<AIMovementComponent>(
                    *knights.back()->getComponent<RigidBodyComponent>(), n + 1));
                ASSERT_TRUE(knights.back()->init());
            }
            const long frames = std::lround(20.0 / static_cast<double>(deltaTime));
            for (long frame = 0; frame < frames; ++frame)
            {
                quagmoor_test::bodyOf(*player)->SetLinearVelocity(
                    toMeters(sf::Vector2f(c.playerSpeed, 0.0f)));
                for (const auto& knight : knights)
                    knight->update(deltaTime);
                physics.update(deltaTime);
                for (const auto& walk : walks)
                    walk->m_target = player->getPosition();
            }
            EXPECT_EQ(contacts.calls.size(), static_cast<std::size_t>(c.knights));
            player.reset();
            knights.clear();
            walks.clear();
            physics.shutdown();
        }
    }
}
