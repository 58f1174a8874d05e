#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

namespace fyr_gd
{

/// A fingerprint of everything a run reads of its map: FNV-1a 64 of the map file's bytes, followed by, for
/// each tileset and template file the map uses (in the order the reader first reads them), a line feed,
/// the file's path as the map names it from its folder, a line feed and the file's bytes. A map that uses
/// no other file, and a map that does not read (a used file gone missing, say), hash as its bytes alone.
/// Nothing when the map file itself cannot be read.
std::optional<std::uint64_t> mapHash(const std::filesystem::path& mapFile);

} // namespace fyr_gd
