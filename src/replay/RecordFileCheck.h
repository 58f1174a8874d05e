#pragma once

#include <filesystem>
#include <string>

namespace fyr_gd
{

/// Why file must not be given to --record for runs on mapFile (empty for the shipped level), or empty when
/// it may: a recording replaces the file it is written into, so the map, a tileset or template the map uses,
/// a folder and an existing file that is not a recording are refused. A file that does not exist yet, an
/// empty one and an earlier recording may be written. Paths are taken as the game takes them (relative to
/// the working folder); the reason names file as given.
std::string recordFileRefusal(const std::filesystem::path& file, const std::filesystem::path& mapFile);

} // namespace fyr_gd
