// The tile pass on an arbitrary map: the map is read, its tilesets are loaded from the small fuzz asset
// folder and every cell becomes a sprite or is left out. Needs a display for the textures (make test runs
// under Xvfb).
#include "FuzzSupport.h"

#include "level/TileMapLoader.h"
#include "objects/EventBus.h"
#include "objects/GameObject.h"

using quagmoor_fuzz::require;

namespace
{
/// Every cell through createTileSprite: a sprite is added exactly when no reason is given, and it shows a
/// whole tile of its texture at its cell's place.
void checkEachCell(const tson::Map& map, fyr_gd::SpriteManager& spriteManager)
{
    fyr_gd::TileSetTextures textures;
    fyr_gd::loadTileSetTextures(map, quagmoor_fuzz::assetFolder(), spriteManager, textures);
    const tson::Vector2i tileSize = map.getTileSize();
    std::vector<fyr_gd::TileLayer> records(map.getLayers().size());
    for (std::size_t i = 0; i < records.size(); ++i)
    {
        const tson::Layer& layer = map.getLayers()[i];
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
            require(rect.width == tileSize.x && rect.height == tileSize.y, "a sprite shows one whole tile");
            require(rect.left >= 0 && rect.top >= 0 &&
                        std::int64_t{rect.left} + rect.width <= std::int64_t{textureSize.x} &&
                        std::int64_t{rect.top} + rect.height <= std::int64_t{textureSize.y},
                    "a tile lies inside its tileset picture");
            const std::int64_t column = static_cast<std::int64_t>(cell) % layer.getSize().x;
            const std::int64_t row = static_cast<std::int64_t>(cell) / layer.getSize().x;
            require(sprite.getPosition() == sf::Vector2f(static_cast<float>(column * tileSize.x),
                                                         static_cast<float>(row * tileSize.y)),
                    "a sprite sits at its cell");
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
    checkEachCell(*map, spriteManager);

    // The whole pass as a level start runs it: one "TileMap" object with one component per map layer.
    std::shared_ptr<fyr_gd::GameObject> tileMap;
    fyr_gd::EventBus& bus = fyr_gd::EventBus::getInstance();
    const fyr_gd::ListenerId listener =
        bus.addListener(fyr_gd::GameObjectCreateEvent::Type, [&tileMap](std::shared_ptr<fyr_gd::IEvent> event)
                        { tileMap = static_cast<fyr_gd::GameObjectCreateEvent&>(*event).getData(); });
    fyr_gd::loadTileLayers(map, quagmoor_fuzz::assetFolder(), spriteManager);
    bus.removeListener(listener);
    require(tileMap != nullptr && tileMap->getId() == "TileMap", "the pass announces the TileMap object");
    require(tileMap->getComponents().size() == map->getLayers().size(), "one component per map layer");
    return 0;
}
