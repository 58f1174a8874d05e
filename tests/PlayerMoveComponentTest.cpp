/*
 * Tests the player's movement component, which turns held keys into the body's velocity and picks
 * a row of a four-row sprite sheet. Space starts a dash with its own speed and length, followed by
 * a cooldown. A fixture builds a dynamic box object, adds the animation and the movement, and
 * initialises the object. Each test frame first sets which keys are held, then updates the object.
 * Velocities are read back from the body and converted to pixels per second.
 */
#include "gameplay/PlayerMoveComponent.h"

#include "input/InputManager.h"
#include "objects/GameObject.h"
#include "physics/PhysicsUnits.h"
#include "physics/RigidBodyComponent.h"
#include "rendering/SpriteAnimationComponent.h"
#include "support/MovementKeys.h"
#include "support/PhysicsObjects.h"
#include "support/SpriteSheet.h"

#include <SFML/Graphics/RenderWindow.hpp>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace fyr_gd;
using Key = sf::Keyboard::Key;

namespace
{

// Walking speed in pixels per second, 25000 / 60 ≈ 416.67, expected whatever the frame time.
constexpr float WALK = 25000.0f / 60.0f;
// Dashing speed in pixels per second, ten times the walking speed (≈ 4166.67).
constexpr float DASH = 250000.0f / 60.0f;
// Height of one sheet row in pixels; row() divides the texture rectangle's top by it, so a top of
// 96 is row 2.
constexpr int FRAME_HEIGHT = 48;

using quagmoor_test::bindMovementKeys;
using quagmoor_test::frameWithKeys;

/// A player like the map's: a sprite sheet of 4 rows of 48 px, a dynamic body and the movement.
class PlayerMove : public ::testing::Test
{
protected:
    void SetUp() override
    {
        bindMovementKeys();
        // A frame with nothing held comes first, so a key held in the first tested frame counts as
        // a new press.
        frameWithKeys({});

        quagmoor_test::BoxDef box;
        box.id = "Player0";
        box.type = b2_dynamicBody;
        m_player = quagmoor_test::makeBoxObject(box);
        m_animation = m_player->addComponent<SpriteAnimationComponent>(
            m_window, quagmoor_test::writeSpriteSheet("hero.png", 32, 4 * FRAME_HEIGHT), "GameObjects", 1, 4,
            0.1f);
        // The movement is given the object's own rigid body; the test without a sheet shows it
        // also runs with no animation present.
        m_move =
            m_player->addComponent<PlayerMoveComponent>(*m_player->getComponent<RigidBodyComponent>(), 0);
        // The object must initialise before any frame is played.
        ASSERT_TRUE(m_player->init());
    }

    /// One frame with these keys held; the movement's update with deltaTime.
    void frame(const std::set<Key>& held, float deltaTime)
    {
        frameWithKeys(held);
        m_player->update(deltaTime);
    }

    /// The body's velocity in pixels per second.
    sf::Vector2f velocity() const { return toPixels(quagmoor_test::bodyOf(*m_player)->GetLinearVelocity()); }
    int row() const { return m_animation->getTextureRect().top / FRAME_HEIGHT; }

    sf::RenderWindow m_window;
    std::shared_ptr<GameObject> m_player;
    std::shared_ptr<SpriteAnimationComponent> m_animation;
    std::shared_ptr<PlayerMoveComponent> m_move;
};

} // namespace

TEST_F(PlayerMove, KeysGiveTheDirectionAndTheRow)
{
    struct Case
    {
        std::set<Key> held;
        float vx;
        float vy;
        int row;
    };
    const std::vector<Case> cases = {
        {{}, 0, 0, 0},
        {{Key::D}, WALK, 0, 1},
        {{Key::A}, -WALK, 0, 1},
        {{Key::W}, 0, -WALK, 1},
        {{Key::S}, 0, WALK, 1},
        {{Key::D, Key::A}, WALK, 0, 1},
        {{Key::W, Key::S}, 0, -WALK, 1},
        {{Key::D, Key::S}, WALK, WALK, 1},
        {{Key::A, Key::W}, -WALK, -WALK, 1},
        {{}, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        // All cases run in turn on one player. The first and last cases, with no keys, show
        // velocity and row fall back to 0. Of two opposite keys, D wins over A and W over S.
        frame(c.held, 1.0f / 60.0f);
        EXPECT_NEAR(velocity().x, c.vx, 1e-3f);
        EXPECT_NEAR(velocity().y, c.vy, 1e-3f);
        EXPECT_EQ(row(), c.row);
    }
}

TEST_F(PlayerMove, RightAndDownAtSixtyFramesGiveTheBodyAboutFourteenMetresPerSecond)
{
    frame({Key::D, Key::S}, 1.0f / 60.0f);
    const b2Vec2 metres = quagmoor_test::bodyOf(*m_player)->GetLinearVelocity();
    // 416.66669 is the walking speed in single precision; converted to metres this is about 416.67
    // / 30 ≈ 13.889 m/s.
    EXPECT_FLOAT_EQ(metres.x, 416.66669f * METERS_PER_PIXEL);
    EXPECT_FLOAT_EQ(metres.y, 416.66669f * METERS_PER_PIXEL);
    EXPECT_NEAR(metres.x, 13.88889f, 1e-4f);
}

TEST_F(PlayerMove, SpeedDoesNotDependOnTheFrameTime)
{
    // A deltaTime of 0 still gives full walking and dashing speed, since the speed is set rather
    // than built up over time.
    for (float deltaTime : {1.0f / 30.0f, 1.0f / 60.0f, 1.0f / 1000.0f, 0.0f})
    {
        frame({Key::D}, deltaTime);
        EXPECT_FLOAT_EQ(velocity().x, WALK) << "walking at deltaTime " << deltaTime;
        EXPECT_EQ(row(), 1);
    }
    // There is no 0 here: a dash with a deltaTime of 0 never ends, so the loop that waits out the
    // dash would never finish.
    for (float deltaTime : {1.0f / 30.0f, 1.0f / 60.0f, 1.0f / 1000.0f})
    {
        frame({}, deltaTime); // releases "space" so the next frame is a new press
        ASSERT_FALSE(m_move->isOnCooldown());
        frame({Key::S, Key::Space}, deltaTime);
        EXPECT_FLOAT_EQ(velocity().y, DASH) << "dashing at deltaTime " << deltaTime;
        // End the dash and its cooldown before the next frame time is tried.
        while (m_move->isDashing() || m_move->isOnCooldown())
            frame({}, 0.1f);
    }
}

TEST_F(PlayerMove, DashRunsFourFramesAtDeltaTimeFiveHundredthsThenCoolsDownForTwoSeconds)
{
    // The timer starts full, so the very first press is not held back by a cooldown.
    EXPECT_FLOAT_EQ(m_move->getCooldownTimer(), m_move->getDashCooldown()); // a full ring before any dash
    struct Frame
    {
        int number;
        std::set<Key> held;
        float vx;
        int row;
        bool dashing;
        bool cooling;
    };
    // The cooldown timer reaches 2.0 in frame 44: 0.05 counted forty times in single precision stays
    // just below 2.0 in frame 43.
    const std::vector<Frame> frames = {
        {1, {Key::D, Key::Space}, DASH, 1, true, false}, // the row is chosen before the dash starts
        {2, {Key::D, Key::Space}, DASH, 2, true, false},
        {3, {Key::D, Key::Space}, DASH, 2, true, false},
        {4, {Key::D, Key::Space}, DASH, 2, false, true}, // ends, still at dashing speed
        {5, {Key::D, Key::Space}, WALK, 1, false, true}, // holding "space" starts nothing
        {6, {Key::D}, WALK, 1, false, true},
        {43, {Key::D}, WALK, 1, false, true},
        {44, {Key::D, Key::Space}, WALK, 1, false, false}, // a press in the frame the cooldown ends is
                                                           // ignored
        {45, {Key::D}, WALK, 1, false, false},
        {46, {Key::D, Key::Space}, DASH, 1, true, false},
    };
    // Counts the frames played so far. The inner loop fills the gap up to each listed frame with
    // frames of 0.05 s holding D, for example frames 7 to 42 before frame 43.
    int number = 0;
    for (const Frame& f : frames)
    {
        while (number < f.number - 1)
        {
            ++number;
            frame({Key::D}, 0.05f);
        }
        ++number;
        frame(f.held, 0.05f);
        EXPECT_FLOAT_EQ(velocity().x, f.vx) << "frame " << f.number;
        EXPECT_EQ(row(), f.row) << "frame " << f.number;
        EXPECT_EQ(m_move->isDashing(), f.dashing) << "frame " << f.number;
        EXPECT_EQ(m_move->isOnCooldown(), f.cooling) << "frame " << f.number;
        if (f.number == 4)
        {
            // When the dash ends in frame 4, the cooldown timer has already counted that frame's
            // 0.05 s.
            EXPECT_FLOAT_EQ(m_move->getCooldownTimer(), 0.05f);
        }
    }
}

TEST_F(PlayerMove, APressDuringADashRestartsIt)
{
    const std::vector<std::set<Key>> held = {
        {Key::A, Key::Space}, {Key::A}, {Key::A, Key::Space}, {Key::A}, {Key::A}, {Key::A}, {Key::A}};
    // Pressed again 0.1 s in, the dash lasts 0.3 s: six frames of 0.05 s at dashing speed.
    const std::vector<bool> dashingSpeed = {true, true, true, true, true, true, false};
    // Frame i + 1 uses held[i]. The second press, in frame 3, counts as new because frame 2
    // released Space.
    for (std::size_t i = 0; i < held.size(); ++i)
    {
        frame(held[i], 0.05f);
        EXPECT_FLOAT_EQ(velocity().x, dashingSpeed[i] ? -DASH : -WALK) << "frame " << i + 1;
    }
}

TEST_F(PlayerMove, DashRowsFollowTheKeysHeldWithSpace)
{
    struct Case
    {
        std::set<Key> held;
        int row;
    };
    const std::vector<Case> cases = {
        {{Key::D, Key::Space}, 2},
        {{Key::A, Key::Space}, 3},
        {{Key::W, Key::Space}, 2},
        {{Key::S, Key::Space}, 2},
        {{Key::A, Key::W, Key::Space}, 2},
        {{Key::D, Key::A, Key::Space}, 2},
        {{Key::Space}, 0},
        {{Key::A}, 1},
    };
    for (const Case& c : cases)
    {
        // Releasing everything first makes the following Space a fresh press.
        frame({}, 0.0f);
        frame({Key::Space}, 0.0f); // starts a dash that a deltaTime of 0 never ends
        ASSERT_TRUE(m_move->isDashing());
        frame(c.held, 0.0f);
        // Dashing left gives row 3 and any other dash direction row 2. Space alone leaves row 0,
        // and a walk key without Space gives row 1 even while a dash runs.
        EXPECT_EQ(row(), c.row);
    }
}

// Without a sprite animation the movement still sets the body's velocity; no row is checked.
TEST(PlayerMoveWithoutSheet, MovesWithoutChoosingRows)
{
    quagmoor_test::BoxDef box;
    box.id = "Player0";
    box.type = b2_dynamicBody;
    auto player = quagmoor_test::makeBoxObject(box);
    player->addComponent<PlayerMoveComponent>(*player->getComponent<RigidBodyComponent>(), 0);
    bindMovementKeys();
    frameWithKeys({Key::A});
    player->update(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(toPixels(quagmoor_test::bodyOf(*player)->GetLinearVelocity()).x, -WALK);
}
