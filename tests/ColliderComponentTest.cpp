/*
 * Tests how ColliderComponent ties a Box2D fixture to its GameObject and how collision callbacks
 * run, both when called directly and through PhysicsManager's world steps. Boxes come from
 * makeBoxObject, with positions and sizes in pixels at 30 pixels per metre. WatchedPair puts both
 * objects' callbacks into one ContactLog, so the order of the two sides shows. Each test that
 * steps the world inits a PhysicsManager first and shuts it down last.
 */
#include "physics/ColliderComponent.h"
#include "objects/GameObject.h"
#include "physics/PhysicsManager.h"
#include "physics/RigidBodyComponent.h"
#include "support/PhysicsObjects.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using fyr_gd::ColliderComponent;
using fyr_gd::PhysicsManager;
using quagmoor_test::bodyOf;
using quagmoor_test::BoxDef;
using quagmoor_test::ContactLog;
using quagmoor_test::makeBoxObject;

using Calls = std::vector<std::pair<std::string, std::string>>;

namespace
{

ColliderComponent& colliderOf(const fyr_gd::GameObject& object)
{
    return *object.getComponent<ColliderComponent>();
}

/// Both objects' callbacks in one log, so their relative order shows.
struct WatchedPair
{
    std::shared_ptr<fyr_gd::GameObject> first;
    std::shared_ptr<fyr_gd::GameObject> second;
    ContactLog log;

    WatchedPair(const BoxDef& a, const BoxDef& b) : first(makeBoxObject(a)), second(makeBoxObject(b))
    {
        log.watch(*first);
        log.watch(*second);
    }
};

} // namespace

TEST(ColliderComponent, FixtureUserDataPointsAtTheCollider)
{
    auto object = makeBoxObject({"Wall", 0, 0});
    ColliderComponent& collider = colliderOf(*object);
    ASSERT_NE(collider.getFixture(), nullptr);
    // The fixture's user data holds the collider's address, which is how a contact's fixtures lead
    // back to their colliders and objects.
    EXPECT_EQ(collider.getFixture()->GetUserData().pointer, reinterpret_cast<uintptr_t>(&collider));
    EXPECT_EQ(collider.getFixture()->GetBody(), bodyOf(*object));
}

TEST(ColliderComponent, BoxFixtureKeepsBoxDefaultsAndTheGivenDensityAndSensorFlag)
{
    b2PolygonShape shape;
    const b2FixtureDef def = ColliderComponent::makeBoxFixtureDef(shape, 32, 32, 1.0f, true);
    EXPECT_EQ(def.shape, &shape);
    EXPECT_FLOAT_EQ(def.density, 1.0f);
    EXPECT_TRUE(def.isSensor);
    // Friction, restitution, the restitution threshold and the filter are Box2D's own fixture
    // defaults; only the density and the sensor flag come from the arguments.
    EXPECT_FLOAT_EQ(def.friction, 0.2f);
    EXPECT_FLOAT_EQ(def.restitution, 0.0f);
    EXPECT_FLOAT_EQ(def.restitutionThreshold, 1.0f);
    EXPECT_EQ(def.filter.categoryBits, 0x0001);
    EXPECT_EQ(def.filter.maskBits, 0xFFFF);
    EXPECT_EQ(def.filter.groupIndex, 0);
    // Spans from the body origin (the object's top-left corner) to the size in metres.
    EXPECT_FLOAT_EQ(shape.m_vertices[0].x, 0.0f);
    EXPECT_FLOAT_EQ(shape.m_vertices[0].y, 0.0f);
    // Vertex 2 is the corner opposite the origin: 32 pixels at 30 per metre is 32/30 ≈ 1.067 m.
    EXPECT_FLOAT_EQ(shape.m_vertices[2].x, 32.0f / 30.0f);
    EXPECT_FLOAT_EQ(shape.m_vertices[2].y, 32.0f / 30.0f);
}

TEST(ColliderComponent, DynamicBoxWeighsItsAreaInSquareMeters)
{
    auto player = makeBoxObject({"Player0", 0, 0, 32, 32, b2_dynamicBody});
    // The mass equals the area, (32/30)² ≈ 1.138 kg, which holds only at a density of 1.
    EXPECT_NEAR(bodyOf(*player)->GetMass(), (32.0f / 30.0f) * (32.0f / 30.0f), 1e-5f);
}

TEST(ColliderComponent, RegisteredFunctionsRunInRegistrationOrderWithSelfFirst)
{
    auto coin = makeBoxObject({"PointPowerUp1", 0, 0});
    auto player = makeBoxObject({"Player0", 0, 0});
    std::vector<std::string> calls;
    // Each lambda captures its own copy of the name, and a single onCollision call must run all
    // three in the order they were registered.
    for (const std::string name : {"first", "second", "third"})
        colliderOf(*coin).registerOnCollisionFunction(
            [&calls, name](ColliderComponent& self, ColliderComponent& other) {
                calls.push_back(name + ":" + self.getGameObject().getId() + "/" +
                                other.getGameObject().getId());
            });

    colliderOf(*coin).onCollision(colliderOf(*player));

    EXPECT_EQ(calls, (std::vector<std::string>{"first:PointPowerUp1/Player0", "second:PointPowerUp1/Player0",
                                               "third:PointPowerUp1/Player0"}));
}

TEST(ColliderComponent, BeginningContactCallsBothCollidersOnceWithColliderAFirst)
{
    PhysicsManager manager;
    manager.init();
    WatchedPair pair({"Player0", 0, 0, 32, 32, b2_dynamicBody}, {"Wall", 16, 16});

    // Steps of zero time keep the two overlapping, so the contact begins once and then persists.
    for (int frame = 0; frame < 3; ++frame)
        manager.update(0.0f);

    // Fixture A of the pair's contact decides which side's callback must come first.
    b2Contact* contact = PhysicsManager::getWorld()->GetContactList();
    ASSERT_NE(contact, nullptr);
    const auto* colliderA =
        reinterpret_cast<ColliderComponent*>(contact->GetFixtureA()->GetUserData().pointer);
    const auto* colliderB =
        reinterpret_cast<ColliderComponent*>(contact->GetFixtureB()->GetUserData().pointer);
    const std::string a = colliderA->getGameObject().getId();
    const std::string b = colliderB->getGameObject().getId();
    EXPECT_NE(a, b);
    // There is one entry per side, A's first: a contact that begins once and then persists calls
    // each side once, not once per step.
    EXPECT_EQ(pair.log.calls, (Calls{{a, b}, {b, a}}));
    manager.shutdown();
}

TEST(ColliderComponent, ContactIsDroppedWhenAnIdIsEmptyOrIgnored)
{
    struct Case
    {
        std::string firstId;
        std::string secondId;
        std::string ignoredByFirst;
        std::size_t expectedCalls;
    };
    // An empty id on either side drops the contact for both sides. So does the first object's
    // ignored id when it equals the other object's whole id; "Wal" shows that part of the id is
    // not enough. Two calls mean both sides were called, and none means neither was.
    const std::vector<Case> cases{
        {"Player0", "Wall", "", 2},
        {"Player0", "", "", 0},
        {"", "Wall", "", 0},
        {"", "", "", 0},
        {"Player0", "Wall", "Wall", 0},
        {"Player0", "Wall", "Wal", 2},
        {"Player0", "Wall", "Enemy1", 2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE("ids '" + c.firstId + "' and '" + c.secondId + "', ignoring '" + c.ignoredByFirst + "'");
        PhysicsManager manager;
        manager.init();
        {
            // The inner scope destroys the pair before the manager shuts down.
            WatchedPair pair({c.firstId, 0, 0, 32, 32, b2_dynamicBody}, {c.secondId, 16, 16});
            pair.first->m_ignoreCollisionId = c.ignoredByFirst;
            manager.update(0.0f);
            EXPECT_EQ(pair.log.calls.size(), c.expectedCalls);
        }
        manager.shutdown();
    }
}

TEST(ColliderComponent, SensorReportsItsContactAndLetsTheBodyPassWhileAWallStopsIt)
{
    struct Case
    {
        bool isSensor;
        bool passes;
    };
    for (const auto& c : {Case{true, true}, Case{false, false}})
    {
        SCOPED_TRACE(c.isSensor ? "sensor" : "wall");
        PhysicsManager manager;
        manager.init();
        {
            WatchedPair pair({"Player0", 0, 0, 32, 32, b2_dynamicBody},
                             {"Trigger", 90, 0, 32, 32, b2_staticBody, c.isSensor});
            bodyOf(*pair.first)->SetLinearVelocity(b2Vec2(5.0f, 0.0f));
            for (int frame = 0; frame < 60; ++frame)
            {
                // The velocity is set again on every frame, so the player keeps pushing even after
                // the wall has stopped it.
                bodyOf(*pair.first)->SetLinearVelocity(b2Vec2(5.0f, 0.0f));
                manager.update(1.0f / 60.0f);
            }

            // Both the sensor and the wall report the contact, with one call per side.
            EXPECT_EQ(pair.log.calls.size(), 2u);
            // Sixty steps of 1/60 s at 5 m/s carry a free body 150 pixels. An x above 122 means
            // its left edge has passed the trigger's right edge at 90 + 32.
            EXPECT_EQ(pair.first->getPosition().x > 122.0f, c.passes) << pair.first->getPosition().x;
        }
        manager.shutdown();
    }
}

TEST(ColliderComponent, TwoStaticBodiesNeverTouch)
{
    PhysicsManager manager;
    manager.init();
    WatchedPair pair({"Wall", 0, 0}, {"Trigger", 16, 16, 32, 32, b2_staticBody, true});

    for (int frame = 0; frame < 5; ++frame)
        manager.update(1.0f / 60.0f);

    EXPECT_TRUE(pair.log.calls.empty());
    // Box2D makes no contact between two static bodies, so nothing reaches the callbacks.
    EXPECT_EQ(PhysicsManager::getWorld()->GetContactCount(), 0);
    manager.shutdown();
}

TEST(ColliderComponent, DynamicBodiesNeverRotateOnAGlancingHit)
{
    PhysicsManager manager;
    manager.init();
    // The enemy's lower corner catches the wall's upper corner, which would spin a free box.
    auto enemy = makeBoxObject({"Enemy1", 0, 0, 32, 32, b2_dynamicBody});
    // The wall's top at y 24 lies 8 pixels above the enemy's bottom at y 32.
    auto wall = makeBoxObject({"Wall", 60, 24, 32, 64});

    for (int frame = 0; frame < 60; ++frame)
    {
        bodyOf(*enemy)->SetLinearVelocity(b2Vec2(4.0f, 0.0f));
        manager.update(1.0f / 60.0f);
    }

    EXPECT_TRUE(bodyOf(*enemy)->IsFixedRotation());
    EXPECT_EQ(bodyOf(*enemy)->GetAngle(), 0.0f);
    EXPECT_EQ(enemy->getRotation(), 0.0f);
    // At 4 m/s for one second the enemy would travel 120 pixels, but the wall keeps its left edge
    // short of the wall's left edge at 60.
    EXPECT_LT(enemy->getPosition().x, 60.0f);
    manager.shutdown();
}
