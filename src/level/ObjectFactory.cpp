#include "level/ObjectFactory.h"

// The factory builds the gameplay's components, and hands the power-ups it places to PowerUpManager.
#include "gameplay/AIMovementComponent.h"
#include "gameplay/HealthComponent.h"
#include "gameplay/PlayerMoveComponent.h"
#include "gameplay/PointsComponent.h"
#include "gameplay/PowerUpManager.h"

#include "input/InputManager.h"
#include "level/LevelRules.h"
#include "level/ObjectProperties.h"
#include "objects/EventBus.h"
#include "objects/Events.h"
#include "objects/GameObject.h"
#include "physics/ColliderComponent.h"
#include "physics/RigidBodyComponent.h"
#include "rendering/SpriteAnimationComponent.h"
#include "rendering/SpriteManager.h"
#include "rendering/SpriteRenderComponent.h"

#include <SFML/System/Err.hpp>

#include <algorithm>
#include <new>

namespace fyr_gd
{

namespace
{

constexpr int PLAYER_START_HEALTH = 100;
constexpr int PLAYER_START_POINTS = 0;

std::shared_ptr<GameObject> createPlacedObject(const tson::Object& object)
{
    auto gameObject = GameObject::create(object.getName());
    gameObject->setPosition(static_cast<float>(object.getPosition().x),
                            static_cast<float>(object.getPosition().y));
    return gameObject;
}

/// The object's body with one box collider of size pixels.
std::shared_ptr<RigidBodyComponent> addBody(GameObject& gameObject, tson::Vector2i size, b2BodyType type,
                                            float density, bool isSensor)
{
    auto rigidBody = gameObject.addComponent<RigidBodyComponent>(type);
    if (type == b2_dynamicBody && rigidBody->getB2Body() != nullptr)
    {
        rigidBody->getB2Body()->SetFixedRotation(true);
    }
    b2PolygonShape shape;
    b2FixtureDef fixtureDef = ColliderComponent::makeBoxFixtureDef(shape, size.x, size.y, density, isSensor);
    gameObject.addComponent<ColliderComponent>(*rigidBody, fixtureDef);
    return rigidBody;
}

/// Tiled gives point objects and drawn shapes a size of 0; the collider makes such a side one pixel long
/// (Box2D cannot weigh a box without area). The level designer hears about it here.
void reportBoxWithoutArea(const tson::Object& object)
{
    const tson::Vector2i size = object.getSize();
    if (size.x >= ColliderComponent::MIN_BOX_PIXELS && size.y >= ColliderComponent::MIN_BOX_PIXELS)
    {
        return;
    }
    sf::err() << "Object \"" << object.getName() << "\" has no area; its box is at least 1 x 1 pixels"
              << std::endl;
}

/// The player index names a player that has key bindings; otherwise says so on sf::err().
bool hasKeyBindings(int index, const tson::Object& object)
{
    if (index >= 0 && index < PLAYER_COUNT)
    {
        return true;
    }
    sf::err() << "Ignoring property \"InputPlayerIdx\" of object \"" << object.getName() << "\": " << index
              << " is not a player index from 0 to " << PLAYER_COUNT - 1 << std::endl;
    return false;
}

/// A sheet dimension of at least 1 frame.
int sheetCount(const ObjectProperties& properties, const tson::Object& object, const char* name)
{
    const int count = properties.getInt(name).value_or(1);
    if (count >= 1)
    {
        return count;
    }
    sf::err() << "Property \"" << name << "\" of object \"" << object.getName() << "\" is " << count
              << "; using 1" << std::endl;
    return 1;
}

std::shared_ptr<GameObject> finish(std::shared_ptr<GameObject> gameObject)
{
    initMapObject(*gameObject);
    // Tiled leaves names empty and lets them repeat: every map object stays in the level.
    EventBus::getInstance().fireEvent(
        std::make_shared<GameObjectCreateEvent>(gameObject, SameIdObject::JoinsTheLevel));
    return gameObject;
}

} // namespace

void initMapObject(GameObject& object)
{
    if (!object.init())
    {
        sf::err() << "Could not initialize go " << object.getId() << " in TileMap " << std::endl;
    }
}

void announceGameObject(const std::shared_ptr<GameObject>& object)
{
    EventBus::getInstance().fireEvent(std::make_shared<GameObjectCreateEvent>(object));
}

namespace
{
/// Hidden layers and groups included: the objects are the level's characters and walls. An object stands
/// where Tiled shows it, moved by the offsets of its layer and the groups around it.
void loadLayers(const std::vector<tson::Layer>& layers, tson::Vector2f offset,
                const std::filesystem::path& resourceFolder, SpriteManager& spriteManager,
                std::vector<std::pair<std::string, int>>& nameCounts)
{
    for (const tson::Layer& layer : layers)
    {
        const tson::Vector2f inner{offset.x + layer.getOffset().x, offset.y + layer.getOffset().y};
        for (const tson::Object& object : layer.getObjects())
        {
            createGameObject(object.movedBy(inner), layer, resourceFolder, spriteManager);
            for (const std::string& problem : level_rules::objectProblems(object))
                sf::err() << problem << std::endl;
            auto counted =
                std::find_if(nameCounts.begin(), nameCounts.end(),
                             [&object](const auto& entry) { return entry.first == object.getName(); });
            if (counted == nameCounts.end())
                nameCounts.emplace_back(object.getName(), 1);
            else
                ++counted->second;
        }
        loadLayers(layer.getLayers(), inner, resourceFolder, spriteManager, nameCounts);
    }
}
} // namespace

void loadObjectLayers(std::unique_ptr<tson::Map>& map, const std::filesystem::path& resourceFolder,
                      SpriteManager& spriteManager)
{
    // In the order the names first appear, so the report reads like the map.
    std::vector<std::pair<std::string, int>> nameCounts;
    try
    {
        loadLayers(map->getLayers(), {}, resourceFolder, spriteManager, nameCounts);
    }
    catch (const std::bad_alloc&)
    {
        // The objects built so far stay; the map's cost was checked when it was read.
        sf::err() << "There is not enough memory to build all objects of the map; the level is played with "
                     "those built"
                  << std::endl;
    }
    for (const auto& [name, count] : nameCounts)
        if (count > 1 && level_rules::isLookedUpByName(name))
            sf::err() << count << " objects are named \"" << name
                      << "\"; the game uses only the last of them in the map" << std::endl;
}

std::shared_ptr<GameObject> createGameObject(const tson::Object& object, const tson::Layer& layer,
                                             const std::filesystem::path& resourceFolder,
                                             SpriteManager& spriteManager)
{
    if (object.getType() == "Sprite")
    {
        createSpriteObject(object, layer.getName(), resourceFolder, spriteManager);
    }
    if (object.getType() == "Collider")
    {
        createColliderObject(object);
    }
    if (object.getName() == "Trigger")
    {
        createTriggerObject(object, layer.getName(), resourceFolder, spriteManager);
    }
    if (object.getType() == "Powerup")
    {
        registerPowerUpObject(object, layer.getName(), resourceFolder, spriteManager);
    }
    return nullptr;
}

std::shared_ptr<GameObject> createSpriteObject(const tson::Object& object, const std::string& layerName,
                                               const std::filesystem::path& resourceFolder,
                                               SpriteManager& spriteManager)
{
    const ObjectProperties properties(object);
    auto gameObject = createPlacedObject(object);

    if (const std::string texture = properties.getTextureFile(resourceFolder); !texture.empty())
    {
        const int columns = sheetCount(properties, object, "Columns");
        const int rows = sheetCount(properties, object, "Rows");
        const float animationSpeed = properties.getFloat("AnimationSpeed").value_or(DEFAULT_ANIMATION_SPEED);
        auto animation = gameObject->addComponent<SpriteAnimationComponent>(
            spriteManager.getWindow(), texture, layerName, columns, rows, animationSpeed);
        animation->getSprite().setTextureRect(properties.getTextureRect());
    }
    reportBoxWithoutArea(object);
    auto rigidBody = addBody(*gameObject, object.getSize(), b2_dynamicBody, 1.0f, false);
    if (const std::optional<int> enemyIndex = properties.getInt("InputEnemyIdx"))
    {
        gameObject->addComponent<AIMovementComponent>(*rigidBody, *enemyIndex);
    }
    if (const std::optional<int> playerIndex = properties.getInt("InputPlayerIdx"))
    {
        // An index without key bindings moves nothing, but the object is still the player: it is hurt,
        // scores and can end the run.
        if (hasKeyBindings(*playerIndex, object))
        {
            gameObject->addComponent<PlayerMoveComponent>(*rigidBody, *playerIndex);
        }
        gameObject->addComponent<HealthComponent>(PLAYER_START_HEALTH);
        gameObject->addComponent<PointsComponent>(PLAYER_START_POINTS);
    }
    return finish(std::move(gameObject));
}

std::shared_ptr<GameObject> createColliderObject(const tson::Object& object)
{
    auto gameObject = createPlacedObject(object);
    // A wall never changes: neither the object manager nor the physics manager walks it each frame.
    gameObject->setStill(true);
    addBody(*gameObject, object.getSize(), b2_staticBody, 0.0f, false);
    return finish(std::move(gameObject));
}

std::shared_ptr<GameObject> createTriggerObject(const tson::Object& object, const std::string& layerName,
                                                const std::filesystem::path& resourceFolder,
                                                SpriteManager& spriteManager)
{
    const ObjectProperties properties(object);
    auto gameObject = createPlacedObject(object);
    auto sprite = gameObject->addComponent<SpriteRenderComponent>(
        spriteManager.getWindow(), properties.getTextureFile(resourceFolder), layerName);
    sprite->getSprite().setTextureRect(properties.getTextureRect());
    addBody(*gameObject, object.getSize(), b2_staticBody, 0.0f, true);
    return finish(std::move(gameObject));
}

void registerPowerUpObject(const tson::Object& object, const std::string& layerName,
                           const std::filesystem::path& resourceFolder, SpriteManager& spriteManager)
{
    PowerUpManager::getInstance().registerTemplate(object, layerName, resourceFolder,
                                                   spriteManager.getWindow());
}

} // namespace fyr_gd
