// A level of many walls keeps in the physics world only the walls near what moves; the rest wait outside
// it and come back, as they were, before anything can reach them.
#include "physics/StillBodyGrid.h"
#include "objects/GameObject.h"
#include "physics/ColliderComponent.h"
#include "physics/PhysicsManager.h"
#include "physics/RigidBodyComponent.h"
#include "support/PhysicsObjects.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using fyr_gd::ColliderComponent;
using fyr_gd::PhysicsManager;
using fyr_gd::RigidBodyComponent;
using fyr_gd::StillBodyGrid;
using quagmoor_test::bodyOf;
using quagmoor_test::makeBoxObject;

namespace
{

using Objects = std::vector<std::shared_ptr<fyr_gd::GameObject>>;

/// A sector's side in pixels, as the grid has it.
constexpr float SECTOR_PIXELS = 1024.0f;
constexpr int SPACING = 160;

/// More walls than a level keeps whole: 32 x 32 boxes every SPACING pixels in columns x rows, none on a
/// sector's edge.
Objects wallField(int columns, int rows)
{
    Objects walls;
    for (int column = 0; column < columns; ++column)
        for (int row = 0; row < rows; ++row)
            walls.push_back(
                makeBoxObject({"Wall", static_cast<float>(column * SPACING),
                               static_cast<float>(row * SPACING), 32, 32, b2_staticBody, false, true}));
    return walls;
}

bool isParked(const fyr_gd::GameObject& wall)
{
    return wall.getComponent<RigidBodyComponent>()->isParked();
}

} // namespace

TEST(StillBodyGrid, WallsFarFromEverythingThatMovesWaitOutsideTheWorld)
{
    PhysicsManager manager;
    manager.init();
    const Objects walls = wallField(60, 36);
    ASSERT_GT(walls.size(), StillBodyGrid::WHOLE_LEVEL_BODIES);
    // The player's sector is the first; the sectors within one of it end 2 sectors on, at 2048 pixels.
    auto player = makeBoxObject({"Player0", 100, 100, 32, 32, b2_dynamicBody});
    manager.update(1.0f / 60.0f);

    int inWorld = 0;
    for (const auto& wall : walls)
    {
        const sf::Vector2f at = wall->getPosition();
        const bool isNear = at.x < 2 * SECTOR_PIXELS && at.y < 2 * SECTOR_PIXELS;
        EXPECT_EQ(isParked(*wall), !isNear) << at.x << ", " << at.y;
        EXPECT_EQ(bodyOf(*wall) == nullptr, !isNear) << at.x << ", " << at.y;
        EXPECT_EQ(wall->getComponent<ColliderComponent>()->getFixture() == nullptr, !isNear)
            << at.x << ", " << at.y;
        inWorld += isNear ? 1 : 0;
    }
    EXPECT_EQ(inWorld, 13 * 13);
    EXPECT_EQ(PhysicsManager::getWorld()->GetBodyCount(), inWorld + 1);
    EXPECT_EQ(manager.getParkedBodyCount(), walls.size() - static_cast<std::size_t>(inWorld));

    player.reset();
    manager.shutdown();
}

TEST(StillBodyGrid, AMovingBodyMeetsTheWallsAheadAndLeavesThoseBehind)
{
    PhysicsManager manager;
    manager.init();
    // The field lies above the player's path; a tall barrier stands across it, five sectors away.
    const Objects walls = wallField(60, 36);
    auto barrier = makeBoxObject({"Barrier", 5000, 5000, 32, 2000, b2_staticBody, false, true});
    quagmoor_test::ContactLog contacts;
    contacts.watch(*barrier);
    auto player = makeBoxObject({"Player0", 100, 6000, 32, 32, b2_dynamicBody});
    manager.update(1.0f / 60.0f);
    EXPECT_TRUE(isParked(*barrier)) << "far from the player at the start";

    // 900 pixels a second for ten seconds would take the player to 9100 without the barrier.
    for (int frame = 0; frame < 600; ++frame)
    {
        player->getComponent<RigidBodyComponent>()->drive({900.0f, 0.0f});
        manager.update(1.0f / 60.0f);
    }
    EXPECT_FALSE(isParked(*barrier));
    EXPECT_NEAR(player->getPosition().x, 5000.0f - 32.0f, 1.0f) << "stopped by the barrier";
    ASSERT_FALSE(contacts.calls.empty());
    EXPECT_EQ(contacts.calls.front(), std::make_pair(std::string("Barrier"), std::string("Player0")));
    // The walls near the start are behind: the player's sectors now begin at 3072 pixels.
    EXPECT_TRUE(isParked(*walls.front()));
    const auto& aboveTheBarrier = walls[31 * 36 + 35];
    ASSERT_EQ(aboveTheBarrier->getPosition(), sf::Vector2f(4960, 5600));
    EXPECT_FALSE(isParked(*aboveTheBarrier));
    EXPECT_TRUE(isParked(*walls.back())) << "the field's far corner, beyond the barrier";

    player.reset();
    manager.shutdown();
}

TEST(StillBodyGrid, ALevelOfFewWallsKeepsThemAllInTheWorld)
{
    PhysicsManager manager;
    manager.init();
    Objects walls;
    // As many as a level keeps whole, each in a sector of its own, far from the player.
    for (std::size_t i = 0; i < StillBodyGrid::WHOLE_LEVEL_BODIES; ++i)
        walls.push_back(makeBoxObject({"Wall", 10000.0f + static_cast<float>(i) * 2000.0f, 10000.0f, 32, 32,
                                       b2_staticBody, false, true}));
    auto player = makeBoxObject({"Player0", 0, 0, 32, 32, b2_dynamicBody});
    manager.update(1.0f / 60.0f);
    EXPECT_EQ(manager.getParkedBodyCount(), 0u);
    EXPECT_EQ(PhysicsManager::getWorld()->GetBodyCount(), static_cast<int>(walls.size()) + 1);
    player.reset();
    walls.clear();
    manager.shutdown();
}

TEST(StillBodyGrid, AParkedBodyComesBackAsItWas)
{
    PhysicsManager manager;
    manager.init();
    auto wall = makeBoxObject({"Wall", 320, 64, 96, 16, b2_staticBody, false, true});
    // A second fixture on the same body: a sensor of another size.
    auto body = wall->getComponent<RigidBodyComponent>();
    b2PolygonShape sensorShape;
    b2FixtureDef sensorDef = ColliderComponent::makeBoxFixtureDef(sensorShape, 8, 40, 0.0f, true);
    auto sensor = wall->addComponent<ColliderComponent>(*body, sensorDef);
    auto box = wall->getComponent<ColliderComponent>();
    const b2Vec2 position = body->getB2Body()->GetPosition();
    const int worldBodies = PhysicsManager::getWorld()->GetBodyCount();

    body->park();
    ASSERT_TRUE(body->isParked());
    EXPECT_EQ(body->getB2Body(), nullptr);
    EXPECT_EQ(sensor->getFixture(), nullptr);
    EXPECT_EQ(box->getFixture(), nullptr);
    EXPECT_EQ(PhysicsManager::getWorld()->GetBodyCount(), worldBodies - 1);

    body->unpark();
    ASSERT_FALSE(body->isParked());
    const b2Body* again = body->getB2Body();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetType(), b2_staticBody);
    EXPECT_EQ(again->GetPosition(), position);
    // Newest first, as before: the sensor, then the box.
    b2Fixture* first = body->getB2Body()->GetFixtureList();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->GetNext(), nullptr);
    EXPECT_EQ(first, sensor->getFixture());
    EXPECT_EQ(first->GetNext(), box->getFixture());
    EXPECT_TRUE(first->IsSensor());
    EXPECT_FALSE(first->GetNext()->IsSensor());
    EXPECT_EQ(first->GetUserData().pointer, reinterpret_cast<uintptr_t>(sensor.get()));
    b2PolygonShape boxShape;
    ColliderComponent::makeBoxFixtureDef(boxShape, 96, 16, 0.0f, false);
    const auto& shape = *static_cast<const b2PolygonShape*>(first->GetNext()->GetShape());
    ASSERT_EQ(shape.m_count, boxShape.m_count);
    for (int i = 0; i < shape.m_count; ++i)
        EXPECT_EQ(shape.m_vertices[i], boxShape.m_vertices[i]) << "vertex " << i;

    // A body that can move never leaves the world this way.
    auto player = makeBoxObject({"Player0", 0, 0, 32, 32, b2_dynamicBody});
    player->getComponent<RigidBodyComponent>()->park();
    EXPECT_FALSE(player->getComponent<RigidBodyComponent>()->isParked());
    EXPECT_NE(bodyOf(*player), nullptr);

    wall.reset();
    player.reset();
    manager.shutdown();
    EXPECT_EQ(PhysicsManager::getWorld()->GetBodyCount(), 0);
}
