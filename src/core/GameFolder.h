#pragma once

#include <filesystem>

namespace fyr_gd
{

/// Moves into the game's working folder "bin" beside the program when the current folder has no
/// "../assets" but the program's folder holds both "assets" and "bin": the layout of the Windows zip, where
/// a double-click starts the game in the program's own folder. Returns whether it moved; never throws.
bool enterGameFolder(const std::filesystem::path& programFolder);

/// Names the folder the player typed the command in, for the launcher of an installed game, which enters
/// the player's own folder before it starts the game.
constexpr const char* START_FOLDER_VARIABLE = "QUAGMOOR_START_DIR";

/// The folder relative paths of the command line are taken from: START_FOLDER_VARIABLE when it holds an
/// absolute path, else the current folder. Call it before anything changes the current folder.
std::filesystem::path startFolder();

/// Removes a symbolic link at path, so the file the game writes there next is a new one of its own and never
/// the file the link points at (which someone else may have planted in the player's folder). Leaves
/// anything else alone; never throws.
void removeLink(const std::filesystem::path& path);

} // namespace fyr_gd
