// Every object of a map hand-drawn in Tiled stays in the level, whatever its name: Tiled names new objects
// "" and lets names repeat.
#include "level/ObjectFactory.h"
#include "objects/EventBus.h"
#include "objects/GameObjectManager.h"
#include "physics/PhysicsManager.h"
#include "physics/PhysicsUnits.h"
#include "rendering/SpriteManager.h"
#include "support/MapText.h"
#include "support/PhysicsObjects.h"
#include "support/RecordingComponent.h"
#include "support/SpriteSheet.h"
#include "support/TestWorkspace.h"

#include <SFML/Graphics/RenderWindow.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace fyr_gd;
using quagmoor_test::bodyOf;

namespace
{

// One wall of the map: its Tiled name, which may be empty or repeated, and its left edge in
// pixels.
struct Wall
{
    const char* name;
    int x;
};

/// Walls 32 x 64 pixels at y 320, far enough apart that the player meets one at a time.
const std::vector<Wall> WALLS{{"", 160},     {"", 320},     {"", 480},
                              {"rock", 640}, {"rock", 800}, {"Trigger", 960}};
constexpr int WALL_Y = 320;
// The player's width and height in pixels, used to place it and to find its right edge.
constexpr int PLAYER_SIZE = 32;

// Builds the map's objects as JSON text joined by commas: the player at x 40, y 336, then one 32 x
// 64 Collider per wall. Its y 336 puts the player's 32 pixels inside each wall's span from 320 to
// 384, so it runs into every wall.
std::string wallsJson()
{
    std::string objects =
        R"({"name": "Player0", "type": "Sprite", "x": 40, "y": 336, "width": 32, "height": 32,
            "properties": [{"name": "InputPlayerIdx", "type": "int", "value": 0}]})";
    for (const Wall& wall : WALLS)
        objects += std::string(R"(, {"name": ")") + wall.name + R"(", "type": "Collider", "x": )" +
                   std::to_string(wall.x) + R"(, "y": )" + std::to_string(WALL_Y) +
                   R"(, "width": 32, "height": 64,
                      "properties": [{"name": "Texture", "type": "string", "value": "hero.png"}]})";
    return objects;
}

/// A level started from a map: the managers of a run, and the object pass over the map.
class MapObjectsKept : public ::testing::Test
{
protected:
    // The sprite sheet each wall's Texture property names is written, and the managers are
    // started, before the object pass that builds from it.
    void SetUp() override
    {
        quagmoor_test::writeSpriteSheet("hero.png", 32, 64);
        m_objects.init();
        m_physics.init();
        m_sprites.init();
        auto map = quagmoor_test::readObjectLayer(wallsJson());
        loadObjectLayers(map, quagmoor_test::workDir(), m_sprites);
    }
    // Shuts the managers down, then runs any physics actions still queued, so none carries into
    // the next test.
    void TearDown() override
    {
        m_objects.shutdown();
        m_physics.shutdown();
        m_sprites.shutdown();
        PhysicsManager::runQueuedActions();
    }

    // Declared before m_sprites, which is built from it; members start in declaration order, so
    // this window already exists when m_sprites takes it.
    sf::RenderWindow m_window;
    GameObjectManager m_objects;
    PhysicsManager m_physics;
    SpriteManager m_sprites{m_window};
};

TEST_F(MapObjectsKept, ThePlayerIsStoppedByEveryWallWhateverItsNameAndTheTriggerStillReportsItsContact)
{
    // The player, six walls and the trigger's own sensor body.
    EXPECT_EQ(PhysicsManager::getWorld()->GetBodyCount(), 8);
    const std::shared_ptr<GameObject> player = m_objects.getGameObject("Player0");
    const std::shared_ptr<GameObject> trigger = m_objects.getGameObject("Trigger");
    ASSERT_TRUE(player && trigger);
    quagmoor_test::ContactLog contacts;
    // Only the trigger's contacts are logged; the checks at the end expect one entry for it.
    contacts.watch(*trigger);

    for (const Wall& wall : WALLS)
    {
        SCOPED_TRACE(std::string("wall \"") + wall.name + "\" at x " + std::to_string(wall.x));
        b2Body* body = bodyOf(*player);
        // Three player widths left of the wall: the wall at 160 starts the player at 64, with 64
        // pixels of gap before its right edge meets the wall.
        const float startX = static_cast<float>(wall.x - 3 * PLAYER_SIZE);
        // The body works in metres, so the pixel position is scaled by METERS_PER_PIXEL.
        body->SetTransform(b2Vec2(startX * METERS_PER_PIXEL, 336.0f * METERS_PER_PIXEL), 0.0f);
        // 90 frames of 1/60 s make 1.5 s; the velocity is set again each frame, so the player
        // keeps pushing even after a contact stops it.
        for (int frame = 0; frame < 90; ++frame)
        {
            body->SetLinearVelocity(b2Vec2(6.0f, 0.0f));
            m_physics.update(1.0f / 60.0f);
        }
        // 6 m/s for 1.5 s would carry the player 270 pixels on, through the wall and past it.
        const float right = player->getPosition().x + PLAYER_SIZE;
        // The right edge must end within 2 pixels short of the wall and 1 pixel into it: for the
        // wall at 160, right must be above 158 and at most 161.
        EXPECT_GT(right, static_cast<float>(wall.x) - 2.0f);
        EXPECT_LE(right, static_cast<float>(wall.x) + 1.0f);
    }
    const std::vector<std::pair<std::string, std::string>> expected{{"Trigger", "Player0"}};
    // The trigger is the only wall watched; one entry, the trigger with the player, shows its
    // contact is reported once even though it also stops the player.
    EXPECT_EQ(contacts.calls, expected);
}

// Objects of a hidden or fully transparent layer and of nested groups are built too, in the order
// they appear in the file, depth first.
TEST(MapObjectsOfGroupsAndHiddenLayers, AreBuiltLikeAnyOtherInFileOrder)
{
    sf::RenderWindow window;
    SpriteManager sprites(window);
    std::vector<std::string> built;
    // Records the id of each object announced as created; the lambda holds a reference to the
    // local vector.
    const ListenerId listener = EventBus::getInstance().addListener(
        GameObjectCreateEvent::Type, [&built](std::shared_ptr<IEvent> event)
        { built.push_back(static_cast<GameObjectCreateEvent&>(*event).getData()->getId()); });
    auto map = quagmoor_test::readMap(R"([
        {"name": "Objects", "type": "objectgroup", "visible": false, "opacity": 0, "objects": [
            {"name": "hidden wall", "type": "Collider", "x": 0, "y": 0, "width": 32, "height": 32}]},
        {"name": "Level", "type": "group", "visible": false, "layers": [
            {"name": "GameObjects", "type": "objectgroup", "objects": [
                {"name": "Player0", "type": "Sprite", "x": 64, "y": 0, "width": 32, "height": 32}]},
            {"name": "Inner", "type": "group", "layers": [
                {"name": "Objects", "type": "objectgroup", "objects": [
                    {"name": "inner wall", "type": "Collider", "x": 128, "y": 0, "width": 32, "height": 32}]}]}]},
        {"name": "Top", "type": "objectgroup", "objects": [
            {"name": "last wall", "type": "Collider", "x": 192, "y": 0, "width": 32, "height": 32}]}
    ])");
    loadObjectLayers(map, quagmoor_test::workDir(), sprites);
    // Removed before the vector goes out of scope, so later events cannot reach a dangling
    // reference.
    EventBus::getInstance().removeListener(listener);
    PhysicsManager::runQueuedActions();
    // The hidden layer comes first, then the group's layer, then the inner group's, then the top
    // layer: file order, depth first.
    EXPECT_EQ(built, (std::vector<std::string>{"hidden wall", "Player0", "inner wall", "last wall"}));
}

/// An object under id with a recording component, and that component.
std::pair<std::shared_ptr<GameObject>, quagmoor_test::RecordingComponent*>
recordedObject(const std::string& id, std::vector<std::string>& log, const std::string& label)
{
    // The returned component pointer is not owning; it stays usable only while something keeps the
    // object alive.
    auto object = GameObject::create(id);
    auto component = object->addComponent<quagmoor_test::RecordingComponent>(log, label);
    return {object, component.get()};
}

TEST(GameObjectManagerLevelObjects, SameIdMapObjectsAreAllUpdatedAndTheLatestIsFoundWhileGameObjectsReplace)
{
    GameObjectManager manager;
    manager.init();
    std::vector<std::string> log;
    std::vector<quagmoor_test::RecordingComponent*> walls;
    for (const char* label : {"wall a", "wall b", "wall c"})
    {
        // All three walls carry the empty id Tiled gives new objects.
        auto [object, component] = recordedObject("", log, label);
        walls.push_back(component);
        // The walls join through the event bus rather than addGameObject, as map objects do; the
        // manager hears the event because init was called.
        EventBus::getInstance().fireEvent(
            std::make_shared<GameObjectCreateEvent>(object, SameIdObject::JoinsTheLevel));
    }
    // Game objects go through addGameObject; the second with id "Health1" replaces the first.
    manager.addGameObject(recordedObject("Health1", log, "old power-up").first);
    manager.addGameObject(recordedObject("Health1", log, "new power-up").first);
    // A game object of the same id replaces the earlier one, which is released at once.
    EXPECT_EQ(log, (std::vector<std::string>{"old power-up.destroyed"}));

    // One update reaches all three same-id walls once each and the replacing power-up once.
    manager.update(0.1f);
    for (const auto* wall : walls)
        EXPECT_EQ(wall->updateCount(), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "new power-up.update"), 1);

    // The last one announced answers to the id; marking it removes just that one.
    const std::shared_ptr<GameObject> found = manager.getGameObject("");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->getComponent<quagmoor_test::RecordingComponent>().get(), walls[2]);
    // Marking removes only walls[2]; over the next two updates walls 0 and 1 go from 1 to 3 while
    // walls[2] stays at 1, so it is dropped before it is updated again.
    found->markForDelete();
    manager.update(0.1f);
    manager.update(0.1f);
    EXPECT_EQ(walls[0]->updateCount(), 3);
    EXPECT_EQ(walls[1]->updateCount(), 3);
    EXPECT_EQ(walls[2]->updateCount(), 1);
    // Shutdown destroys each remaining wall exactly once.
    manager.shutdown();
    EXPECT_EQ(std::count(log.begin(), log.end(), "wall a.destroyed"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "wall b.destroyed"), 1);
}

TEST(GameObjectManagerLevelObjects, AGameObjectTakingALevelObjectsIdLeavesItInTheLevel)
{
    GameObjectManager manager;
    manager.init();
    std::vector<std::string> log;
    auto [wall, wallComponent] = recordedObject("Health3", log, "wall");
    EventBus::getInstance().fireEvent(
        std::make_shared<GameObjectCreateEvent>(wall, SameIdObject::JoinsTheLevel));
    // A weak pointer watches the wall once the test's own reference is dropped, so only the
    // manager can keep it alive.
    const std::weak_ptr<GameObject> watched = wall;
    wall.reset();
    // The power-ups the game makes itself, one taking the wall's name and then replaced in turn.
    manager.addGameObject(recordedObject("Health3", log, "power-up").first);
    manager.addGameObject(recordedObject("Health3", log, "next power-up").first);
    EXPECT_EQ(log, (std::vector<std::string>{"power-up.destroyed"})) << "only the game's own object goes";
    // Still alive, so the manager keeps the wall although a game object took its id.
    ASSERT_FALSE(watched.expired());

    manager.update(0.1f);
    EXPECT_EQ(wallComponent->updateCount(), 1) << "the wall is still part of the level";
    EXPECT_EQ(std::count(log.begin(), log.end(), "next power-up.update"), 1);
    const std::shared_ptr<GameObject> found = manager.getGameObject("Health3");
    ASSERT_TRUE(found);
    EXPECT_NE(found->getComponent<quagmoor_test::RecordingComponent>().get(), wallComponent)
        << "the id finds the power-up";
    manager.shutdown();
    // Shutdown releases the manager's hold, and with it the wall.
    EXPECT_TRUE(watched.expired());
}

} // namespace
