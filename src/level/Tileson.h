#pragma once

#include "level/TiledMap.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace tson
{

/// Reads Tiled JSON maps (orthogonal, finite, embedded tilesets) into tson::Map. It never throws: a file that
/// cannot be used gives a Map whose status is not OK, with the reason in its status message. Tile data may be
/// a JSON array or base64, uncompressed or compressed with zlib, gzip or zstd; group layers keep their
/// layers.
class Tileson
{
public:
    /// Larger files are refused before they are read.
    static constexpr std::uintmax_t MAX_FILE_BYTES = 64u * 1024u * 1024u;
    /// No layer, and no map, may have more cells than this.
    static constexpr std::int64_t MAX_CELLS = std::int64_t{1} << 24;
    /// All tile layers of a map together have at most this many cells; each takes 4 bytes once read.
    static constexpr std::int64_t MAX_MAP_CELLS = std::int64_t{1} << 26;
    /// Tile width and height in pixels lie in 1 .. MAX_TILE_PIXELS.
    static constexpr int MAX_TILE_PIXELS = 4096;
    /// Arrays and objects nest at most this deep (Tiled's own maps stay far below).
    static constexpr int MAX_DEPTH = 64;

    /// Reads the map file at path.
    std::unique_ptr<Map> parse(const std::filesystem::path& path) const;
    /// Reads a map from JSON text.
    std::unique_ptr<Map> parseJson(const std::string& text) const;

private:
    class Reader;
};

} // namespace tson
