// A knight walking at a fixed target keeps to the straight line through the real world step.

#include "gameplay/AIMovementComponent.h"
#include "objects/GameObject.h"
#include "physics/PhysicsManager.h"
#include "physics/PhysicsUnits.h"
#include "physics/RigidBodyComponent.h"
#include "support/PhysicsObjects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace fyr_gd;

TEST(EnemyLine, KnightWalkingAtAFarTargetStaysOnItsLineForAMinute)
{
    struct Case
    {
        std::string what;
        sf::Vector2f target;
        b2Vec2 knock; // a velocity the body already has, in metres per second, as a contact would leave it
    };
    const std::vector<Case> cases = {
        {"down and right", {60000.0f, 30000.0f}, {0.0f, 0.0f}},
        {"straight down", {0.0f, 60000.0f}, {0.0f, 0.0f}},
        {"straight up", {0.0f, -60000.0f}, {0.0f, 0.0f}},
        {"left", {-60000.0f, 0.0f}, {0.0f, 0.0f}},
        {"right after a knock", {60000.0f, 0.0f}, {3.0f, -2.0f}},
    };
    constexpr float FRAME_TIME = 1.0f / 60.0f;
    constexpr int FRAMES = 60 * 60;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        PhysicsManager physics;
        physics.init();
        quagmoor_test::BoxDef box;
        box.id = "Enemy1";
        box.type = b2_dynamicBody;
        auto knight = quagmoor_test::makeBoxObject(box);
        auto move = knight->addComponent<AIMovementComponent>(*knight->getComponent<RigidBodyComponent>(), 1);
        ASSERT_TRUE(knight->init());
        move->m_target = c.target;
        quagmoor_test::bodyOf(*knight)->SetLinearVelocity(c.knock);

        const sf::Vector2f start = knight->getPosition();
        const sf::Vector2f line = c.target - start;
        const float lineLength = std::hypot(line.x, line.y);
        const sf::Vector2f along = line / lineLength;
        double walked = 0.0;
        for (int i = 0; i < FRAMES; ++i)
        {
            knight->update(FRAME_TIME);
            walked += static_cast<double>(move->getSpeed()) * FRAME_TIME;
            physics.update(FRAME_TIME);
        }

        const sf::Vector2f offset = knight->getPosition() - start;
        const float onLine = offset.x * along.x + offset.y * along.y;
        const float offLine = std::abs(offset.x * along.y - offset.y * along.x);
        EXPECT_LE(offLine, 1.0f) << "ended " << offLine << " px off its line";
        // Placing a body some 11000 px away rounds its metres each frame: up to a pixel over the minute.
        EXPECT_NEAR(onLine, walked, 2.0) << "walked " << onLine << " px along its line";
        EXPECT_GT(walked, 10000.0); // it sped up over the minute
        knight.reset();
        physics.shutdown();
    }
}
