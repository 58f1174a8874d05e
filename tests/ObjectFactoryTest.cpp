/*
 * Exercises loadObjectLayers and createGameObject, which turn a Tiled map's object layers into
 * game objects. Built objects reach the rest of the game only as GameObjectCreateEvents on the
 * EventBus singleton. The fixture writes a 128 x 48 sprite sheet, subscribes to those events in
 * SetUp and stores each announced object in m_built, so tests read results in announcement order.
 * Tests feed single objects through readObjectLayer or whole maps through readMap, capture sf::err
 * to compare diagnostics word for word, and check components by their order and by Box2D body
 * values. Powerup objects go to the PowerUpManager singleton as templates and are never announced.
 */
#include "level/ObjectFactory.h"

#include "gameplay/AIMovementComponent.h"
#include "gameplay/HealthComponent.h"
#include "gameplay/PlayerMoveComponent.h"
#include "gameplay/PointsComponent.h"
#include "gameplay/PowerUpManager.h"
#include "input/InputManager.h"
#include "level/ObjectProperties.h"
#include "level/TileMapLoader.h"
#include "level/Tileson.h"
#include "objects/EventBus.h"
#include "objects/Events.h"
#include "objects/GameObject.h"
#include "physics/ColliderComponent.h"
#include "physics/PhysicsManager.h"
#include "physics/PhysicsUnits.h"
#include "physics/RigidBodyComponent.h"
#include "rendering/SpriteAnimationComponent.h"
#include "rendering/SpriteManager.h"
#include "rendering/SpriteRenderComponent.h"
#include "support/MapText.h"
#include "support/SpriteSheet.h"
#include "support/StreamCapture.h"
#include "support/TestWorkspace.h"

#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/System/Err.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace fyr_gd;

namespace
{

using ComponentCheck = std::function<bool(const std::shared_ptr<IComponent>&)>;

// Builds a predicate that is true when a component's dynamic type is T or derives from it;
// dynamic_pointer_cast yields an empty pointer otherwise.
template <typename T> ComponentCheck is()
{
    return [](const std::shared_ptr<IComponent>& component)
    { return static_cast<bool>(std::dynamic_pointer_cast<T>(component)); };
}

/// Runs the object pass over a map and keeps every object it announces, in announcement order.
class ObjectFactory : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each test starts with a fresh hero.png in the work folder, 128 x 48 pixels, which the
        // sheet checks below divide into frames.
        quagmoor_test::writeSpriteSheet("hero.png", 128, 48);
        // The listener captures this, so it must be removed in TearDown; the EventBus is a
        // singleton and would otherwise call into a destroyed fixture.
        m_listener = EventBus::getInstance().addListener(
            GameObjectCreateEvent::Type, [this](auto event)
            { m_built.push_back(std::static_pointer_cast<GameObjectCreateEvent>(event)->getData()); });
    }
    void TearDown() override
    {
        EventBus::getInstance().removeListener(m_listener);
        m_built.clear();
        // Runs whatever physics actions the built objects queued, so none carries over into the
        // next test.
        PhysicsManager::runQueuedActions();
    }

    // Textures named in the map are looked up relative to workDir, where SetUp wrote hero.png.
    void load(std::unique_ptr<tson::Map> map) { loadObjectLayers(map, quagmoor_test::workDir(), m_sprites); }
    void loadObjects(const std::string& objectsJson) { load(quagmoor_test::readObjectLayer(objectsJson)); }

    void expectComponents(const GameObject& object, const std::vector<ComponentCheck>& checks)
    {
        const auto& components = object.getComponents();
        // An ASSERT inside a void helper returns only from the helper. The calling test goes on,
        // but it is already marked failed.
        ASSERT_EQ(components.size(), checks.size()) << object.getId();
        // Components are compared by position, so the checks also fix the order in which the
        // factory adds them.
        for (std::size_t i = 0; i < checks.size(); ++i)
            EXPECT_TRUE(checks[i](components[i])) << object.getId() << " component " << i;
    }

    // m_window is declared before m_sprites so it is constructed first; SpriteManager is given it
    // at construction.
    sf::RenderWindow m_window;
    SpriteManager m_sprites{m_window};
    ListenerId m_listener = 0;
    std::vector<std::shared_ptr<GameObject>> m_built;
};

// The player fixture: a 4 x 1 sheet, a 0.25 s frame time, player index 0 and a Mass property,
// reused by several tests.
const char* PLAYER = R"({"name": "Player0", "type": "Sprite", "x": 100, "y": 200, "width": 32, "height": 32,
    "properties": [{"name": "Texture", "type": "string", "value": "hero.png"},
                   {"name": "Columns", "type": "int", "value": 4}, {"name": "Rows", "type": "int", "value": 1},
                   {"name": "AnimationSpeed", "type": "float", "value": 0.25},
                   {"name": "InputPlayerIdx", "type": "int", "value": 0},
                   {"name": "Mass", "type": "float", "value": 80.0}]})";

} // namespace

TEST_F(ObjectFactory, ThePlayerGetsAnimationBodyColliderMovementHealthAndPoints)
{
    loadObjects(PLAYER);
    ASSERT_EQ(m_built.size(), 1u);
    GameObject& player = *m_built[0];
    EXPECT_EQ(player.getId(), "Player0");
    EXPECT_EQ(player.getPosition(), sf::Vector2f(100.0f, 200.0f));
    expectComponents(player,
                     {is<SpriteAnimationComponent>(), is<RigidBodyComponent>(), is<ColliderComponent>(),
                      is<PlayerMoveComponent>(), is<HealthComponent>(), is<PointsComponent>()});

    b2Body* body = player.getComponent<RigidBodyComponent>()->getB2Body();
    EXPECT_EQ(body->GetType(), b2_dynamicBody);
    EXPECT_TRUE(body->IsFixedRotation());
    // The body sits at the object's top-left divided by 30: 100 / 30 = 3.333 and 200 / 30 = 6.667.
    EXPECT_FLOAT_EQ(body->GetPosition().x, 3.3333335f);
    EXPECT_FLOAT_EQ(body->GetPosition().y, 6.666667f);
    EXPECT_FLOAT_EQ(body->GetFixtureList()->GetDensity(), 1.0f);
    EXPECT_FALSE(body->GetFixtureList()->IsSensor());
    // A 32 x 32 pixel box is 32 / 30 metres on each side; at density 1 its mass is that side
    // squared, about 1.138.
    EXPECT_NEAR(body->GetMass(), (32.0f / 30.0f) * (32.0f / 30.0f), 1e-5f); // "Mass" is not used
    EXPECT_EQ(player.getComponent<HealthComponent>()->m_health, 100);
    EXPECT_EQ(player.getComponent<PointsComponent>()->m_points, 0);

    // 4 columns and 1 row of a 128 x 48 sheet, stepping after more than 0.25 s.
    auto animation = player.getComponent<SpriteAnimationComponent>();
    // 128 / 4 columns gives 32-pixel-wide frames, and 48 / 1 row keeps the full height.
    EXPECT_EQ(animation->getTextureRect(), sf::IntRect(0, 0, 32, 48));
    animation->update(0.2f);
    EXPECT_EQ(animation->getTextureRect().left, 0);
    animation->update(0.1f);
    // 0.2 s stays below 0.25, but 0.2 + 0.1 = 0.3 exceeds it, so the animation steps one frame to
    // left = 32.
    EXPECT_EQ(animation->getTextureRect().left, 32);
}

TEST_F(ObjectFactory, SpritesGetWhatTheirPropertiesAskFor)
{
    struct Case
    {
        std::string properties;
        std::vector<ComponentCheck> components;
    };
    const std::string texture = R"({"name": "Texture", "type": "string", "value": "hero.png"})";
    const std::string enemy = R"({"name": "InputEnemyIdx", "type": "int", "value": 1})";
    const std::string player = R"({"name": "InputPlayerIdx", "type": "int", "value": 0})";
    // The cases show each property adds its own components independently. The texture adds
    // animation first, the enemy index adds AI movement, and the player index adds movement,
    // health and points, with body and collider always present.
    const std::vector<Case> cases = {
        {texture + "," + enemy,
         {is<SpriteAnimationComponent>(), is<RigidBodyComponent>(), is<ColliderComponent>(),
          is<AIMovementComponent>()}},
        {"", {is<RigidBodyComponent>(), is<ColliderComponent>()}},
        {player,
         {is<RigidBodyComponent>(), is<ColliderComponent>(), is<PlayerMoveComponent>(), is<HealthComponent>(),
          is<PointsComponent>()}},
        {player + "," + enemy + "," + texture,
         {is<SpriteAnimationComponent>(), is<RigidBodyComponent>(), is<ColliderComponent>(),
          is<AIMovementComponent>(), is<PlayerMoveComponent>(), is<HealthComponent>(),
          is<PointsComponent>()}},
    };
    for (const Case& c : cases)
    {
        // m_built is emptied for each case because the listener keeps appending across loads
        // within one test.
        m_built.clear();
        loadObjects(R"({"name": "Knight", "type": "Sprite", "x": 0, "y": 0, "width": 32, "height": 32,
                        "properties": [)" +
                    c.properties + "]}");
        ASSERT_EQ(m_built.size(), 1u);
        expectComponents(*m_built[0], c.components);
    }
}

TEST_F(ObjectFactory, TheEnemyIndexReachesTheMovement)
{
    loadObjects(R"({"name": "Enemy2", "type": "Sprite", "x": 0, "y": 0, "width": 32, "height": 32,
                    "properties": [{"name": "InputEnemyIdx", "type": "int", "value": 7}]})");
    ASSERT_EQ(m_built.size(), 1u);
    EXPECT_EQ(m_built[0]->getComponent<AIMovementComponent>()->getEnemyIndex(), 7);
}

TEST_F(ObjectFactory, AColliderNamedTriggerBecomesAWallAndASeparateSensorWithASprite)
{
    quagmoor_test::StreamCapture err(sf::err());
    loadObjects(R"({"name": "Trigger", "type": "Collider", "x": 60, "y": 90, "width": 64, "height": 16,
                    "properties": [{"name": "Texture", "type": "string", "value": "hero.png"},
                                   {"name": "TextureRectTop", "type": "int", "value": 8}]})");
    // The one Trigger object is announced twice: first as a solid wall, then as a sensor carrying
    // the sprite.
    ASSERT_EQ(m_built.size(), 2u);
    const GameObject& wall = *m_built[0];
    const GameObject& trigger = *m_built[1];
    EXPECT_EQ(wall.getId(), "Trigger");
    EXPECT_EQ(trigger.getId(), "Trigger");
    expectComponents(wall, {is<RigidBodyComponent>(), is<ColliderComponent>()});
    expectComponents(trigger,
                     {is<SpriteRenderComponent>(), is<RigidBodyComponent>(), is<ColliderComponent>()});

    const b2Body* wallBody = wall.getComponent<RigidBodyComponent>()->getB2Body();
    EXPECT_EQ(wallBody->GetType(), b2_staticBody);
    EXPECT_FALSE(wallBody->GetFixtureList()->IsSensor());
    // The wall is static with density 0, while the trigger below keeps the same static type but is
    // a sensor.
    EXPECT_FLOAT_EQ(wallBody->GetFixtureList()->GetDensity(), 0.0f);
    const b2Body* triggerBody = trigger.getComponent<RigidBodyComponent>()->getB2Body();
    EXPECT_EQ(triggerBody->GetType(), b2_staticBody);
    EXPECT_TRUE(triggerBody->GetFixtureList()->IsSensor());
    // The trigger body stands at the top-left divided by 30: 60 / 30 = 2 and 90 / 30 = 3.
    EXPECT_FLOAT_EQ(triggerBody->GetPosition().x, 2.0f);
    EXPECT_FLOAT_EQ(triggerBody->GetPosition().y, 3.0f);
    EXPECT_EQ(trigger.getComponent<SpriteRenderComponent>()->getSprite().getTextureRect(),
              sf::IntRect(0, 8, 64, 16));
    EXPECT_EQ(err.text(), "");
}

TEST_F(ObjectFactory, ATriggerWithoutTextureIsReportedAndStillBuilt)
{
    quagmoor_test::StreamCapture err(sf::err());
    // The name Trigger alone brings the texture path into play. With no Texture property the path
    // is empty, which the first expected line shows as "from :".
    loadObjects(R"({"name": "Trigger", "type": "", "x": 0, "y": 0, "width": 32, "height": 32})");
    ASSERT_EQ(m_built.size(), 1u);
    // After SFML's own line about the image.
    const std::string expected = "Could not load texture from : there is no such file\nCould not initialize "
                                 "component of object Trigger\n"
                                 "Could not initialize go Trigger in TileMap \n";
    const std::string text = err.text();
    // This guard keeps substr from being called with a start beyond a shorter capture.
    ASSERT_GE(text.size(), expected.size());
    EXPECT_EQ(text.substr(text.size() - expected.size()), expected);
}

TEST_F(ObjectFactory, ObjectsAreBuiltLayerByLayerInFileOrderAndOthersAreSkipped)
{
    quagmoor_test::StreamCapture err(sf::err());
    load(quagmoor_test::readMap(R"([
        {"name": "Floor", "type": "tilelayer", "width": 1, "height": 1, "data": [0]},
        {"name": "Objects", "type": "objectgroup", "objects": [
            {"name": "WallB", "type": "Collider", "x": 0, "y": 0, "width": 8, "height": 8},
            {"name": "Sign", "type": "Decoration", "x": 0, "y": 0, "width": 8, "height": 8},
            {"name": "WallA", "type": "Collider", "x": 40, "y": 0, "width": 8, "height": 8},
            {"name": "Lower", "type": "sprite", "x": 0, "y": 0, "width": 8, "height": 8}]},
        {"name": "Top", "type": "objectgroup", "objects": [
            {"name": "Enemy1", "type": "Sprite", "x": 80, "y": 0, "width": 8, "height": 8}]}])"));
    std::vector<std::string> ids;
    for (const auto& object : m_built)
        ids.push_back(object->getId());
    // Only exact "Collider" and "Sprite" objects are built. The tile layer, the Decoration object
    // and the lower-case "sprite" object are skipped, and order follows layers, then objects
    // within each layer.
    EXPECT_EQ(ids, (std::vector<std::string>{"WallB", "WallA", "Enemy1"}));
    // A type of the game's in other letter case is the one skipped object the designer hears of.
    EXPECT_EQ(err.text(), "Object \"Lower\" (ID 0) has the type \"sprite\", which the game does not know and "
                          "ignores: types are case-sensitive, did you mean \"Sprite\"?\n");
}

TEST_F(ObjectFactory, PropertiesOfTheWrongTypeAreIgnoredWithALine)
{
    quagmoor_test::StreamCapture err(sf::err());
    loadObjects(R"({"name": "Odd", "type": "Sprite", "x": 0, "y": 0, "width": 32, "height": 48,
        "properties": [{"name": "Texture", "type": "string", "value": "hero.png"},
                       {"name": "Columns", "type": "string", "value": "4"},
                       {"name": "Rows", "type": "int", "value": 0},
                       {"name": "AnimationSpeed", "type": "int", "value": 1},
                       {"name": "InputPlayerIdx", "type": "float", "value": 0.0}]})");
    ASSERT_EQ(m_built.size(), 1u);
    const GameObject& odd = *m_built[0];
    // Not the player; a sheet of 1 x 1 frames animated at the default speed.
    expectComponents(odd,
                     {is<SpriteAnimationComponent>(), is<RigidBodyComponent>(), is<ColliderComponent>()});
    auto animation = odd.getComponent<SpriteAnimationComponent>();
    // The string Columns is ignored and the Rows value of 0 is replaced by 1, so the single frame
    // is the whole 128 x 48 sheet.
    EXPECT_EQ(animation->getTextureRect(), sf::IntRect(0, 0, 128, 48));
    // Each bad property gets exactly one line, in the order the properties appear.
    EXPECT_EQ(err.text(), "Ignoring property \"Columns\" of object \"Odd\": it must be of type int\n"
                          "Property \"Rows\" of object \"Odd\" is 0; using 1\n"
                          "Ignoring property \"AnimationSpeed\" of object \"Odd\": it must be of type float\n"
                          "Ignoring property \"InputPlayerIdx\" of object \"Odd\": it must be of type int\n");
}

TEST_F(ObjectFactory, ASpriteWithoutAnimationSpeedStepsEveryTenthOfASecond)
{
    loadObjects(R"({"name": "Enemy1", "type": "Sprite", "x": 0, "y": 0, "width": 32, "height": 48,
        "properties": [{"name": "Texture", "type": "string", "value": "hero.png"},
                       {"name": "Columns", "type": "int", "value": 4}]})");
    ASSERT_EQ(m_built.size(), 1u);
    auto animation = m_built[0]->getComponent<SpriteAnimationComponent>();
    animation->update(0.09f);
    EXPECT_EQ(animation->getTextureRect().left, 0);
    animation->update(0.02f);
    // With no AnimationSpeed, 0.09 s does not step the frame, but 0.09 + 0.02 = 0.11 s passes the
    // 0.1 s default.
    EXPECT_EQ(animation->getTextureRect().left, 32);
}

TEST_F(ObjectFactory, PowerupObjectsBecomeTemplatesAndNothingElse)
{
    // The template list belongs to a singleton that keeps entries from earlier tests, so new
    // entries are counted from this size.
    const std::size_t before = PowerUpManager::getInstance().getTemplates().size();
    loadObjects(R"({"name": "Health", "type": "Powerup", "x": 5, "y": 6, "width": 16, "height": 16},
                   {"name": "Speed", "type": "Powerup", "x": 5, "y": 6, "width": 16, "height": 16})");
    EXPECT_TRUE(m_built.empty());
    const auto& templates = PowerUpManager::getInstance().getTemplates();
    ASSERT_EQ(templates.size(), before + 2);
    EXPECT_EQ(templates[before].name, "Health");
    EXPECT_EQ(templates[before + 1].name, "Speed");
    // The template keeps the object's 16-pixel width.
    EXPECT_EQ(templates[before + 1].object.getSize().x, 16);
}

TEST_F(ObjectFactory, CreateGameObjectReturnsNothingButAnnouncesWhatItBuilt)
{
    auto map = quagmoor_test::readObjectLayer(R"({"name": "Wall", "type": "Collider", "x": 0, "y": 0,
                                                 "width": 8, "height": 8})");
    const tson::Layer& layer = map->getLayers()[0];
    // The return value is always null here; the object is only observable through the create event
    // it announced.
    EXPECT_EQ(createGameObject(layer.getObjects()[0], layer, quagmoor_test::workDir(), m_sprites), nullptr);
    ASSERT_EQ(m_built.size(), 1u);
    EXPECT_EQ(m_built[0]->getId(), "Wall");
}

TEST_F(ObjectFactory, TheGamesMapBuildsThePlayerTheEnemiesAndThePowerUpsWithoutAComplaint)
{
    // The game's real map is read relative to the working folder, from ../assets.
    const std::filesystem::path resourceFolder = std::filesystem::path("..") / "assets";
    auto map = tson::Tileson{}.parse(resourceFolder / "map2.0.tmj");
    ASSERT_EQ(map->getStatus(), tson::ParseStatus::OK) << map->getStatusMessage();
    quagmoor_test::StreamCapture err(sf::err());
    loadObjectLayers(map, resourceFolder, m_sprites);

    int players = 0;
    int enemies = 0;
    for (const auto& object : m_built)
    {
        players += object->getComponent<PlayerMoveComponent>() ? 1 : 0;
        enemies += object->getComponent<AIMovementComponent>() ? 1 : 0;
    }
    EXPECT_EQ(players, 1);
    EXPECT_GE(enemies, 1);
    auto player =
        std::find_if(m_built.begin(), m_built.end(), [](auto& o) { return o->getId() == "Player0"; });
    ASSERT_NE(player, m_built.end());
    EXPECT_TRUE((*player)->getComponent<HealthComponent>());

    PowerUpManager& powerUps = PowerUpManager::getInstance();
    ASSERT_FALSE(powerUps.getTemplates().empty());
    powerUps.m_spawnMin = {50, 50};
    // Power-ups spawn inside the map's pixel area with a 50-pixel margin on each side: tiles times
    // tile size, minus 50.
    powerUps.m_spawnMax = {map->getSize().x * map->getTileSize().x - 50,
                           map->getSize().y * map->getTileSize().y - 50};
    for (int i = 0; i < powerUps.m_powerUpCount; ++i)
        powerUps.spawnPowerUp();
    // The test expects fifteen power-ups after the loop spawns m_powerUpCount of them.
    EXPECT_EQ(powerUps.m_powerUps.size(), 15u);
    EXPECT_EQ(err.text(), ""); // every texture of the map loaded
    // The spawned power-ups live in the singleton, so they are cleared to keep them out of later
    // tests.
    powerUps.m_powerUps.clear();
}

TEST_F(ObjectFactory, ASpriteWithoutAreaGetsABoxOfAtLeastOnePixelInsteadOfStoppingTheGame)
{
    struct Case
    {
        std::string size;
        float halfWidth;
        float halfHeight;
    };
    // A point object, a flat one and a thin one, as Tiled writes them.
    const std::vector<Case> cases = {
        {R"("width": 0, "height": 0, "point": true)", 0.5f, 0.5f},
        {R"("width": 32, "height": 0)", 16.0f, 0.5f},
        {R"("width": 0, "height": 48)", 0.5f, 24.0f},
    };
    for (const Case& c : cases)
    {
        m_built.clear();
        quagmoor_test::StreamCapture err(sf::err());
        loadObjects(R"({"name": "Player0", "type": "Sprite", "x": 90, "y": 60, )" + c.size + R"(,
            "properties": [{"name": "InputPlayerIdx", "type": "int", "value": 0}]})");
        ASSERT_EQ(m_built.size(), 1u) << c.size;
        EXPECT_EQ(err.text(), "Object \"Player0\" has no area; its box is at least 1 x 1 pixels\n") << c.size;
        const b2Body* body = m_built[0]->getComponent<RigidBodyComponent>()->getB2Body();
        const auto* box = static_cast<const b2PolygonShape*>(body->GetFixtureList()->GetShape());
        // The box's centroid lies at half its size from the body's origin, which shows the box is
        // laid out from the top-left corner.
        EXPECT_FLOAT_EQ(box->m_centroid.x, c.halfWidth * METERS_PER_PIXEL) << c.size;
        EXPECT_FLOAT_EQ(box->m_centroid.y, c.halfHeight * METERS_PER_PIXEL) << c.size;
        EXPECT_GT(body->GetMass(), 0.0f) << c.size;
        // The body stays at x = 90 / 30 = 3 whatever the box size.
        EXPECT_FLOAT_EQ(body->GetPosition().x, 3.0f) << c.size;
        EXPECT_TRUE(m_built[0]->getComponent<PlayerMoveComponent>()) << c.size;
    }
}

TEST_F(ObjectFactory, APlayerIndexWithoutKeyBindingsMovesNothingButTheObjectStillHasHealthAndPoints)
{
    // Every value lies outside 0 to PLAYER_COUNT - 1: one below, one at the bound, and 7.
    for (int index : {-1, PLAYER_COUNT, 7})
    {
        m_built.clear();
        quagmoor_test::StreamCapture err(sf::err());
        loadObjects(R"({"name": "Player0", "type": "Sprite", "x": 0, "y": 0, "width": 32, "height": 32,
            "properties": [{"name": "InputPlayerIdx", "type": "int", "value": )" +
                    std::to_string(index) + "}]}");
        ASSERT_EQ(m_built.size(), 1u);
        EXPECT_EQ(err.text(),
                  "Ignoring property \"InputPlayerIdx\" of object \"Player0\": " + std::to_string(index) +
                      " is not a player index from 0 to " + std::to_string(PLAYER_COUNT - 1) + "\n");
        // Without a valid index, no movement component is added, but health and points still are.
        expectComponents(*m_built[0], {is<RigidBodyComponent>(), is<ColliderComponent>(),
                                       is<HealthComponent>(), is<PointsComponent>()});
        const auto health = m_built[0]->getComponent<HealthComponent>();
        const auto points = m_built[0]->getComponent<PointsComponent>();
        ASSERT_TRUE(health && points) << "the object is the player all the same";
        EXPECT_EQ(health->m_health, 100);
        EXPECT_EQ(points->m_points, 0);
    }
}

TEST_F(ObjectFactory, AnObjectStandsWhereTiledShowsItInsideOffsetLayersAndGroups)
{
    // Tiled adds the offsets of an object's layer and of every group around it to its position.
    load(quagmoor_test::readMap(R"([
        {"name": "Outer", "type": "group", "offsetx": 100, "offsety": 50, "layers": [
            {"name": "Walls", "type": "objectgroup", "offsetx": 10, "offsety": 0, "objects": [
                {"name": "Wall", "type": "Collider", "x": 64, "y": 64, "width": 8, "height": 8}]}]},
        {"name": "Plain", "type": "objectgroup", "offsetx": -4.5, "offsety": 2, "objects": [
            {"name": "Knight", "type": "Sprite", "x": 20, "y": 30, "width": 8, "height": 8}]}])"));
    ASSERT_EQ(m_built.size(), 2u);
    // The wall adds the layer and group offsets: 64 + 10 + 100 = 174 and 64 + 0 + 50 = 114.
    EXPECT_EQ(m_built[0]->getPosition(), sf::Vector2f(174.f, 114.f));
    EXPECT_EQ(m_built[1]->getPosition(), sf::Vector2f(15.f, 32.f));
}

TEST_F(ObjectFactory, ANameTheGameFindsObjectsByIsReportedOnceWhenRepeated)
{
    quagmoor_test::StreamCapture err(sf::err());
    std::string objects = std::string(PLAYER) + ", " + PLAYER;
    // Repeated Player0 and Enemy3 names are reported, once per name with the count. Enemy11, empty
    // names and rock are not.
    for (const char* name : {"Enemy3", "Enemy3", "Enemy3", "Enemy11", "Enemy11", "", "", "rock", "rock"})
        objects += std::string(R"(, {"name": ")") + name +
                   R"(", "type": "Collider", "x": 0, "y": 0, "width": 8, "height": 8})";
    loadObjects(objects);
    // Unnamed walls, rocks and knights the run does not steer may share names freely.
    EXPECT_EQ(err.text(), "2 objects are named \"Player0\"; the game uses only the last of them in the map\n"
                          "3 objects are named \"Enemy3\"; the game uses only the last of them in the map\n");
}

TEST_F(ObjectFactory, ATextureMissingBesideTheMapIsTakenFromTheGamesAssets)
{
    // The working folder's ../assets holds the game's sheets; a designer's map elsewhere may name them.
    const std::filesystem::path designerFolder = quagmoor_test::workDir() / "designer";
    // A designer folder separate from the work folder stands in for a map stored outside the game.
    std::filesystem::create_directories(designerFolder);
    quagmoor_test::writeSpriteSheet("designer/own.png", 64, 16);
    struct Case
    {
        const char* texture;
        std::filesystem::path expected;
    };
    const Case cases[] = {
        {"own.png", designerFolder / "own.png"},                         // beside the map wins
        {"Sprites/knight.png", resourceFolder() / "Sprites/knight.png"}, // only the game has it
        {"nowhere.png", designerFolder / "nowhere.png"},                 // the error names the map's folder
    };
    for (const Case& c : cases)
    {
        auto map = quagmoor_test::readObjectLayer(
            std::string(R"({"name": "a", "type": "Sprite", "x": 0, "y": 0, "width": 8, "height": 8,
                "properties": [{"name": "Texture", "type": "string", "value": ")") +
            c.texture + R"("}]})");
        const ObjectProperties properties(map->getLayers()[0].getObjects()[0]);
        // getTextureFile prefers a file beside the map and falls back to the game's resource
        // folder. If neither has it, the result still names the map's folder.
        EXPECT_EQ(properties.getTextureFile(designerFolder), c.expected.generic_string()) << c.texture;
    }
}

TEST_F(ObjectFactory, ObjectsTheRunWouldIgnoreAreNamedWithTheReason)
{
    struct Case
    {
        const char* object;
        /// The line reported, or "" for an object the game uses as it is.
        std::string said;
    };
    const std::string knight = R"(, "type": "Sprite", "x": 0, "y": 0, "width": 8, "height": 8,
        "properties": [{"name": "InputEnemyIdx", "type": "int", "value": 0}]})";
    const Case cases[] = {
        {R"({"id": 4, "name": "Enemy3")", ""},
        {R"({"id": 5, "name": "Enemy10")", ""},
        {R"({"id": 6, "name": "Knight")",
         "Object \"Knight\" (ID 6) has \"InputEnemyIdx\" but is not steered: the run moves only the knights "
         "named \"Enemy1\" to \"Enemy10\"; rename it to one of those not yet taken\n"},
        {R"({"id": 7, "name": "Enemy11")",
         "Object \"Enemy11\" (ID 7) has \"InputEnemyIdx\" but is not steered"},
        {R"({"id": 8, "name": "enemy2")", "Object \"enemy2\" (ID 8) is not found by the game: names are "
                                          "case-sensitive, did you mean \"Enemy2\"?\n"},
        {R"({"id": 9, "name": "Wall", "type": "collider", "x": 0, "y": 0, "width": 8, "height": 8})",
         "Object \"Wall\" (ID 9) has the type \"collider\", which the game does not know and ignores: types "
         "are "
         "case-sensitive, did you mean \"Collider\"?\n"},
        {R"({"id": 10, "name": "Wall", "type": "Collider", "x": 0, "y": 0, "width": 8, "height": 8})", ""},
        {R"({"id": 11, "name": "Tree", "type": "scenery", "x": 0, "y": 0, "width": 8, "height": 8})", ""},
    };
    for (const Case& c : cases)
    {
        // Entries that are already whole objects end with '}'. The rest are names that get the
        // enemy-indexed knight's remaining fields appended.
        const std::string object = std::string(c.object).back() == '}' ? c.object : c.object + knight;
        quagmoor_test::StreamCapture err(sf::err());
        loadObjects(object);
        if (c.said.empty())
            EXPECT_EQ(err.text(), "") << object;
        else
            EXPECT_NE(err.text().find(c.said), std::string::npos) << object << "\n" << err.text();
        // Calling TearDown then SetUp between cases resets the listener, m_built and queued
        // physics actions. The framework's own TearDown still pairs with the final SetUp.
        TearDown();
        SetUp();
    }
}
