#pragma once

#include <filesystem>

namespace fyr_gd
{

/// Moves into the game's working folder when the current folder has no "../assets": "bin" beside the
/// program when the program's folder holds both "assets" and "bin" (the Windows zip, where a double-click
/// starts the game in the program's own folder), else the program's own folder when "assets" lies beside
/// it (a build's bin/quagmoor typed from another folder). Returns whether it moved; never throws.
bool enterGameFolder(const std::filesystem::path& programFolder);

/// The folder of the running program's own file (links resolved); empty when the system does not say.
std::filesystem::path programFolder();

/// Names the folder the player typed the command in, for the launcher of an installed game, which enters
/// the player's own folder before it starts the game.
constexpr const char* START_FOLDER_VARIABLE = "QUAGMOOR_START_DIR";

/// The folder relative paths of the command line are taken from: START_FOLDER_VARIABLE when it holds an
/// absolute path, else the current folder. Call it before anything changes the current folder.
std::filesystem::path startFolder();

} // namespace fyr_gd
