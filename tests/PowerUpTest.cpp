/*
 * Exercises the PowerUpManager singleton from end to end. Templates are registered from a Tiled
 * object layer, and spawnPowerUp turns one of them into a GameObject kept in m_powerUps. A
 * beginning contact with the player then applies that kind's effect and moves the power-up
 * elsewhere in the spawn area. The manager is a singleton, so its power-up list, spawn area and
 * spawn counter carry over from one test to the next. For that reason the fixture resets the area
 * in SetUp, and in TearDown it empties the list and then runs any queued physics actions.
 */
#include "gameplay/HealthComponent.h"
#include "gameplay/HealthPowerUpComponent.h"
#include "gameplay/PointsComponent.h"
#include "gameplay/PowerUpManager.h"
#include "gameplay/SpeedPowerUpComponent.h"
#include "objects/GameObject.h"
#include "objects/GameObjectManager.h"
#include "physics/ColliderComponent.h"
#include "physics/PhysicsManager.h"
#include "physics/PhysicsUnits.h"
#include "rendering/SpriteRenderComponent.h"
#include "support/MapText.h"
#include "support/PhysicsObjects.h"
#include "support/SpriteSheet.h"
#include "support/StreamCapture.h"
#include "support/TestWorkspace.h"

#include <SFML/Graphics/RenderWindow.hpp>
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <set>
#include <string>
#include <vector>

using namespace fyr_gd;
using quagmoor_test::bodyOf;

namespace
{

/// Registers the "Powerup" objects of objectsJson as templates, as the object factory does.
void registerTemplates(sf::RenderWindow& window, const std::string& objectsJson)
{
    // The objects string is wrapped into one object layer, and only that first layer's objects are
    // registered, in the order given.
    auto map = quagmoor_test::readObjectLayer(objectsJson);
    for (const tson::Object& object : map->getLayers().at(0).getObjects())
    {
        // Each object becomes one template; the fixture writes pickup.png before any test runs, so
        // the template's Texture property can load.
        PowerUpManager::getInstance().registerTemplate(object, "Objects", quagmoor_test::workDir(), window);
    }
}

std::string powerUpJson(const std::string& name)
{
    // One 16 by 24 object whose texture rectangle starts 16 pixels in; joining several with ","
    // registers more than one template at once.
    return R"({"name": ")" + name + R"(", "type": "Powerup", "x": 0, "y": 0, "width": 16, "height": 24,
               "properties": [{"name": "Texture", "type": "string", "value": "pickup.png"},
                              {"name": "TextureRectLeft", "type": "int", "value": 16}]})";
}

void setSpawnArea(sf::Vector2i min, sf::Vector2i max)
{
    // The singleton keeps these values between tests, so every test that narrows the area relies
    // on SetUp to put it back.
    PowerUpManager::getInstance().m_spawnMin = min;
    PowerUpManager::getInstance().m_spawnMax = max;
}

std::shared_ptr<GameObject> spawnOne()
{
    PowerUpManager& manager = PowerUpManager::getInstance();
    manager.spawnPowerUp();
    // spawnPowerUp appends, so the newest power-up is the last one; call this only after a
    // template is registered, since without one nothing is appended.
    return manager.m_powerUps.back();
}

std::shared_ptr<GameObject> makePlayer(const std::string& id, int health, int points)
{
    // The id alone decides whether a contact counts as a pick-up: in these tests only "Player0"
    // does, whatever components the object has.
    quagmoor_test::BoxDef box;
    box.id = id;
    box.type = b2_dynamicBody;
    auto player = quagmoor_test::makeBoxObject(box);
    player->addComponent<HealthComponent>(health);
    player->addComponent<PointsComponent>(points);
    return player;
}

/// The pick-up as the physics manager starts it: the power-up's side of a beginning contact.
void touch(GameObject& powerUp, GameObject& other)
{
    // Calls the collider's handler directly, without a world step, so the effect shows at once;
    // both objects need a ColliderComponent.
    powerUp.getComponent<ColliderComponent>()->onCollision(*other.getComponent<ColliderComponent>());
}

class PowerUps : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // 64 by 24 pixels, wide enough for the 16 by 24 rectangle that starts at 16.
        quagmoor_test::writeSpriteSheet("pickup.png", 64, 24);
        // 50 pixels in from each edge of a 1280 by 960 area.
        setSpawnArea({50, 50}, {1230, 910});
    }
    void TearDown() override
    {
        // Empties the list first and then runs whatever the pick-ups queued, so nothing queued in
        // one test is left to run in the next.
        PowerUpManager::getInstance().m_powerUps.clear();
        PhysicsManager::runQueuedActions();
    }

    // Only handed to registerTemplate; it is never opened.
    sf::RenderWindow m_window;
};

} // namespace

TEST_F(PowerUps, IdsCountOnAcrossRunsAndTheKindFollowsTheTemplateName)
{
    registerTemplates(m_window, powerUpJson("Health") + "," + powerUpJson("Speed"));
    PowerUpManager& manager = PowerUpManager::getInstance();
    GameObjectManager objects;
    objects.init();
    // The counter keeps counting across tests, so ids are checked relative to its value at this
    // point.
    const int first = manager.getSpawnCounter();
    for (int run = 0; run < 2; ++run)
    {
        // Spawns m_powerUpCount per run; the size check below expects that to be 15.
        for (int i = 0; i < manager.m_powerUpCount; ++i)
            manager.spawnPowerUp();
        ASSERT_EQ(manager.m_powerUps.size(), 15u);
        for (int i = 0; i < 15; ++i)
        {
            const GameObject& powerUp = *manager.m_powerUps[static_cast<std::size_t>(i)];
            // Ids are the template name followed by the running counter: with first at 4, the
            // third power-up of the second run is number 4 + 15 + 2 = 21.
            const std::string number = std::to_string(first + 15 * run + i);
            const bool isHealth = powerUp.getId() == "Health" + number;
            EXPECT_TRUE(isHealth || powerUp.getId() == "Speed" + number) << powerUp.getId();
            // The effect component follows the chosen template's name: a Health template gets a
            // HealthPowerUpComponent and a Speed template a SpeedPowerUpComponent, never both.
            EXPECT_EQ(static_cast<bool>(powerUp.getComponent<HealthPowerUpComponent>()), isHealth);
            EXPECT_EQ(static_cast<bool>(powerUp.getComponent<SpeedPowerUpComponent>()), !isHealth);
            // Spawning registers the object with the GameObjectManager under its id.
            EXPECT_EQ(objects.getGameObject(powerUp.getId()).get(), &powerUp); // announced
        }
        // The end of a run, as the gameplay state does it.
        for (const auto& powerUp : manager.m_powerUps)
            powerUp->setActive(false);
        // Clearing the list and restarting the object manager leaves the spawn counter alone,
        // which the second run's numbers check.
        manager.m_powerUps.clear();
        objects.shutdown();
        objects.init();
    }
    objects.shutdown();
}

TEST_F(PowerUps, ComponentsComeInOrderWithTheTemplatesBoxAndTexture)
{
    registerTemplates(m_window, powerUpJson("Health"));
    auto powerUp = spawnOne();
    const auto& components = powerUp->getComponents();
    // The order is rigid body, power-up effect, collider, sprite.
    ASSERT_EQ(components.size(), 4u);
    EXPECT_TRUE(std::dynamic_pointer_cast<RigidBodyComponent>(components[0]));
    EXPECT_TRUE(std::dynamic_pointer_cast<HealthPowerUpComponent>(components[1]));
    EXPECT_TRUE(std::dynamic_pointer_cast<ColliderComponent>(components[2]));
    auto sprite = std::dynamic_pointer_cast<SpriteRenderComponent>(components[3]);
    ASSERT_TRUE(sprite);
    // Left 16 comes from the template and top 0 is fixed, while the size comes from the object's
    // 16 by 24.
    EXPECT_EQ(sprite->getSprite().getTextureRect(), sf::IntRect(16, 0, 16, 24));
    EXPECT_NE(sprite->getSprite().getTexture(), nullptr); // init loaded the template's "Texture"

    b2Body* body = bodyOf(*powerUp);
    // A static sensor of density 0 reports contacts but never pushes the player.
    EXPECT_EQ(body->GetType(), b2_staticBody);
    const b2Fixture* fixture = body->GetFixtureList();
    ASSERT_NE(fixture, nullptr);
    EXPECT_TRUE(fixture->IsSensor());
    EXPECT_FLOAT_EQ(fixture->GetDensity(), 0.0f);
    const auto* box = static_cast<const b2PolygonShape*>(fixture->GetShape());
    // The box spans 0 to 16 pixels from the body, so its centroid sits at 8 pixels, converted to
    // metres.
    EXPECT_FLOAT_EQ(box->m_centroid.x, 16 * METERS_PER_PIXEL * 0.5f);
    EXPECT_FLOAT_EQ(box->m_centroid.y, 24 * METERS_PER_PIXEL * 0.5f);
}

TEST_F(PowerUps, SpawnsInsideTheAreaOfAFortyByThirtyMapWithTheBodyThere)
{
    registerTemplates(m_window, powerUpJson("Speed"));
    std::set<std::pair<float, float>> places;
    for (int i = 0; i < 200; ++i)
    {
        auto powerUp = spawnOne();
        const sf::Vector2f position = powerUp->getPosition();
        EXPECT_GE(position.x, 50.0f);
        EXPECT_LE(position.x, 1230.0f);
        EXPECT_GE(position.y, 50.0f);
        EXPECT_LE(position.y, 910.0f);
        // Spawn positions are whole pixels, so truncating x gives x back.
        EXPECT_EQ(position.x, static_cast<float>(static_cast<int>(position.x))); // whole pixels
        const b2Vec2 body = bodyOf(*powerUp)->GetPosition();
        // The body is placed at the pixel position converted to metres.
        EXPECT_FLOAT_EQ(body.x, position.x * METERS_PER_PIXEL);
        EXPECT_FLOAT_EQ(body.y, position.y * METERS_PER_PIXEL);
        places.insert({position.x, position.y});
    }
    // 200 draws from 1181 by 861 possible places rarely repeat, so 150 or fewer distinct places
    // would mean the position is hardly random.
    EXPECT_GT(places.size(), 150u); // scattered, not one place
}

TEST_F(PowerUps, AnEmptySpawnRangeUsesItsLowerBound)
{
    registerTemplates(m_window, powerUpJson("Speed"));
    // A min.x of 50 above a max.x of 40 leaves no x range, and y has a single value, so each spawn
    // lands at (50, 50).
    setSpawnArea({50, 50}, {40, 50});
    for (int i = 0; i < 20; ++i)
    {
        EXPECT_EQ(spawnOne()->getPosition(), sf::Vector2f(50.0f, 50.0f));
    }
}

TEST_F(PowerUps, WithoutTemplatesNothingIsSpawned)
{
    PowerUpManager& manager = PowerUpManager::getInstance();
    ASSERT_TRUE(manager.getTemplates().empty());
    // With no template, spawnPowerUp appends nothing and the counter stays at 0, so the counter
    // moves only on a real spawn.
    manager.spawnPowerUp();
    EXPECT_TRUE(manager.m_powerUps.empty());
    EXPECT_EQ(manager.getSpawnCounter(), 0);
}

TEST_F(PowerUps, HealthHealsByTenUpToTwoHundred)
{
    registerTemplates(m_window, powerUpJson("Health"));
    struct Case
    {
        int before;
        int after;
    };
    // Health adds 10 and caps at 200: 100 gives 110, 195 gives 200 rather than 205, 200 stays at
    // 200, and -5 still gains the full 10.
    for (const Case& c : std::vector<Case>{{100, 110}, {195, 200}, {200, 200}, {-5, 5}})
    {
        auto powerUp = spawnOne();
        // Each case gets a fresh power-up and player, so one case's pick-up cannot affect the
        // next.
        auto player = makePlayer("Player0", c.before, 0);
        touch(*powerUp, *player);
        EXPECT_EQ(player->getComponent<HealthComponent>()->m_health, c.after) << "from " << c.before;
        EXPECT_EQ(player->getComponent<PointsComponent>()->m_points, 0);
    }
}

TEST_F(PowerUps, SpeedGivesTenPointsAndNoSpeed)
{
    registerTemplates(m_window, powerUpJson("Speed"));
    auto powerUp = spawnOne();
    auto player = makePlayer("Player0", 100, 7);
    // The velocity is set first to show that the speed power-up leaves it untouched.
    bodyOf(*player)->SetLinearVelocity({3.0f, -2.0f});
    touch(*powerUp, *player);
    // 7 + 10 = 17: the speed kind only adds points.
    EXPECT_EQ(player->getComponent<PointsComponent>()->m_points, 17);
    EXPECT_EQ(player->getComponent<HealthComponent>()->m_health, 100);
    EXPECT_EQ(bodyOf(*player)->GetLinearVelocity(), b2Vec2(3.0f, -2.0f));
}

TEST_F(PowerUps, OnlyThePlayerPicksUpAndOthersNeitherUseNorMoveIt)
{
    registerTemplates(m_window, powerUpJson("Health") + "," + powerUpJson("Speed"));
    // The id must be exactly "Player0", so another number, another letter case or another name is
    // not the player.
    for (const std::string id : {"Enemy1", "Player1", "player0", "Wall"})
    {
        auto powerUp = spawnOne();
        const sf::Vector2f place = powerUp->getPosition();
        auto other = makePlayer(id, 100, 0);
        touch(*powerUp, *other);
        // Runs anything the contact queued, so a queued move would show in the checks below.
        PhysicsManager::runQueuedActions();
        EXPECT_EQ(powerUp->getPosition(), place) << id;
        EXPECT_FLOAT_EQ(bodyOf(*powerUp)->GetPosition().x, place.x * METERS_PER_PIXEL) << id;
        EXPECT_EQ(other->getComponent<HealthComponent>()->m_health, 100) << id;
        EXPECT_EQ(other->getComponent<PointsComponent>()->m_points, 0) << id;
    }
}

TEST_F(PowerUps, APickUpMovesThePowerUpAtOnceAndItsBodyRightAfterTheWorldStep)
{
    registerTemplates(m_window, powerUpJson("Health"));
    // A real physics world is set up so the pick-up comes from a world step rather than from
    // touch.
    PhysicsManager physics;
    physics.init();
    // The first spawn lands at (0, 0), on top of the player box; the area is then pinned to (600,
    // 450) so the place the power-up moves to after the pick-up is known.
    setSpawnArea({0, 0}, {0, 0});
    auto powerUp = spawnOne();
    auto player = makePlayer("Player0", 100, 0); // overlaps the power-up at (0, 0)
    setSpawnArea({600, 450}, {600, 450});

    // One step begins the contact: health goes from 100 to 110 and the power-up moves.
    physics.update(1.0f / 60.0f);

    EXPECT_EQ(player->getComponent<HealthComponent>()->m_health, 110);
    // The pose copy after the step brings the object back from metres: the same place up to rounding.
    EXPECT_FLOAT_EQ(powerUp->getPosition().x, 600.0f);
    EXPECT_FLOAT_EQ(powerUp->getPosition().y, 450.0f);
    // 600 and 450 pixels become 20 and 15 metres, so the conversion here is 30 pixels to the
    // metre.
    EXPECT_FLOAT_EQ(bodyOf(*powerUp)->GetPosition().x, 20.0f);
    EXPECT_FLOAT_EQ(bodyOf(*powerUp)->GetPosition().y, 15.0f);

    // Every holder of the objects is released before the world shuts down.
    player.reset();
    powerUp.reset();
    PowerUpManager::getInstance().m_powerUps.clear();
    physics.shutdown();
}

TEST_F(PowerUps, AreFreedWhenTheRunDropsThem)
{
    registerTemplates(m_window, powerUpJson("Speed"));
    // The temporary returned by spawnOne dies at once, leaving m_powerUps as the only owner.
    std::weak_ptr<GameObject> watched = spawnOne();
    std::weak_ptr<ColliderComponent> collider = watched.lock()->getComponent<ColliderComponent>();
    PowerUpManager::getInstance().m_powerUps.clear();
    EXPECT_TRUE(watched.expired());
    // The collider goes with its object.
    EXPECT_TRUE(collider.expired());
}

TEST_F(PowerUps, HealthWithoutAHealthComponentOnlyComplains)
{
    registerTemplates(m_window, powerUpJson("Health"));
    auto powerUp = spawnOne();
    quagmoor_test::BoxDef box;
    box.id = "Player0";
    box.type = b2_dynamicBody;
    auto player = quagmoor_test::makeBoxObject(box);
    quagmoor_test::StreamCapture cerr(std::cerr);
    // A Health pick-up by a player without a HealthComponent writes exactly this one line to
    // std::cerr.
    touch(*powerUp, *player);
    EXPECT_EQ(cerr.text(), "HealthComponent not found for player\n");
}

TEST_F(PowerUps, ATemplateOfAnotherNameAppliesNothingButStillJumps)
{
    registerTemplates(m_window, powerUpJson("Shield"));
    setSpawnArea({100, 100}, {100, 100});
    auto powerUp = spawnOne();
    // The id starts with the template name, but no effect component is added for an unknown name.
    EXPECT_EQ(powerUp->getId().rfind("Shield", 0), 0u);
    EXPECT_FALSE(powerUp->getComponent<IPowerUpComponent>());
    auto player = makePlayer("Player0", 100, 0);
    setSpawnArea({300, 200}, {300, 200});
    touch(*powerUp, *player);
    EXPECT_EQ(player->getComponent<HealthComponent>()->m_health, 100);
    EXPECT_EQ(player->getComponent<PointsComponent>()->m_points, 0);
    // Even with no effect, the pick-up moves the power-up to the pinned spawn place.
    EXPECT_EQ(powerUp->getPosition(), sf::Vector2f(300.0f, 200.0f));
}

TEST_F(PowerUps, WithoutTheSoundFilesPickUpsAndHitsStillCountAndOnlySpeedComplains)
{
    registerTemplates(m_window, powerUpJson("Speed") + "," + powerUpJson("Health"));
    std::shared_ptr<GameObject> speed;
    std::shared_ptr<GameObject> health;
    // Each spawn picks a template at random, so spawning goes on until each kind has come up at
    // least once.
    while (!speed || !health)
    {
        auto powerUp = spawnOne();
        (powerUp->getComponent<SpeedPowerUpComponent>() ? speed : health) = powerUp;
    }
    auto player = makePlayer("Player0", 100, 0);
    auto enemy = makePlayer("Enemy1", 100, 0);

    // From here "../assets" names a folder that does not exist.
    const std::filesystem::path elsewhere = quagmoor_test::workDir() / "elsewhere";
    std::filesystem::create_directory(elsewhere);
    // Moves the working directory so that the relative sound paths fail to load.
    std::filesystem::current_path(elsewhere);
    quagmoor_test::StreamCapture cerr(std::cerr);

    touch(*speed, *player);
    EXPECT_EQ(player->getComponent<PointsComponent>()->m_points, 10);
    // The speed pick-up still adds its 10 points and reports the missing music once.
    EXPECT_EQ(cerr.text(), "Failed to load music file\n");
    cerr.clear();
    touch(*health, *player);
    EXPECT_EQ(player->getComponent<HealthComponent>()->m_health, 110);
    // The player meeting an enemy costs 25 health, taking it from 110 to 85, and writes nothing
    // about sound.
    touch(*player, *enemy);
    EXPECT_EQ(player->getComponent<HealthComponent>()->m_health, 85);
    EXPECT_EQ(cerr.text(), "");

    // The working directory is shared by later tests, so it is put back.
    std::filesystem::current_path(quagmoor_test::workDir());
}
