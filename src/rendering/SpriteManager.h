#pragma once

#include "objects/Events.h"

#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Graphics/Texture.hpp>

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace fyr_gd
{

class CameraRenderComponent;
class IRenderComponent;

/// The pictures a map's tiles and image layers are cut from, by their path as the map gives it.
using TileSetTextures = std::unordered_map<std::string, std::shared_ptr<sf::Texture>>;

/// Keeps the render components of each named draw layer and draws the layers in a set order. Components
/// register themselves through RenderableCreateEvent / RenderableDestroyEvent once init() has run; the
/// manager never owns them. Also keeps the map's tileset textures alive for the tile sprites.
class SpriteManager
{
public:
    explicit SpriteManager(sf::RenderWindow& renderWindow);
    /// Removes subscriptions still open, so a manager dropped without shutdown() is never called again.
    ~SpriteManager();
    SpriteManager(const SpriteManager&) = delete;
    SpriteManager& operator=(const SpriteManager&) = delete;

    /// Subscribes to the two renderable events. Components created before this are never registered.
    void init();
    /// Forgets layers, order, textures and camera, and removes exactly its own subscriptions.
    void shutdown();

    /// Calls the camera's draw (if set), then draws each layer of the order, in registration order,
    /// skipping components of inactive objects; one profile scope per layer, named after it.
    void draw();

    /// Appends component to the layer; a component registered before is moved (with one line on sf::err()).
    void setLayer(const std::string& layerName, IRenderComponent* component);
    /// Takes component out of its layer; unknown components are ignored.
    void removeComponent(IRenderComponent* component);

    /// Layer names from bottom to top; layers not named here are never drawn.
    void setLayerOrder(std::vector<std::string> layerOrder);
    /// The camera whose draw runs first; not owned.
    void setCamera(CameraRenderComponent* camera);
    sf::RenderWindow& getWindow() const { return m_renderWindow; }
    /// Shares the textures with the caller; they live at least until shutdown().
    void setTileSetTextures(const TileSetTextures& textures);

private:
    void removeListeners();

    sf::RenderWindow& m_renderWindow;
    TileSetTextures m_tileSetTextures;
    CameraRenderComponent* m_camera = nullptr;
    std::map<std::string, std::vector<IRenderComponent*>> m_layers;
    std::map<IRenderComponent*, std::string> m_componentLayer;
    std::vector<std::string> m_layerOrder;
    std::vector<ListenerId> m_listeners;
};

} // namespace fyr_gd
