// The same keys move the player to the same place at every frame rate, through the real world step.

#include "gameplay/PlayerMoveComponent.h"
#include "objects/GameObject.h"
#include "physics/PhysicsManager.h"
#include "physics/PhysicsUnits.h"
#include "physics/RigidBodyComponent.h"
#include "support/MovementKeys.h"
#include "support/PhysicsObjects.h"

#include <gtest/gtest.h>

#include <cmath>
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
        for (const Stretch& stretch : stretches)
        {
            const long frames = std::lround(stretch.seconds / static_cast<double>(deltaTime));
            for (long i = 0; i < frames; ++i)
                frame(stretch.held, deltaTime);
            ends.push_back(position());
        }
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
