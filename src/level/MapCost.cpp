/*
 * Estimates the memory a map will take from its parsed data alone. One recursive pass over the
 * layers counts cells and objects, and the tilesets then add their picture files. The pixel size
 * of each distinct picture is read from its file header. mapSizeProblem compares the total with
 * MapCost's budget and spells out the parts in megabytes.
 */
#include "level/MapCost.h"

#include "rendering/PictureFile.h"

#include <set>

namespace fyr_gd
{
namespace
{
void countLayers(const std::vector<tson::Layer>& layers, bool shown, MapCost& cost,
                 std::set<std::filesystem::path>& pictures)
{
    for (const tson::Layer& layer : layers)
    {
        // Visibility passes down the group tree. A visible layer inside a hidden group is not
        // shown, so its tile objects cost no sprite, though its cells and objects still count.
        const bool layerShown = shown && layer.isVisible();
        cost.cells += static_cast<std::int64_t>(layer.getData().size());
        for (const tson::Object& object : layer.getObjects())
        {
            ++cost.objects;
            // A gid of 0 marks an object with no tile.
            if (layerShown && object.getGid() != 0)
                ++cost.tileObjects;
        }
        if (layer.getType() == tson::LayerType::ImageLayer && !layer.getImagePath().empty())
            pictures.insert(layer.getImagePath());
        countLayers(layer.getLayers(), layerShown, cost, pictures);
    }
}

std::string megabytes(std::int64_t bytes)
{
    // Rounds up to whole megabytes: 0 bytes gives "0 MB", 1 byte and 1048576 bytes give "1 MB",
    // and 1048577 bytes gives "2 MB".
    return std::to_string((bytes + 1024 * 1024 - 1) / (1024 * 1024)) + " MB";
}
} // namespace

MapCost mapCost(const tson::Map& map, const std::filesystem::path& folder)
{
    MapCost cost;
    // A set, so a picture shared by several layers or tilesets is measured only once.
    std::set<std::filesystem::path> pictures;
    countLayers(map.getLayers(), true, cost, pictures);
    for (const tson::Tileset& tileset : map.getTilesets())
    {
        if (!tileset.getImagePath().empty())
            pictures.insert(tileset.getImagePath());
        for (const auto& [id, image] : tileset.getTileImages())
            pictures.insert(image.path);
    }
    for (const std::filesystem::path& picture : pictures)
        if (const std::optional<sf::Vector2u> size = pictureSize(folder / picture))
            cost.picturePixels += std::int64_t{size->x} * size->y;
    return cost;
}

std::string mapSizeProblem(const tson::Map& map, const std::filesystem::path& folder)
{
    const MapCost cost = mapCost(map, folder);
    // A map at exactly the budget still fits.
    if (cost.bytes() <= MapCost::MEMORY_BUDGET)
        return {};
    return "the map is too large to play: its " + std::to_string(cost.cells) + " tile layer cells, " +
           std::to_string(cost.tileObjects) + " tile objects, " + std::to_string(cost.objects) +
           " objects and " + megabytes(cost.picturePixels * MapCost::BYTES_PER_PIXEL) +
           " of pictures would take about " + megabytes(cost.bytes()) + " of memory, and a level may take " +
           megabytes(MapCost::MEMORY_BUDGET) + ": about " + std::to_string(MapCost::MAX_CELLS) +
           " tile layer cells (eight layers of 4096 x 4096 tiles), fewer with more objects and pictures";
}

} // namespace fyr_gd
