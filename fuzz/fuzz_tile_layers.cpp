// The tile pass on an arbitrary map: the map is read, its tilesets are loaded from the small fuzz asset
// folder and every cell becomes a sprite or is left out. Needs a display for the textures (make test runs
// under Xvfb).
#include "FuzzSupport.h"

#include "level/TileMapLoader.h"
#include "objects/EventBus.h"
#include "objects/GameObject.h"
#include "rendering/TileLayerRenderComponent.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

using quagmoor_fuzz::require;

namespace
{
/// Every tile layer of the map, those inside groups included.
void collectLayers(const std::vector<tson::Layer>& layers, std::vector<const tson::Layer*>& collected)
{
    for (const tson::Layer& layer : layers)
    {
        collected.push_back(&layer);
        collectLayers(layer.getLayers(), collected);
    }
}

/// Every cell through createTileSprite: a sprite is added exactly when no reason is given, and it shows a
/// whole tile of its texture (read backwards when flipped) standing on its cell's bottom-left corner.
void checkEachCell(const tson::Map& map, const std::vector<const tson::Layer*>& layers,
                   fyr_gd::SpriteManager& spriteManager)
{
    fyr_gd::TileSetTextures textures;
    fyr_gd::loadTileSetTextures(map, quagmoor_fuzz::assetFolder(), spriteManager, textures);
    const tson::Vector2i cellSize = map.getTileSize();
    std::vector<fyr_gd::TileLayer> records(layers.size());
    for (std::size_t i = 0; i < records.size(); ++i)
    {
        const tson::Layer& layer = *layers[i];
        const std::vector<std::uint32_t>& data = layer.getData();
        for (std::size_t cell = 0; cell < data.size(); ++cell)
        {
            if (data[cell] == 0)
                continue;
            const std::size_t before = records[i].tiles.size();
            const std::string problem = fyr_gd::createTileSprite(map, textures, records, i, layer,
                                                                 static_cast<int>(cell), data[cell]);
            require(records[i].tiles.size() == before + (problem.empty() ? 1 : 0),
                    "a sprite is added exactly when no problem is reported");
            if (!problem.empty())
                continue;
            const sf::Sprite& sprite = *records[i].tiles.back().sprite;
            const sf::IntRect rect = sprite.getTextureRect();
            const sf::Vector2u textureSize = sprite.getTexture()->getSize();
            const std::uint32_t gid = data[cell] & ~tson::GID_FLAGS;
            const tson::Tileset* tileset = map.findTileset(gid);
            require(tileset != nullptr, "a drawn tile lies in a tileset");
            // An image collection's tile is its whole picture.
            const sf::Vector2i tileSize =
                tileset->getTileImages().empty()
                    ? sf::Vector2i(tileset->getTileSize().x, tileset->getTileSize().y)
                    : sf::Vector2i(static_cast<int>(textureSize.x), static_cast<int>(textureSize.y));
            require(tileset->getTileImages().empty()
                        ? gid - tileset->getFirstgid() < tileset->getTileCount()
                        : tileset->getTileImages().count(gid - tileset->getFirstgid()) == 1,
                    "a drawn tile is one of its tileset's tiles");
            require(std::abs(rect.width) == tileSize.x && std::abs(rect.height) == tileSize.y,
                    "a sprite shows one whole tile");
            const std::int64_t left = std::min(rect.left, rect.left + rect.width);
            const std::int64_t top = std::min(rect.top, rect.top + rect.height);
            require(left >= 0 && top >= 0 && left + std::abs(rect.width) <= std::int64_t{textureSize.x} &&
                        top + std::abs(rect.height) <= std::int64_t{textureSize.y},
                    "a tile lies inside its tileset picture");
            const std::int64_t column = static_cast<std::int64_t>(cell) % layer.getSize().x;
            const std::int64_t row = static_cast<std::int64_t>(cell) / layer.getSize().x;
            const sf::FloatRect bounds = sprite.getGlobalBounds();
            require(std::lround(bounds.left) == column * cellSize.x &&
                        std::lround(bounds.top + bounds.height) == (row + 1) * cellSize.y,
                    "a sprite stands on its cell's bottom-left corner");
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::unique_ptr<tson::Map> map = quagmoor_fuzz::readableMap(data, size);
    if (!map)
        return 0;
    fyr_gd::SpriteManager spriteManager(quagmoor_fuzz::unopenedWindow());
    std::vector<const tson::Layer*> layers;
    collectLayers(map->getLayers(), layers);
    checkEachCell(*map, layers, spriteManager);

    // The whole pass as a level start runs it: one "TileMap" object with one component per map layer.
    std::shared_ptr<fyr_gd::GameObject> tileMap;
    fyr_gd::EventBus& bus = fyr_gd::EventBus::getInstance();
    const fyr_gd::ListenerId listener =
        bus.addListener(fyr_gd::GameObjectCreateEvent::Type, [&tileMap](std::shared_ptr<fyr_gd::IEvent> event)
                        { tileMap = static_cast<fyr_gd::GameObjectCreateEvent&>(*event).getData(); });
    fyr_gd::loadTileLayers(map, quagmoor_fuzz::assetFolder(), spriteManager);
    bus.removeListener(listener);
    require(tileMap != nullptr && tileMap->getId() == "TileMap", "the pass announces the TileMap object");
    const auto& components = tileMap->getComponents();
    require(static_cast<std::size_t>(std::count_if(
                components.begin(), components.end(),
                [](const auto& component) {
                    return std::dynamic_pointer_cast<fyr_gd::TileLayerRenderComponent>(component) != nullptr;
                })) == layers.size(),
            "one tile layer component per map layer, groups included");
    return 0;
}
