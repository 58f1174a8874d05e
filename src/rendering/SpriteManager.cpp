/*
 * Keeps non-owning pointers to render components by draw layer, fed by renderable create and
 * destroy events from the event bus, and draws them layer by layer in the order given to
 * setLayerOrder. m_componentLayer maps each component back to its layer, so a move or removal
 * finds it in one lookup. The listener ids are kept so removeListeners unsubscribes exactly those.
 * Both shutdown() and the destructor call it, so the lambdas that capture this are not called
 * afterwards.
 */
#include "rendering/SpriteManager.h"

#include "core/TraceProfiler.h"
#include "objects/EventBus.h"
#include "objects/GameObject.h"
#include "objects/IRenderComponent.h"
#include "rendering/CameraRenderComponent.h"

#include <SFML/System/Err.hpp>

#include <algorithm>

namespace fyr_gd
{

SpriteManager::SpriteManager(sf::RenderWindow& renderWindow) : m_renderWindow(renderWindow) {}

SpriteManager::~SpriteManager()
{
    removeListeners();
}

void SpriteManager::init()
{
    EventBus& bus = EventBus::getInstance();
    m_listeners.push_back(bus.addListener(RenderableCreateEvent::Type,
                                          [this](std::shared_ptr<IEvent> event)
                                          {
                                              // The listener is registered for this event type
                                              // only, so the downcast matches the event it
                                              // receives.
                                              auto& created = static_cast<RenderableCreateEvent&>(*event);
                                              setLayer(std::string(created.m_layerName), &created.getData());
                                          }));
    m_listeners.push_back(
        bus.addListener(RenderableDestroyEvent::Type, [this](std::shared_ptr<IEvent> event)
                        { removeComponent(&static_cast<RenderableDestroyEvent&>(*event).getData()); }));
}

void SpriteManager::shutdown()
{
    m_layerOrder.clear();
    m_layers.clear();
    m_componentLayer.clear();
    m_tileSetTextures.clear();
    m_camera = nullptr;
    // The maps are cleared and the listeners removed, so a component destroyed after this fires
    // its destroy event to nobody here.
    removeListeners();
}

void SpriteManager::removeListeners()
{
    for (ListenerId id : m_listeners)
        EventBus::getInstance().removeListener(id);
    m_listeners.clear();
}

void SpriteManager::draw()
{
    if (m_camera != nullptr)
        m_camera->draw();
    for (const std::string& layerName : m_layerOrder)
    {
        ProfileScope scope(layerName);
        // operator[] creates an empty list for an ordered layer that no component has joined, so
        // such a layer simply draws nothing.
        for (IRenderComponent* component : m_layers[layerName])
            if (component->getGameObject().isActive())
                component->draw();
    }
}

void SpriteManager::setLayer(const std::string& layerName, IRenderComponent* component)
{
    auto registered = m_componentLayer.find(component);
    if (registered != m_componentLayer.end())
    {
        sf::err() << "src/SpriteManager.cpp Line: 60 Removing component from layer, before adding to new "
                     "layer. from "
                  << registered->second << " to " << layerName << "\n";
        std::vector<IRenderComponent*>& oldLayer = m_layers[registered->second];
        // Erase-remove takes out every copy of the pointer, so the component ends up listed in one
        // layer only.
        oldLayer.erase(std::remove(oldLayer.begin(), oldLayer.end(), component), oldLayer.end());
    }
    m_componentLayer[component] = layerName;
    m_layers[layerName].push_back(component);
}

void SpriteManager::removeComponent(IRenderComponent* component)
{
    auto registered = m_componentLayer.find(component);
    if (registered == m_componentLayer.end())
        return;
    // The reverse map names the layer, so only that one vector is searched.
    std::vector<IRenderComponent*>& layer = m_layers[registered->second];
    layer.erase(std::remove(layer.begin(), layer.end(), component), layer.end());
    m_componentLayer.erase(registered);
}

void SpriteManager::setLayerOrder(std::vector<std::string> layerOrder)
{
    m_layerOrder = std::move(layerOrder);
}

void SpriteManager::setCamera(CameraRenderComponent* camera)
{
    m_camera = camera;
}

void SpriteManager::setTileSetTextures(const TileSetTextures& textures)
{
    m_tileSetTextures = textures;
}

} // namespace fyr_gd
