#pragma once

#include <string>

namespace fyr_gd::assetgen
{

/// A sprite sheet as the map refers to it. The game draws every frame 40 px left of and 48 px above
/// the object's position, so the feet of a figure stand on the object's box at x 40..72, y 48..80.
struct SheetInfo
{
    std::string image; ///< relative to the assets folder
    int columns = 0;
    int rows = 0;
};

constexpr int FRAME_WIDTH = 112;
constexpr int FRAME_HEIGHT = 96;
/// The figures' feet: the centre of the 32 x 32 box at its bottom edge.
constexpr int FEET_X = 56;
constexpr int FEET_Y = 79;

/// The hooded wanderer: rows standing, walking, dashing right (also up and down), dashing left.
SheetInfo playerSheet();
/// The knight: rows walking left, walking right.
SheetInfo knightSheet();

bool writePlayerSheet(const std::string& assetsDir);
bool writeKnightSheet(const std::string& assetsDir);

} // namespace fyr_gd::assetgen
