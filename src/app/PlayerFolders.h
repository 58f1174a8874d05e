#pragma once

#include <filesystem>

namespace fyr_gd
{

/// The player's own folders for the game, as the desktop's rules name them. Each is empty when the
/// environment names no such folder (no home, or only a relative path, which the XDG base-directory rules
/// ignore).

/// ${XDG_CONFIG_HOME:-$HOME/.config}/quagmoor on Linux, %APPDATA%\Quagmoor on Windows: the settings.
std::filesystem::path configFolder();
/// ${XDG_DATA_HOME:-$HOME/.local/share}/quagmoor/levels on Linux, %APPDATA%\Quagmoor\levels on Windows: the
/// levels a player drops in, listed on the Levels screen.
std::filesystem::path levelsFolder();

} // namespace fyr_gd
