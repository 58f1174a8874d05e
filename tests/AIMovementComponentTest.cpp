#include "gameplay/AIMovementComponent.h"

#include "objects/GameObject.h"
#include "physics/PhysicsManager.h"
#include "physics/PhysicsUnits.h"
#include "physics/RigidBodyComponent.h"
#include "rendering/SpriteAnimationComponent.h"
#include "support/PhysicsObjects.h"
#include "support/SpriteSheet.h"

#include <SFML/Graphics/RenderWindow.hpp>
#include <gtest/gtest.h>

#include <vector>

using namespace fyr_gd;

namespace
{

constexpr int FRAME_HEIGHT = 48;
/// How far the world's faint gravity pulls a walking body down in a frame of 0.1 s, in pixels: about a
/// thousandth of one.
constexpr float GRAVITY_DRIFT = 0.01f;

/// An enemy like the map's: a two-row sprite sheet, a dynamic body and the movement, in a world of its own.
class AIMovement : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_physics.init();
        quagmoor_test::BoxDef box;
        box.id = "Enemy1";
        box.type = b2_dynamicBody;
        m_enemy = quagmoor_test::makeBoxObject(box);
        m_animation = m_enemy->addComponent<SpriteAnimationComponent>(
            m_window, quagmoor_test::writeSpriteSheet("knight.png", 32, 2 * FRAME_HEIGHT), "GameObjects", 1,
            2, 0.1f);
        m_move = m_enemy->addComponent<AIMovementComponent>(*m_enemy->getComponent<RigidBodyComponent>(), 1);
        ASSERT_TRUE(m_enemy->init());
    }

    void TearDown() override
    {
        m_enemy.reset();
        m_physics.shutdown();
    }

    /// One frame of the game: the enemy's update, then the world steps that carry out its walk.
    void frame(float deltaTime)
    {
        m_enemy->update(deltaTime);
        m_physics.update(deltaTime);
    }

    b2Body& body() const { return *quagmoor_test::bodyOf(*m_enemy); }
    sf::Vector2f position() const { return toPixels(body().GetPosition()); }
    sf::Vector2f velocity() const { return toPixels(body().GetLinearVelocity()); }
    void placeAt(sf::Vector2f pixels) { body().SetTransform(toMeters(pixels), 0.0f); }
    int row() const { return m_animation->getTextureRect().top / FRAME_HEIGHT; }

    PhysicsManager m_physics;
    sf::RenderWindow m_window;
    std::shared_ptr<GameObject> m_enemy;
    std::shared_ptr<SpriteAnimationComponent> m_animation;
    std::shared_ptr<AIMovementComponent> m_move;
};

} // namespace

TEST_F(AIMovement, StartsWalkingAtOneHundredToTheFarCorner)
{
    EXPECT_EQ(m_move->m_target, sf::Vector2f(1000.0f, 1000.0f));
    EXPECT_FLOAT_EQ(m_move->getSpeed(), 100.0f);
    EXPECT_EQ(m_move->getEnemyIndex(), 1);
}

TEST_F(AIMovement, StepsTenPixelsAlongTheLineToTheTargetAndFacesRight)
{
    m_animation->setRow(0);
    m_move->m_target = {300.0f, 400.0f};
    m_enemy->update(0.1f);
    // Driven at the walking speed along the line; the world steps of the frame carry the walk out.
    EXPECT_NEAR(velocity().x, 60.0f, 1e-3f);
    EXPECT_NEAR(velocity().y, 80.0f, 1e-3f);
    EXPECT_EQ(position(), sf::Vector2f(0.0f, 0.0f));
    m_physics.update(0.1f);
    EXPECT_NEAR(position().x, 6.0f, 1e-3f);
    EXPECT_NEAR(position().y, 8.0f, GRAVITY_DRIFT);
    EXPECT_EQ(row(), 1);
}

TEST_F(AIMovement, PassesANearTargetAndTurnsBack)
{
    placeAt({97.0f, 0.0f});
    m_move->m_target = {100.0f, 0.0f};
    struct Step
    {
        float x;
        int row;
    };
    const std::vector<Step> steps = {{107.0f, 1}, {97.0f, 0}, {107.0f, 1}};
    for (const Step& step : steps)
    {
        frame(0.1f);
        EXPECT_NEAR(position().x, step.x, 1e-3f);
        EXPECT_NEAR(position().y, 0.0f, GRAVITY_DRIFT);
        EXPECT_EQ(row(), step.row);
    }
}

TEST_F(AIMovement, StandingOnTheTargetKeepsPlaceAndRow)
{
    m_animation->setRow(1);
    m_move->m_target = {0.0f, 0.0f};
    m_enemy->update(0.1f);
    EXPECT_EQ(velocity(), sf::Vector2f(0.0f, 0.0f));
    EXPECT_EQ(position(), sf::Vector2f(0.0f, 0.0f));
    EXPECT_EQ(row(), 1);
}

TEST_F(AIMovement, AVerticalWalkKeepsTheRow)
{
    m_animation->setRow(0);
    m_move->m_target = {0.0f, 500.0f};
    frame(0.1f);
    EXPECT_NEAR(position().y, 10.0f, GRAVITY_DRIFT);
    EXPECT_EQ(row(), 0);
}

TEST_F(AIMovement, SpeedsUpByFifteenEveryFiveSecondsAndDropsTheExcess)
{
    // At 0.3 s per frame the timer first reaches 5.0 in frame 17 (5.1 s); the 0.1 s beyond is lost, so the
    // second increase needs another 17 frames, not 16.
    struct Check
    {
        int frame;
        float speed;
    };
    const std::vector<Check> checks = {{16, 100.0f}, {17, 115.0f}, {33, 115.0f}, {34, 130.0f}};
    int frame = 0;
    for (const Check& check : checks)
    {
        while (frame < check.frame)
        {
            ++frame;
            m_enemy->update(0.3f);
        }
        EXPECT_FLOAT_EQ(m_move->getSpeed(), check.speed) << "frame " << check.frame;
    }
}

TEST_F(AIMovement, TheFrameOfASpeedUpAlreadyWalksFaster)
{
    m_move->m_target = {10000.0f, 0.0f};
    m_enemy->update(4.9f);
    const float before = position().x;
    frame(0.1f);
    EXPECT_NEAR(position().x - before, 11.5f, 1e-2f);
}
