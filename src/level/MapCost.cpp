#include "level/MapCost.h"

#include <algorithm>

namespace fyr_gd
{
namespace
{
void countLayers(const std::vector<tson::Layer>& layers, bool shown, MapCost& cost)
{
    for (const tson::Layer& layer : layers)
    {
        const bool layerShown = shown && layer.isVisible();
        const std::vector<std::uint32_t>& data = layer.getData();
        cost.cells += static_cast<std::int64_t>(data.size());
        if (layerShown)
            cost.drawnTiles +=
                std::count_if(data.begin(), data.end(), [](std::uint32_t gid) { return gid != 0; });
        for (const tson::Object& object : layer.getObjects())
        {
            ++cost.objects;
            if (layerShown && object.getGid() != 0)
                ++cost.drawnTiles;
        }
        countLayers(layer.getLayers(), layerShown, cost);
    }
}

std::string megabytes(std::int64_t bytes)
{
    return std::to_string((bytes + 1024 * 1024 - 1) / (1024 * 1024)) + " MB";
}
} // namespace

MapCost mapCost(const tson::Map& map)
{
    MapCost cost;
    countLayers(map.getLayers(), true, cost);
    return cost;
}

std::string mapSizeProblem(const tson::Map& map)
{
    const MapCost cost = mapCost(map);
    if (cost.bytes() <= MapCost::MEMORY_BUDGET)
        return {};
    return "the map is too large to play: its " + std::to_string(cost.drawnTiles) + " tiles drawn, " +
           std::to_string(cost.cells) + " tile layer cells and " + std::to_string(cost.objects) +
           " objects would take about " + megabytes(cost.bytes()) + " of memory, and a level may take " +
           megabytes(MapCost::MEMORY_BUDGET) + ": about " + std::to_string(MapCost::MAX_DRAWN_TILES) +
           " tiles drawn (four full layers of 500 x 500 tiles), fewer with more objects";
}

} // namespace fyr_gd
