#pragma once

#include <string>

namespace fyr_gd::assetgen
{

/// The title screen, 800 x 600, shown at its own size; its bottom band stays dark for the white prompt.
bool writeTitleScreen(const std::string& assetsDir);
/// The end screen, 472 x 400, stretched 1.7 x 1.5 over the window: light at the top for the black title
/// and score, dark below for the white table and restart hint.
bool writeEndScreen(const std::string& assetsDir);

} // namespace fyr_gd::assetgen
