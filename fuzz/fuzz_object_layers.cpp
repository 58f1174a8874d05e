// The object pass on an arbitrary map: every map object becomes the game objects its type and name ask for,
// with bodies in the physics world and sprites from the small fuzz asset folder; then one world step runs
// and the level is released as the end of a run releases it. Needs a display for the textures.
#include "FuzzSupport.h"

#include "gameplay/PowerUpManager.h"
#include "level/ObjectFactory.h"
#include "objects/EventBus.h"
#include "objects/GameObject.h"
#include "objects/GameObjectManager.h"
#include "physics/PhysicsManager.h"
#include "rendering/SpriteManager.h"

#include <cmath>

using quagmoor_fuzz::require;

namespace
{
/// What the factory must build: one object per "Sprite" and per "Collider" type and one per "Trigger" name.
/// Layers inside groups and hidden layers count too.
std::size_t expectedObjectCount(const std::vector<tson::Layer>& layers)
{
    std::size_t count = 0;
    for (const tson::Layer& layer : layers)
    {
        for (const tson::Object& object : layer.getObjects())
            count += (object.getType() == "Sprite") + (object.getType() == "Collider") +
                     (object.getName() == "Trigger");
        count += expectedObjectCount(layer.getLayers());
    }
    return count;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::unique_ptr<tson::Map> map = quagmoor_fuzz::readableMap(data, size);
    if (!map)
        return 0;
    fyr_gd::SpriteManager sprites(quagmoor_fuzz::unopenedWindow());
    fyr_gd::PhysicsManager physics;
    fyr_gd::GameObjectManager objects;
    sprites.init();
    physics.init();
    objects.init();

    std::vector<std::shared_ptr<fyr_gd::GameObject>> built;
    fyr_gd::EventBus& bus = fyr_gd::EventBus::getInstance();
    const fyr_gd::ListenerId listener =
        bus.addListener(fyr_gd::GameObjectCreateEvent::Type, [&built](std::shared_ptr<fyr_gd::IEvent> event)
                        { built.push_back(static_cast<fyr_gd::GameObjectCreateEvent&>(*event).getData()); });
    fyr_gd::loadObjectLayers(map, quagmoor_fuzz::assetFolder(), sprites);
    bus.removeListener(listener);
    require(built.size() == expectedObjectCount(map->getLayers()),
            "every Sprite, Collider and Trigger is built once");

    // A frame of play: the bodies take one step and the objects follow them.
    objects.update(1.f / 60.f);
    physics.update(1.f / 60.f);
    for (const auto& object : built)
        require(std::isfinite(object->getPosition().x) && std::isfinite(object->getPosition().y),
                "an object's position stays a number after a world step");

    fyr_gd::PowerUpManager::getInstance().m_powerUps.clear();
    const std::size_t builtCount = built.size();
    built.clear();
    // The walls' bodies are kept apart from the ones walked each frame.
    require(physics.getBodies().size() + physics.getStillBodyCount() == builtCount,
            "the level keeps every object it built, empty and repeated names included");
    objects.shutdown();
    sprites.shutdown();
    physics.shutdown();
    return 0;
}
