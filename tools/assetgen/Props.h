#pragma once

#include <string>

namespace fyr_gd::assetgen
{

/// A still picture drawn at an object's position, cut to the object's size from the top-left corner.
struct PropInfo
{
    std::string image; ///< relative to the assets folder
    int width = 0;
    int height = 0;
};

/// The health pick-up: a heart.
PropInfo heartProp();
/// The points pick-up: a gem.
PropInfo gemProp();
/// The trigger: a standing stone with a glowing rune.
PropInfo shrineProp();

bool writeHeart(const std::string& assetsDir);
bool writeGem(const std::string& assetsDir);
bool writeShrine(const std::string& assetsDir);

} // namespace fyr_gd::assetgen
