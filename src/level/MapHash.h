#pragma once

#include "core/FileHash.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace fyr_gd
{

/// A fingerprint of everything a run reads of its map: FNV-1a 64 of the map file's bytes, followed by, for
/// each tileset and template file the map uses (in the order the reader first reads them), a line feed,
/// the file's path as the map names it from its folder, a line feed and the file's bytes. A map that uses
/// no other file, and a map that does not read (a used file gone missing, say), hash as its bytes alone.
/// Nothing when the map file itself cannot be read.
std::optional<std::uint64_t> mapHash(const std::filesystem::path& mapFile);

/// Every file a run reads its level from, each with the FNV-1a 64 of its bytes: the map file first, named by
/// its file name, then each tileset and template file it uses (in the order the reader first reads them),
/// named by the path the map gives from its folder ('/' between folders, UTF-8). A used file that cannot be
/// read is left out, and a map that does not read lists only itself. Nothing when the map file itself
/// cannot be read.
std::optional<std::vector<FileFingerprint>> levelFingerprints(const std::filesystem::path& mapFile);

} // namespace fyr_gd
