#pragma once

#include "level/TiledMap.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace tson
{

/// Reads Tiled maps (orthogonal, finite) into tson::Map, from JSON (.tmj) or XML (.tmx) files alike, with
/// the external tilesets (.tsx, .tsj) and object templates (.tx, .tj) they refer to. It never throws: a map
/// that cannot be used gives a Map whose status is not OK, with the reason in its status message; a syntax
/// error names the file, the line and the column. Tile data may be a JSON array, CSV or base64, uncompressed
/// or compressed with zlib, gzip or zstd; group layers keep their layers.
class Tileson
{
public:
    /// Larger files (maps, tilesets, templates) are refused before they are read.
    static constexpr std::uintmax_t MAX_FILE_BYTES = 64u * 1024u * 1024u;
    /// No layer, and no map, may have more cells than this.
    static constexpr std::int64_t MAX_CELLS = std::int64_t{1} << 24;
    /// All tile layers of a map together have at most this many cells: each takes 4 bytes once read and as
    /// much again in the level while it loads, so these take a gigabyte.
    static constexpr std::int64_t MAX_MAP_CELLS = std::int64_t{1} << 27;
    /// Tile width and height in pixels lie in 1 .. MAX_TILE_PIXELS.
    static constexpr int MAX_TILE_PIXELS = 4096;
    /// Arrays and objects (and XML groups and class properties) nest at most this deep (Tiled's own maps stay
    /// far below).
    static constexpr int MAX_DEPTH = 64;

    /// Reads the map file at path, XML when its first character other than white space is '<' and JSON
    /// otherwise. The paths in the file, and those in the model, are relative to the file's folder.
    std::unique_ptr<Map> parse(const std::filesystem::path& path) const;
    /// Reads a map from JSON text; the files it refers to are found relative to the working folder.
    std::unique_ptr<Map> parseJson(const std::string& text) const;
    /// Reads a map from TMX text; the files it refers to are found relative to the working folder.
    std::unique_ptr<Map> parseXml(const std::string& text) const;

private:
    class Reader;
};

} // namespace tson
