#pragma once

#include "level/TiledMap.h"

#include <filesystem>
#include <memory>
#include <string>

namespace fyr_gd
{

/// A map read from its file, or why it cannot be played.
struct MapFileRead
{
    /// Empty when the file cannot be used.
    std::unique_ptr<tson::Map> map;
    /// "Error loading " and the quoted path, then the reader's reason on the next line (each line ends in a
    /// newline); empty when the map was read.
    std::string error;
};

/// Reads the map at mapPath, whatever its format, and writes nothing: the caller decides where the error
/// goes (the error output, the screen). A map too large to load within the game's memory budget (see
/// mapSizeProblem) is refused like one that cannot be read.
MapFileRead readMapFile(const std::filesystem::path& mapPath);

/// The file's name ends in .tmx or .tmj, in any case: the names Tiled saves levels under.
bool isMapFileName(const std::filesystem::path& file);

} // namespace fyr_gd
