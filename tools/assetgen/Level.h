#pragma once

#include <string>
#include <vector>

namespace fyr_gd::assetgen
{

/// A rectangle in map pixels.
struct PixelRect
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

/// A typed custom property of a map object, as Tiled stores it.
struct MapProperty
{
    std::string name;
    std::string type;  ///< "string", "int" or "float"
    std::string value; ///< written as a JSON string for "string", as a JSON number otherwise
};

/// A map object: a wall, the trigger, a power-up template, the player or a knight.
struct MapObject
{
    std::string name;
    std::string type;
    PixelRect box;
    std::vector<MapProperty> properties;
};

/// The whole level: three tile layers of global tile ids (0 = empty) and two object layers.
struct Level
{
    int width = 0;  ///< in tiles
    int height = 0; ///< in tiles
    std::vector<int> floor;
    std::vector<int> background;
    std::vector<int> top;
    std::vector<MapObject> objects;     ///< walls, the trigger, the power-up templates
    std::vector<MapObject> gameObjects; ///< the player and the knights
};

constexpr int LEVEL_WIDTH = 100;
constexpr int LEVEL_HEIGHT = 50;
/// First global tile id of each tileset in the map.
constexpr int GROUND_FIRST_GID = 1;
constexpr int FEATURES_FIRST_GID = 9;

/// Lays out the moor: ground, paths, pools, ruins, trees and stones, the walls over every obstacle,
/// the shrine, the power-up templates, the player near the centre and ten knights far from it.
Level buildLevel();

/// Writes the level as a Tiled JSON map ("map2.0.tmj"); returns false when the file cannot be written.
bool writeMap(const std::string& assetsDir);

} // namespace fyr_gd::assetgen
