#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

/// Tiled's text forms of a tile layer's gids. Each function makes exactly cells gids or throws a ReadFailure
/// whose reason starts with where; it allocates only those gids and buffers no larger than its input.
namespace tson
{

/// Decompressing stops counting the bytes of data longer than its layer here.
constexpr std::uint64_t MAX_COUNTED_BYTES = std::uint64_t{1} << 28;

/// Base64 text of little-endian gids, compressed with "zlib", "gzip" or "zstd", or not at all ("").
std::vector<std::uint32_t> decodeBase64TileData(const std::string& text, const std::string& compression,
                                                std::size_t cells, const std::string& where);

/// Gids separated by commas, with any white space around them, as TMX files write them.
std::vector<std::uint32_t> decodeCsvTileData(const std::string& text, std::size_t cells,
                                             const std::string& where);

/// The gid as a layer keeps it: Tiled treats a cell whose gid is 0 once the flip bits are cleared as empty,
/// so such a cell becomes 0.
std::uint32_t cellGid(std::uint32_t gid);

} // namespace tson
