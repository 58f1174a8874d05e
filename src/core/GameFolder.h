#pragma once

#include <filesystem>

namespace fyr_gd
{

/// Moves into the game's working folder "bin" beside the program when the current folder has no
/// "../assets" but the program's folder holds both "assets" and "bin": the layout of the Windows zip, where
/// a double-click starts the game in the program's own folder. Returns whether it moved; never throws.
bool enterGameFolder(const std::filesystem::path& programFolder);

} // namespace fyr_gd
