#pragma once

#include <string>
#include <vector>

namespace fyr_gd::assetgen
{

/// The sizes of the application icon, in pixels: the hicolor theme's usual sizes from 16 to 256.
const std::vector<int>& iconSizes();

/// The application icon, a standing stone with its glowing rune on the moor at dusk: writes
/// `<iconsDir>/<N>x<N>/quagmoor.png` for every size, each drawn at its own size so small icons stay sharp.
bool writeIcons(const std::string& iconsDir);

} // namespace fyr_gd::assetgen
