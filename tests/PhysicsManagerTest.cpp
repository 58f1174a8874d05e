#include "physics/PhysicsManager.h"
#include "objects/EventBus.h"
#include "objects/GameObject.h"
#include "objects/GameObjectManager.h"
#include "physics/ColliderComponent.h"
#include "physics/DebugDraw.h"
#include "physics/PhysicsUnits.h"
#include "physics/RigidBodyComponent.h"
#include "support/EventBusTestAccess.h"
#include "support/PhysicsObjects.h"
#include "support/StreamCapture.h"

#include <SFML/System/Err.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using fyr_gd::EventBusTestAccess;
using fyr_gd::PhysicsManager;
using fyr_gd::RigidBodyComponent;
using quagmoor_test::bodyOf;
using quagmoor_test::makeBoxObject;

namespace
{

bool tracksAddress(const PhysicsManager& manager, const RigidBodyComponent* component)
{
    const auto& bodies = manager.getBodies();
    return std::find(bodies.begin(), bodies.end(), component) != bodies.end();
}

bool tracks(const PhysicsManager& manager, const fyr_gd::GameObject& object)
{
    return tracksAddress(manager, object.getComponent<RigidBodyComponent>().get());
}

} // namespace

TEST(PhysicsManager, WorldStartsEmptyWithDownwardGravity)
{
    const auto& world = PhysicsManager::getWorld();
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(world->GetBodyCount(), 0);
    EXPECT_FLOAT_EQ(world->GetGravity().x, 0.0f);
    EXPECT_FLOAT_EQ(world->GetGravity().y, 0.049f);
}

TEST(PhysicsManager, PosesConvertBetweenObjectPixelsAndBodyMetres)
{
    struct Case
    {
        const char* what;
        quagmoor_test::BoxDef box;
        /// The body's position right after it was built, in metres: pixels times the single-precision 1/30.
        b2Vec2 placed;
        /// Half the box's width and height, in metres: its centroid, so the body's origin is the top-left.
        b2Vec2 halfSize;
        /// Where the body is moved before the update (none: where it was built).
        std::optional<b2Transform> moveTo;
        /// The object's pose after one update of 0 s, in pixels and degrees.
        sf::Vector2f position;
        float rotation;
    };
    const std::vector<Case> cases = {
        // 90 times the single-precision 1/30 rounds to just above 3; dividing by 30 would give exactly 3.
        {"built at (60, 90)",
         {"Box", 60, 90},
         {2.0f, 3.0000002f},
         {0.53333336f, 0.53333336f},
         {},
         {60, 90},
         0},
        {"moved to (2, 3) m and turned a quarter",
         {"Box", 0, 0},
         {0.0f, 0.0f},
         {0.53333336f, 0.53333336f},
         b2Transform(b2Vec2(2.0f, 3.0f), b2Rot(b2_pi / 2)),
         {60, 90},
         90},
        {"a dynamic 32 x 48 box left alone",
         {"Player0", 96, 64, 32, 48, b2_dynamicBody},
         {96 * (1.0f / 30.0f), 64 * (1.0f / 30.0f)},
         {0.53333336f, 0.8f},
         {},
         {96, 64},
         0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        PhysicsManager manager;
        manager.init();
        auto object = makeBoxObject(c.box);
        b2Body* body = bodyOf(*object);
        EXPECT_EQ(body->GetPosition().x, c.placed.x);
        EXPECT_EQ(body->GetPosition().y, c.placed.y);
        const auto* box = static_cast<const b2PolygonShape*>(body->GetFixtureList()->GetShape());
        EXPECT_FLOAT_EQ(box->m_centroid.x, c.halfSize.x);
        EXPECT_FLOAT_EQ(box->m_centroid.y, c.halfSize.y);
        EXPECT_FLOAT_EQ(box->m_vertices[2].x - box->m_vertices[0].x, 2 * c.halfSize.x);
        EXPECT_FLOAT_EQ(box->m_vertices[2].y - box->m_vertices[0].y, 2 * c.halfSize.y);
        if (c.moveTo)
            body->SetTransform(c.moveTo->p, c.moveTo->q.GetAngle());

        manager.update(0.0f);

        EXPECT_FLOAT_EQ(object->getPosition().x, c.position.x);
        EXPECT_FLOAT_EQ(object->getPosition().y, c.position.y);
        EXPECT_FLOAT_EQ(object->getRotation(), c.rotation);
        manager.shutdown();
    }
}

TEST(PhysicsManager, DynamicBodyFallsByGravityDuringAStep)
{
    PhysicsManager manager;
    manager.init();
    auto object = makeBoxObject({"Player0", 0, 0, 32, 32, b2_dynamicBody});

    manager.update(1.0f);

    // 1 s in 120 steps of h = 1/120 s, each adding g × h to the velocity and then velocity × h to the
    // position (semi-implicit Euler): g × h² × (1 + 2 + ... + 120) metres.
    EXPECT_FLOAT_EQ(object->getPosition().x, 0.0f);
    EXPECT_NEAR(object->getPosition().y, 0.049f * 121.0f / 240.0f * 30.0f, 1e-4f);
    manager.shutdown();
}

TEST(PhysicsManager, QueuedMoveHappensOnlyWhenTheQueueRuns)
{
    PhysicsManager manager;
    manager.init();
    auto object = makeBoxObject({"HealthPowerUp1", 0, 0});
    PhysicsManager::queueSetTransform(bodyOf(*object), {150.0f, 60.0f}, 0.0f);
    EXPECT_EQ(bodyOf(*object)->GetPosition(), b2Vec2(0.0f, 0.0f));

    manager.update(0.0f);

    EXPECT_FLOAT_EQ(bodyOf(*object)->GetPosition().x, 5.0f);
    EXPECT_FLOAT_EQ(bodyOf(*object)->GetPosition().y, 2.0f);
    EXPECT_FLOAT_EQ(object->getPosition().x, 150.0f);
    EXPECT_FLOAT_EQ(object->getPosition().y, 60.0f);
    manager.shutdown();
}

TEST(PhysicsManager, RunningTheQueueTwiceRunsEachActionOnce)
{
    auto object = makeBoxObject({"Box", 0, 0});
    auto other = makeBoxObject({"Other", 0, 0});
    PhysicsManager::queueDestroyBody(bodyOf(*object));
    PhysicsManager::queueSetTransform(bodyOf(*other), {30.0f, 30.0f}, 0.0f);
    EXPECT_EQ(PhysicsManager::getWorld()->GetBodyCount(), 2);

    PhysicsManager::runQueuedActions();
    EXPECT_EQ(PhysicsManager::getWorld()->GetBodyCount(), 1);
    bodyOf(*other)->SetTransform(b2Vec2(0.0f, 0.0f), 0.0f);
    PhysicsManager::runQueuedActions();

    EXPECT_EQ(PhysicsManager::getWorld()->GetBodyCount(), 1);
    EXPECT_EQ(bodyOf(*other)->GetPosition(), b2Vec2(0.0f, 0.0f));
}

TEST(PhysicsManager, TracksRigidBodiesInCreationOrderOnlyWhileInitialised)
{
    auto before = makeBoxObject({"Before", 0, 0});
    PhysicsManager manager;
    manager.init();
    EXPECT_EQ(manager.getListenerIds().size(), 2u);
    auto first = makeBoxObject({"First", 0, 0});
    auto second = makeBoxObject({"Second", 0, 0});

    const std::vector<RigidBodyComponent*> expected{first->getComponent<RigidBodyComponent>().get(),
                                                    second->getComponent<RigidBodyComponent>().get()};
    EXPECT_EQ(manager.getBodies(), expected);
    EXPECT_FALSE(tracks(manager, *before));

    manager.shutdown();
    auto after = makeBoxObject({"After", 0, 0});
    EXPECT_TRUE(manager.getBodies().empty());
}

TEST(PhysicsManager, ShutdownAfterTheRunLeavesAnEmptyWorldAndEmptyLists)
{
    PhysicsManager manager;
    manager.init();
    std::vector<std::shared_ptr<fyr_gd::GameObject>> objects{
        makeBoxObject({"Player0", 100, 100, 32, 32, b2_dynamicBody}),
        makeBoxObject({"Enemy1", 200, 100, 32, 32, b2_dynamicBody}), makeBoxObject({"Wall", 0, 200, 400, 16}),
        makeBoxObject({"Trigger", 300, 300, 32, 32, b2_staticBody, true})};
    for (int frame = 0; frame < 5; ++frame)
        manager.update(1.0f / 60.0f);
    EXPECT_EQ(PhysicsManager::getWorld()->GetBodyCount(), 4);

    objects.clear();
    manager.shutdown();

    EXPECT_EQ(PhysicsManager::getWorld()->GetBodyCount(), 0);
    EXPECT_TRUE(manager.getBodies().empty());
    EXPECT_TRUE(manager.getListenerIds().empty());

    // A second run in the same world starts from nothing.
    manager.init();
    auto player = makeBoxObject({"Player0", 0, 0, 32, 32, b2_dynamicBody});
    manager.update(1.0f / 60.0f);
    EXPECT_EQ(manager.getBodies().size(), 1u);
    EXPECT_EQ(PhysicsManager::getWorld()->GetBodyCount(), 1);
    player.reset();
    manager.shutdown();
    EXPECT_EQ(PhysicsManager::getWorld()->GetBodyCount(), 0);
}

TEST(PhysicsManager, StillBodiesAreNotWalkedYetBlockAndLeaveWhenTheirObjectGoes)
{
    PhysicsManager manager;
    manager.init();
    auto player = makeBoxObject({"Player0", 0, 0, 32, 32, b2_dynamicBody});
    auto wall = makeBoxObject({"Wall", 0, 64, 400, 16, b2_staticBody, false, true});
    auto shrine = makeBoxObject({"Trigger", 300, 300, 32, 32, b2_staticBody, true});
    EXPECT_EQ(manager.getBodies().size(), 2u) << "only the player and the shrine are walked";
    EXPECT_EQ(manager.getStillBodyCount(), 1u);
    // A still object's place is never written back from its body; a static one's that is not still is.
    wall->setPosition(7, 7);
    shrine->setPosition(7, 7);
    manager.update(1.0f / 60.0f);
    EXPECT_EQ(wall->getPosition(), sf::Vector2f(7, 7));
    EXPECT_NEAR(shrine->getPosition().x, 300.f, 0.01f);
    EXPECT_NEAR(shrine->getPosition().y, 300.f, 0.01f);

    // The player falls onto the wall and stays on it: the wall takes part in the world as before.
    bodyOf(*player)->SetLinearVelocity({0, 5});
    for (int frame = 0; frame < 120; ++frame)
        manager.update(1.0f / 60.0f);
    EXPECT_NEAR(player->getPosition().y, 32.f, 1.f);

    wall.reset();
    EXPECT_EQ(manager.getStillBodyCount(), 0u);
    PhysicsManager::runQueuedActions();
    EXPECT_EQ(PhysicsManager::getWorld()->GetBodyCount(), 2);
    player.reset();
    shrine.reset();
    manager.shutdown();
    EXPECT_EQ(PhysicsManager::getWorld()->GetBodyCount(), 0);
}

TEST(PhysicsManager, DroppingTheWorldLetsEveryObjectGoOfItsBodyAtOnce)
{
    PhysicsManager manager;
    manager.init();
    auto player = makeBoxObject({"Player0", 0, 0, 32, 32, b2_dynamicBody});
    auto wall = makeBoxObject({"Wall", 0, 64, 400, 16, b2_staticBody, false, true});
    manager.update(1.0f / 60.0f);
    PhysicsManager::queueSetTransform(bodyOf(*player), {50, 50}, 0.0f);
    const b2World* runWorld = PhysicsManager::getWorld().get();

    manager.dropWorld();
    EXPECT_NE(PhysicsManager::getWorld().get(), runWorld);
    EXPECT_EQ(PhysicsManager::getWorld()->GetBodyCount(), 0);
    EXPECT_EQ(bodyOf(*player), nullptr);
    EXPECT_EQ(bodyOf(*wall), nullptr);
    EXPECT_TRUE(manager.getBodies().empty());
    EXPECT_EQ(manager.getStillBodyCount(), 0u);
    // The queued move named a body of the old world: it is gone with it.
    PhysicsManager::runQueuedActions();
    player.reset();
    wall.reset();
    manager.shutdown();
    EXPECT_EQ(PhysicsManager::getWorld()->GetBodyCount(), 0);
}

TEST(PhysicsManager, AWorldWithBodiesOfOthersIsNotDropped)
{
    auto before = makeBoxObject({"Before", 0, 0});
    PhysicsManager manager;
    manager.init();
    auto wall = makeBoxObject({"Wall", 0, 64, 400, 16, b2_staticBody, false, true});
    const b2World* world = PhysicsManager::getWorld().get();

    manager.dropWorld();
    EXPECT_EQ(PhysicsManager::getWorld().get(), world);
    EXPECT_NE(bodyOf(*wall), nullptr);
    EXPECT_EQ(manager.getStillBodyCount(), 1u);
    wall.reset();
    before.reset();
    manager.shutdown();
    EXPECT_EQ(PhysicsManager::getWorld()->GetBodyCount(), 0);
}

TEST(PhysicsManager, ShutdownTakesOutBodiesOfObjectsStillHeld)
{
    PhysicsManager manager;
    manager.init();
    auto leftover = makeBoxObject({"Leftover", 0, 0});

    manager.shutdown();

    EXPECT_EQ(PhysicsManager::getWorld()->GetBodyCount(), 0);
    EXPECT_EQ(bodyOf(*leftover), nullptr);
    leftover.reset();
    PhysicsManager::runQueuedActions();
    EXPECT_EQ(PhysicsManager::getWorld()->GetBodyCount(), 0);
}

TEST(PhysicsManager, MarkedObjectLeavesThePlayWithoutDisturbingTheOthers)
{
    PhysicsManager manager;
    manager.init();
    auto first = makeBoxObject({"First", 0, 0});
    auto marked = makeBoxObject({"Marked", 100, 0});
    auto third = makeBoxObject({"Third", 200, 0});
    auto player = makeBoxObject({"Player0", 100, 0, 32, 32, b2_dynamicBody});
    quagmoor_test::ContactLog log;
    log.watch(*player);
    marked->markForDelete();
    // Moved before the update, so the sync of this very update shows whether it reached the third object.
    bodyOf(*third)->SetTransform(b2Vec2(9.0f, 1.0f), 0.0f);

    manager.update(0.0f);

    // The player overlapped the marked object during that step, so the one contact of that step counts.
    EXPECT_EQ(log.calls.size(), 1u);
    EXPECT_FALSE(tracks(manager, *marked));
    EXPECT_TRUE(tracks(manager, *first));
    EXPECT_TRUE(tracks(manager, *third));
    EXPECT_EQ(bodyOf(*marked), nullptr);
    EXPECT_FLOAT_EQ(third->getPosition().x, 270.0f);
    EXPECT_FLOAT_EQ(third->getPosition().y, 30.0f);

    // The owner drops the object; its body must not be destroyed a second time.
    marked.reset();
    for (int frame = 0; frame < 3; ++frame)
        manager.update(1.0f / 60.0f);

    EXPECT_EQ(PhysicsManager::getWorld()->GetBodyCount(), 3);
    EXPECT_EQ(manager.getBodies().size(), 3u);
    EXPECT_EQ(log.calls.size(), 1u);
    player.reset();
    first.reset();
    third.reset();
    manager.shutdown();
    EXPECT_EQ(PhysicsManager::getWorld()->GetBodyCount(), 0);
}

TEST(PhysicsManager, ObjectDroppedBeforeTheNextStepNeverReportsAContact)
{
    PhysicsManager manager;
    manager.init();
    auto player = makeBoxObject({"Player0", 0, 0, 32, 32, b2_dynamicBody});
    auto dropped = makeBoxObject({"Enemy1", 16, 16, 32, 32, b2_dynamicBody});
    quagmoor_test::ContactLog log;
    log.watch(*player);

    // Released without the physics manager ever seeing a mark, as when its owner drops it first.
    dropped->markForDelete();
    dropped.reset();
    EXPECT_EQ(manager.getBodies().size(), 1u) << "the manager still points at a destroyed component";
    manager.update(1.0f / 60.0f);

    EXPECT_TRUE(log.calls.empty());
    EXPECT_EQ(manager.getBodies().size(), 1u);
    EXPECT_EQ(PhysicsManager::getWorld()->GetBodyCount(), 1);
    // The player was not pushed by a body that is no longer in play.
    EXPECT_FLOAT_EQ(player->getPosition().x, 0.0f);
    player.reset();
    manager.shutdown();
}

TEST(PhysicsManager, RigidBodyCreatedDuringAStepHasNoBodyAndIsDroppedQuietly)
{
    PhysicsManager manager;
    manager.init();
    auto player = makeBoxObject({"Player0", 0, 0, 32, 32, b2_dynamicBody});
    auto wall = makeBoxObject({"Wall", 16, 16});
    std::shared_ptr<RigidBodyComponent> lateBody;
    // The debug drawer reports its own font on first use; only the rigid body's line matters here.
    fyr_gd::DebugDraw::getInstance();
    quagmoor_test::StreamCapture err(sf::err());
    player->getComponent<fyr_gd::ColliderComponent>()->registerOnCollisionFunction(
        [&](fyr_gd::ColliderComponent& self, fyr_gd::ColliderComponent&)
        { lateBody = self.getGameObject().addComponent<RigidBodyComponent>(b2_staticBody); });

    manager.update(0.0f);

    ASSERT_NE(lateBody, nullptr);
    EXPECT_EQ(lateBody->getB2Body(), nullptr);
    EXPECT_EQ(err.text(), "Error creating rigidbody\n");
    EXPECT_EQ(manager.getBodies().size(), 2u);
    EXPECT_EQ(PhysicsManager::getWorld()->GetBodyCount(), 2);

    // The player's own body goes; nothing is queued for the missing one (a null destroy would crash).
    lateBody.reset();
    player.reset();
    PhysicsManager::runQueuedActions();
    EXPECT_EQ(PhysicsManager::getWorld()->GetBodyCount(), 1);
    wall.reset();
    manager.shutdown();
    EXPECT_EQ(PhysicsManager::getWorld()->GetBodyCount(), 0);
}

TEST(PhysicsManager, RigidBodyWithoutABodyDroppedInTheSameStepLeavesTheListAtOnce)
{
    PhysicsManager manager;
    manager.init();
    auto player = makeBoxObject({"Player0", 0, 0, 32, 32, b2_dynamicBody});
    auto wall = makeBoxObject({"Wall", 16, 16});
    fyr_gd::DebugDraw::getInstance();
    quagmoor_test::StreamCapture err(sf::err());
    const RigidBodyComponent* dropped = nullptr;
    bool trackedAfterDrop = true;
    player->getComponent<fyr_gd::ColliderComponent>()->registerOnCollisionFunction(
        [&](fyr_gd::ColliderComponent&, fyr_gd::ColliderComponent&)
        {
            // The world refuses the body while it steps; the object dies before the step is over.
            auto late = makeBoxObject({"Late", 0, 0});
            dropped = late->getComponent<RigidBodyComponent>().get();
            late.reset();
            trackedAfterDrop = tracksAddress(manager, dropped);
        });

    manager.update(0.0f);

    ASSERT_NE(dropped, nullptr);
    EXPECT_EQ(err.text(), "Error creating rigidbody\n");
    EXPECT_FALSE(trackedAfterDrop) << "the manager still points at a destroyed component";
    EXPECT_EQ(manager.getBodies().size(), 2u);
    player.reset();
    wall.reset();
    manager.shutdown();
    EXPECT_EQ(PhysicsManager::getWorld()->GetBodyCount(), 0);
}

TEST(PhysicsManager, DestroyedManagerLeavesNoSubscriptionBehind)
{
    {
        PhysicsManager manager;
        manager.init();
        EXPECT_EQ(EventBusTestAccess::linkedEntries(fyr_gd::RigidBodyCreateEvent::Type), 1u);
        EXPECT_EQ(EventBusTestAccess::linkedEntries(fyr_gd::RigidBodyDestroyEvent::Type), 1u);
    }
    EXPECT_EQ(EventBusTestAccess::linkedEntries(fyr_gd::RigidBodyCreateEvent::Type), 0u);
    EXPECT_EQ(EventBusTestAccess::linkedEntries(fyr_gd::RigidBodyDestroyEvent::Type), 0u);
    // Announces itself and leaves again with nobody left to hear it.
    auto orphan = makeBoxObject({"Orphan", 0, 0});
    orphan.reset();
    PhysicsManager::runQueuedActions();
    EXPECT_EQ(PhysicsManager::getWorld()->GetBodyCount(), 0);
}

TEST(PhysicsManager, ObjectMarkedDuringARunLeavesTheWorldWhileTheRestPlaysOn)
{
    fyr_gd::GameObjectManager objects;
    PhysicsManager physics;
    objects.init();
    physics.init();
    for (const char* id : {"Player0", "Enemy1", "Enemy2"})
    {
        auto object = makeBoxObject({id, 0, 0, 32, 32, b2_dynamicBody});
        fyr_gd::EventBus::getInstance().fireEvent(std::make_shared<fyr_gd::GameObjectCreateEvent>(object));
    }
    auto enemy2 = objects.getGameObject("Enemy2");
    bodyOf(*enemy2)->SetTransform(b2Vec2(10.0f, 0.0f), 0.0f);
    const float frame = 1.0f / 60.0f;
    objects.update(frame);
    physics.update(frame);

    objects.getGameObject("Enemy1")->markForDelete();
    // Moved while the marked object is dropped, so the sync of the same frame shows it was not skipped.
    bodyOf(*enemy2)->SetTransform(b2Vec2(5.0f, 0.0f), 0.0f);
    for (int i = 0; i < 3; ++i)
    {
        objects.update(frame);
        physics.update(frame);
        if (i == 0)
        {
            EXPECT_FLOAT_EQ(enemy2->getPosition().x, 150.0f);
        }
    }

    EXPECT_EQ(PhysicsManager::getWorld()->GetBodyCount(), 2);
    EXPECT_EQ(physics.getBodies().size(), 2u);
    enemy2.reset();
    objects.shutdown();
    physics.shutdown();
    EXPECT_EQ(PhysicsManager::getWorld()->GetBodyCount(), 0);
}

TEST(PhysicsManager, DriveIsHeldThroughEveryStepOfTheNextUpdateOnly)
{
    // Gravity shows what the steps add to a velocity: a driven body keeps only the last step's share.
    struct Case
    {
        float deltaTime;
        int steps;
    };
    const std::vector<Case> cases = {{1.0f / 30.0f, 4}, {1.0f / 60.0f, 2}, {1.0f / 144.0f, 1}};
    for (const Case& c : cases)
    {
        PhysicsManager manager;
        manager.init();
        auto object = makeBoxObject({"Player0", 0, 0, 32, 32, b2_dynamicBody});
        const float gravityPerStep = PhysicsManager::GRAVITY_Y * c.deltaTime / static_cast<float>(c.steps);

        object->getComponent<RigidBodyComponent>()->drive({30.0f, 0.0f}); // 1 m/s to the right
        manager.update(c.deltaTime);
        EXPECT_NEAR(bodyOf(*object)->GetLinearVelocity().x, 1.0f, 1e-6f) << c.steps << " steps";
        EXPECT_NEAR(bodyOf(*object)->GetLinearVelocity().y, gravityPerStep, 1e-7f) << c.steps << " steps";

        // Nothing drives it in the next frame: gravity adds up over all its steps.
        manager.update(c.deltaTime);
        EXPECT_NEAR(bodyOf(*object)->GetLinearVelocity().x, 1.0f, 1e-6f) << c.steps << " steps";
        EXPECT_NEAR(bodyOf(*object)->GetLinearVelocity().y, gravityPerStep * static_cast<float>(c.steps + 1),
                    1e-7f)
            << c.steps << " steps";
        object.reset();
        manager.shutdown();
    }
}

TEST(PhysicsManager, CollidersThatTouchAgainRightAfterPartingDoNotBeginAnew)
{
    // Steps of 1/120 s: MIN_SEPARATION_TIME (0.05 s) is six of them.
    struct Case
    {
        int stepsApart;
        std::size_t begun;
    };
    const std::vector<Case> cases = {{1, 1u}, {5, 1u}, {7, 2u}, {60, 2u}};
    for (const Case& c : cases)
    {
        PhysicsManager manager;
        manager.init();
        auto wall = makeBoxObject({"Wall", 0, 0, 32, 32, b2_staticBody});
        auto knight = makeBoxObject({"Enemy1", 16, 0, 32, 32, b2_dynamicBody});
        quagmoor_test::ContactLog log;
        log.watch(*wall);
        const auto step = [&manager] { manager.update(PhysicsManager::MAX_STEP_TIME); };

        step();
        ASSERT_EQ(log.calls.size(), 1u);
        // Far off, the contact ends in the next step; then back onto the wall.
        bodyOf(*knight)->SetTransform(fyr_gd::toMeters({200.0f, 0.0f}), 0.0f);
        for (int i = 0; i < c.stepsApart; ++i)
            step();
        bodyOf(*knight)->SetTransform(fyr_gd::toMeters({16.0f, 0.0f}), 0.0f);
        step();

        EXPECT_EQ(log.calls.size(), c.begun) << "apart for " << c.stepsApart << " steps";
        wall.reset();
        knight.reset();
        manager.shutdown();
    }
}

namespace
{

/// Every contact of a run in call order, and where each object ended.
struct CrowdRun
{
    std::vector<std::pair<std::string, std::string>> contacts;
    std::vector<sf::Vector2f> ends;
};

/// A run of its own: knights on a ring around a player above a wall walk at the player for a second.
CrowdRun playCrowd(int knights)
{
    PhysicsManager manager;
    manager.init();
    std::vector<std::shared_ptr<fyr_gd::GameObject>> objects{
        makeBoxObject({"Player0", 300, 300, 32, 32, b2_dynamicBody}),
        makeBoxObject({"Wall", 200, 360, 240, 16})};
    for (int i = 0; i < knights; ++i)
    {
        const float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(knights);
        objects.push_back(makeBoxObject({"Enemy" + std::to_string(i + 1), 300 + 120 * std::cos(angle),
                                         300 + 120 * std::sin(angle), 32, 32, b2_dynamicBody}));
    }
    quagmoor_test::ContactLog log;
    for (const auto& object : objects)
        log.watch(*object);
    for (int frame = 0; frame < 60; ++frame)
    {
        const sf::Vector2f player = objects[0]->getPosition();
        for (std::size_t i = 2; i < objects.size(); ++i)
        {
            const sf::Vector2f toPlayer = player - objects[i]->getPosition();
            const float length = std::hypot(toPlayer.x, toPlayer.y);
            if (length > 0.0f)
                objects[i]->getComponent<RigidBodyComponent>()->drive(toPlayer * (200.0f / length));
        }
        manager.update(1.0f / 60.0f);
    }
    CrowdRun run{log.calls, {}};
    for (const auto& object : objects)
        run.ends.push_back(object->getPosition());
    objects.clear();
    manager.shutdown();
    return run;
}

} // namespace

TEST(PhysicsManager, ACrowdPlaysTheSameAfterOtherRunsOfTheProcess)
{
    const CrowdRun first = playCrowd(6);
    ASSERT_FALSE(first.contacts.empty()) << "the knights reach the player";
    // Other runs leave the world's bodies and contacts behind in other numbers and orders.
    playCrowd(11);
    playCrowd(3);
    const CrowdRun again = playCrowd(6);
    EXPECT_EQ(again.contacts, first.contacts);
    ASSERT_EQ(again.ends.size(), first.ends.size());
    for (std::size_t i = 0; i < first.ends.size(); ++i)
        EXPECT_EQ(again.ends[i], first.ends[i]) << "object " << i;
}
