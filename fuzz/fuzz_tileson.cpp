// The Tiled map reader on arbitrary bytes: it must never crash, and what it returns must be usable as the
// level loading expects.
#include "FuzzSupport.h"

#include "level/Tileson.h"

#include <cmath>
#include <cstdint>
#include <vector>

using quagmoor_fuzz::require;

namespace
{
/// The layers of a group are held to the same rules as the map's own.
void checkLayers(const std::vector<tson::Layer>& layers)
{
    for (const tson::Layer& layer : layers)
    {
        const tson::Vector2i cells = layer.getSize();
        require(cells.x >= 0 && cells.y >= 0, "a layer size is not negative");
        if (layer.getType() == tson::LayerType::TileLayer)
            require(layer.getData().size() == static_cast<std::size_t>(std::int64_t{cells.x} * cells.y),
                    "a tile layer has exactly one gid per cell");
        else
            require(layer.getData().empty(), "only tile layers have tile data");
        require(layer.getType() == tson::LayerType::Group || layer.getLayers().empty(),
                "only groups hold layers");
        require(std::isfinite(layer.getOpacity()) && std::isfinite(layer.getOffset().x) &&
                    std::isfinite(layer.getOffset().y),
                "opacity and offset are numbers");
        for (const tson::Object& object : layer.getObjects())
            require(object.getSize().x >= 0 && object.getSize().y >= 0, "an object size is not negative");
        checkLayers(layer.getLayers());
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::unique_ptr<tson::Map> map = tson::Tileson{}.parseJson(quagmoor_fuzz::asText(data, size));
    require(map != nullptr, "the reader always returns a map");
    if (map->getStatus() != tson::ParseStatus::OK)
    {
        require(!map->getStatusMessage().empty(), "a refused map says why");
        require(map->getLayers().empty() && map->getTilesets().empty(), "a refused map holds nothing");
        return 0;
    }
    require(map->getSize().x >= 0 && map->getSize().y >= 0, "the map size is not negative");
    require(map->getTileSize().x >= 1 && map->getTileSize().y >= 1, "tiles are at least one pixel");
    require(std::int64_t{map->getSize().x} * map->getSize().y <= tson::Tileson::MAX_CELLS,
            "the map has a bounded number of cells");
    for (const tson::Tileset& tileset : map->getTilesets())
        require(tileset.getFirstgid() >= 1 &&
                    std::uint64_t{tileset.getFirstgid()} + tileset.getTileCount() - 1 <= UINT32_MAX,
                "a tileset's gids fit in 32 bits");
    checkLayers(map->getLayers());
    return 0;
}
