#pragma once

#include "level/TiledMap.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace fyr_gd
{

/// What a read map will take once loaded, counted from the map alone before anything of it is loaded.
struct MapCost
{
    /// Every cell of every tile layer, empty or not.
    std::int64_t cells = 0;
    /// Tile objects of shown layers: a sprite each.
    std::int64_t tileObjects = 0;
    /// Objects of all object layers.
    std::int64_t objects = 0;
    /// Pixels of the pictures the map draws (tileset images, image-collection tiles, image layers), each file
    /// once, as their headers give them; a picture without a readable header counts none.
    std::int64_t picturePixels = 0;

    /// A cell as read and again as its tile layer keeps it, both while the level loads (a run on a level of
    /// three 1024 x 1024 layers measures about 6 bytes a cell more than the shipped level).
    static constexpr std::int64_t BYTES_PER_CELL = 8;
    /// A tile object's sprite and its vertices.
    static constexpr std::int64_t BYTES_PER_TILE_OBJECT = 700;
    /// An object as read, its game object, components and physics body.
    static constexpr std::int64_t BYTES_PER_OBJECT = 4096;
    /// A picture's pixel decoded and in its texture.
    static constexpr std::int64_t BYTES_PER_PIXEL = 8;
    /// What a level may take beyond the game itself.
    static constexpr std::int64_t MEMORY_BUDGET = std::int64_t{1024} * 1024 * 1024;
    /// The cells a map of nothing else may have within the budget.
    static constexpr std::int64_t MAX_CELLS = MEMORY_BUDGET / BYTES_PER_CELL;

    /// Bytes the level will take once loaded.
    std::int64_t bytes() const
    {
        return cells * BYTES_PER_CELL + tileObjects * BYTES_PER_TILE_OBJECT + objects * BYTES_PER_OBJECT +
               picturePixels * BYTES_PER_PIXEL;
    }
};

/// Counts what loading map will take; its pictures are measured in folder (the map's folder). Hidden
/// layers and groups draw nothing; their cells and objects still count.
MapCost mapCost(const tson::Map& map, const std::filesystem::path& folder = {});

/// Why map is too large to play, in a designer's terms (cells, objects, pictures, megabytes, how large a
/// map may be), or an empty text when it fits the budget.
std::string mapSizeProblem(const tson::Map& map, const std::filesystem::path& folder = {});

} // namespace fyr_gd
