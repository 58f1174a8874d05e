#pragma once

#include "assetgen/Canvas.h"

#include <string>

namespace fyr_gd::assetgen
{

/// Edge of every tile in pixels; the map uses the same size.
constexpr int TILE = 32;

/// A tileset image as the map refers to it.
struct TileSetInfo
{
    std::string name;
    std::string image; ///< relative to the assets folder
    int columns = 0;
    int rows = 0;
};

/// The ground tileset: one row of mossy floor; variants from GROUND_HEATHER on carry heather.
namespace ground
{
constexpr int COLUMNS = 8;
constexpr int VARIANTS = 8;
constexpr int GROUND_HEATHER = 4;
} // namespace ground

/// Local tile indices of the features tileset (8 columns).
/// Paths and pools are corner sets: index = base + corner bits (1 top-left, 2 top-right, 4 bottom-left,
/// 8 bottom-right) of the corners that lie in the terrain. Walls are an edge set: index = base + the bits
/// (1 north, 2 east, 4 south, 8 west) of the neighbours that are walls too.
namespace features
{
constexpr int COLUMNS = 8;
constexpr int ROWS = 11;
constexpr int PATH_BASE = 0;
constexpr int POOL_BASE = 16;
constexpr int WALL_BASE = 32;
constexpr int ROCK_BASE = 48;
constexpr int ROCK_COUNT = 3;
constexpr int REED_BASE = 51;
constexpr int REED_COUNT = 3;
/// Multi-tile pictures: a dead tree 3 x 4 tiles, a ruined arch 3 x 3, a boulder 2 x 2.
constexpr int TREE = 56;
constexpr int TREE_W = 3;
constexpr int TREE_H = 4;
constexpr int ARCH = 59;
constexpr int ARCH_W = 3;
constexpr int ARCH_H = 3;
constexpr int BOULDER = 62;
constexpr int BOULDER_W = 2;
constexpr int BOULDER_H = 2;

/// The local index of the tile (dx, dy) inside the picture whose top-left tile is `topLeft`.
constexpr int blockTile(int topLeft, int dx, int dy)
{
    return topLeft + dy * COLUMNS + dx;
}
} // namespace features

TileSetInfo groundTileSet();
TileSetInfo featureTileSet();

/// Draws the ground tileset; returns false when the image cannot be written.
bool writeGroundTiles(const std::string& assetsDir);
/// Draws the features tileset; returns false when the image cannot be written.
bool writeFeatureTiles(const std::string& assetsDir);

/// Terrain painters on a tileset canvas, each filling the tile at pixel (ox, oy).
void paintGroundTile(Canvas& sheet, int ox, int oy, int variant);
void paintPathTile(Canvas& sheet, int ox, int oy, int corners);
void paintPoolTile(Canvas& sheet, int ox, int oy, int corners);
void paintWallTile(Canvas& sheet, int ox, int oy, int neighbours);

/// Feature painters: single rocks and reed clumps, and the multi-tile pictures at their top-left pixel.
void paintRock(Canvas& sheet, int ox, int oy, int variant);
void paintReeds(Canvas& sheet, int ox, int oy, int variant);
void paintDeadTree(Canvas& sheet, int ox, int oy);
void paintArch(Canvas& sheet, int ox, int oy);
void paintBoulder(Canvas& sheet, int ox, int oy);

} // namespace fyr_gd::assetgen
