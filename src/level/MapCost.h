#pragma once

#include "level/TiledMap.h"

#include <cstdint>
#include <string>

namespace fyr_gd
{

/// What a read map will take once loaded, counted from the map alone before anything of it is loaded.
struct MapCost
{
    /// Cells of shown tile layers that show a tile, and tile objects: one sprite each.
    std::int64_t drawnTiles = 0;
    /// Every cell of every tile layer, empty or not, as the reader holds them.
    std::int64_t cells = 0;
    /// Objects of all object layers.
    std::int64_t objects = 0;

    /// A drawn tile's sprite, its vertices and its place in the layer's batches.
    static constexpr std::int64_t BYTES_PER_DRAWN_TILE = 700;
    static constexpr std::int64_t BYTES_PER_CELL = 4;
    /// An object as read, its game object, components and physics body.
    static constexpr std::int64_t BYTES_PER_OBJECT = 4096;
    /// What a level may take beyond the game itself: the game stays within about 1 GB.
    static constexpr std::int64_t MEMORY_BUDGET = std::int64_t{700} * 1024 * 1024;
    /// The tiles a map of nothing else may draw within the budget, in round numbers for the designer.
    static constexpr std::int64_t MAX_DRAWN_TILES = 1000000;

    /// Bytes the level will take once loaded.
    std::int64_t bytes() const
    {
        return drawnTiles * BYTES_PER_DRAWN_TILE + cells * BYTES_PER_CELL + objects * BYTES_PER_OBJECT;
    }
};

/// Counts what loading map will take. Hidden layers and groups draw nothing; their objects still count.
MapCost mapCost(const tson::Map& map);

/// Why map is too large to play, in a designer's terms (tiles drawn, megabytes, how large a map may be), or
/// an empty text when it fits the budget.
std::string mapSizeProblem(const tson::Map& map);

} // namespace fyr_gd
