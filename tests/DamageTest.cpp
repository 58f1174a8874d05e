/*
 * Tests how an enemy contact costs the player health: 25 per hit, with the player deactivated once
 * health is at or below zero, and the hit sound played. Most tests call onCollision directly
 * through touch, with no PhysicsManager. The last two tests step a real world to check that a
 * lasting overlap costs health only once, and that a walking knight still reaches a player at
 * rest. The player and the other objects are boxes from makeBoxObject, with health and points
 * added to the player.
 */
#include "gameplay/AIMovementComponent.h"
#include "gameplay/HealthComponent.h"
#include "gameplay/PointsComponent.h"
#include "objects/GameObject.h"
#include "physics/ColliderComponent.h"
#include "physics/PhysicsManager.h"
#include "support/PhysicsObjects.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace fyr_gd;
using quagmoor_test::bodyOf;
using quagmoor_test::BoxDef;
using quagmoor_test::makeBoxObject;

namespace
{

std::shared_ptr<GameObject> makePlayer(int health)
{
    BoxDef box;
    box.id = "Player0";
    box.type = b2_dynamicBody;
    auto player = makeBoxObject(box);
    player->addComponent<HealthComponent>(health);
    player->addComponent<PointsComponent>(0);
    return player;
}

std::shared_ptr<GameObject> makeOther(const std::string& id, b2BodyType type = b2_dynamicBody,
                                      bool isSensor = false)
{
    BoxDef box;
    box.id = id;
    // Placed at x 200, away from the player at the origin, so only touch brings the two together.
    box.x = 200;
    box.type = type;
    box.isSensor = isSensor;
    return makeBoxObject(box);
}

/// What the physics manager does for one side of a contact that begins.
void touch(GameObject& self, GameObject& other)
{
    self.getComponent<ColliderComponent>()->onCollision(*other.getComponent<ColliderComponent>());
}

int healthOf(const GameObject& object)
{
    // Read straight from the field, so values below zero show as they are.
    return object.getComponent<HealthComponent>()->m_health;
}

} // namespace

TEST(Damage, FourEnemyContactsTakeThePlayerFrom100ToZeroAndDeactivateIt)
{
    auto player = makePlayer(100);
    auto enemy = makeOther("Enemy1");
    struct Step
    {
        int health;
        bool active;
    };
    // Each touch takes 25: 100 → 75 → 50 → 25, and the touch that reaches 0 deactivates the
    // player.
    const std::vector<Step> steps = {{75, true}, {50, true}, {25, true}, {0, false}};
    for (const Step& step : steps)
    {
        touch(*player, *enemy);
        EXPECT_EQ(healthOf(*player), step.health);
        EXPECT_EQ(player->isActive(), step.active);
    }
}

TEST(Damage, HealthGoesBelowZeroAndAHitAtOrBelowZeroDeactivates)
{
    auto player = makePlayer(35);
    auto enemy = makeOther("Enemy3");
    touch(*player, *enemy);
    EXPECT_EQ(healthOf(*player), 10);
    EXPECT_TRUE(player->isActive());
    touch(*player, *enemy);
    // Health is not clamped, so 10 − 25 = −15, and the hit that leaves it at or below zero
    // deactivates the player.
    EXPECT_EQ(healthOf(*player), -15);
    EXPECT_FALSE(player->isActive());
}

TEST(Damage, OnlyIdsContainingEnemyHurt)
{
    struct Case
    {
        std::string otherId;
        b2BodyType type;
        bool isSensor;
        int healthAfter;
    };
    // The id must contain Enemy, with exactly that letter case, anywhere in it; the body type and
    // the sensor flag play no part.
    const std::vector<Case> cases = {
        {"Enemy1", b2_dynamicBody, false, 75},  {"Enemy", b2_dynamicBody, false, 75},
        {"XEnemyY", b2_dynamicBody, false, 75}, {"BigEnemy", b2_staticBody, false, 75},
        {"enemy1", b2_dynamicBody, false, 100}, {"ENEMY", b2_dynamicBody, false, 100},
        {"Wall", b2_staticBody, false, 100},    {"Trigger", b2_staticBody, true, 100},
        {"Health0", b2_staticBody, true, 100},  {"Speed7", b2_staticBody, true, 100},
        {"", b2_staticBody, false, 100},
    };
    for (const Case& c : cases)
    {
        auto player = makePlayer(100);
        auto other = makeOther(c.otherId, c.type, c.isSensor);
        touch(*player, *other);
        EXPECT_EQ(healthOf(*player), c.healthAfter) << "touching \"" << c.otherId << "\"";
        EXPECT_TRUE(player->isActive());
    }
}

TEST(Damage, TheEnemySideOfAContactAndContactsBetweenEnemiesChangeNothing)
{
    auto player = makePlayer(100);
    auto enemy = makeOther("Enemy1");
    auto otherEnemy = makeOther("Enemy2");

    touch(*enemy, *player);
    touch(*enemy, *otherEnemy);
    touch(*otherEnemy, *enemy);

    EXPECT_EQ(healthOf(*player), 100);
    EXPECT_TRUE(player->isActive());
    EXPECT_TRUE(enemy->isActive());
    EXPECT_TRUE(otherEnemy->isActive());
}

TEST(Damage, ATouchingEnemyCostsHealthOnceWhenTheContactBeginsInTheWorldStep)
{
    PhysicsManager physics;
    physics.init();
    auto player = makePlayer(100);
    BoxDef box;
    box.id = "Enemy1";
    box.x = 16; // overlaps the player from the first step on and stays
    box.type = b2_staticBody;
    auto enemy = makeBoxObject(box);

    for (int frame = 0; frame < 5; ++frame)
    {
        physics.update(1.0f / 60.0f);
    }
    // Five steps give only one hit of 25, because the contact begins once and then persists.
    EXPECT_EQ(healthOf(*player), 75);
    EXPECT_TRUE(player->isActive());
    // The objects are released first, so neither outlives the manager's shutdown.
    player.reset();
    enemy.reset();
    physics.shutdown();
}

TEST(Damage, AHitPlaysTheHitSoundInTheHealthsSoundPlayer)
{
    auto player = makePlayer(100);
    auto enemy = makeOther("Enemy1");
    HealthComponent& health = *player->getComponent<HealthComponent>();
    // The path is relative to the working directory. Loading a different sound first proves that
    // the hit replaces it.
    ASSERT_TRUE(health.m_sound.openFromFile("../assets/Musik/Pickup.ogg")); // a pick-up sound playing
    health.m_sound.play();
    sf::Music hit;
    ASSERT_TRUE(hit.openFromFile(HealthComponent::HIT_SOUND_FILE));
    ASSERT_NE(health.m_sound.getDuration(), hit.getDuration()); // the two sounds can be told apart

    touch(*player, *enemy);
    EXPECT_EQ(health.m_sound.getStatus(), sf::SoundSource::Playing);
    // The player's sound player now plays a sound as long as the hit sound, so the hit sound was
    // loaded into it and started.
    EXPECT_EQ(health.m_sound.getDuration(), hit.getDuration());
}

TEST(Damage, AKnightThatWalksIntoAPlayerStandingStillHurtsIt)
{
    // Both bodies keep still for long enough that Box2D would let them sleep: a knight is placed, never
    // pushed, and a player with no key held has its velocity set to zero every frame.
    PhysicsManager physics;
    physics.init();
    auto player = makePlayer(100);
    BoxDef box;
    box.id = "Enemy1";
    box.x = 400;
    box.type = b2_dynamicBody;
    auto knight = makeBoxObject(box);
    auto move = knight->addComponent<AIMovementComponent>(*knight->getComponent<RigidBodyComponent>(), 1);
    ASSERT_TRUE(knight->init());
    // The knight heads for where the player stands, 400 pixels to its left.
    move->m_target = player->getPosition();

    constexpr float FRAME_TIME = 1.0f / 60.0f;
    // The loop stops at the first hit, or after six seconds' worth of frames.
    for (int frame = 0; frame < 60 * 6 && healthOf(*player) == 100; ++frame)
    {
        // The player's velocity is zeroed every frame, as for a player with no key held; the
        // knight moves first, then the world steps.
        bodyOf(*player)->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
        knight->update(FRAME_TIME);
        physics.update(FRAME_TIME);
    }
    // Exactly one hit of 25 is expected once the knight reaches the resting player.
    EXPECT_EQ(healthOf(*player), 75) << "the knight ended at x " << knight->getPosition().x;
    player.reset();
    knight.reset();
    physics.shutdown();
}
