#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <string>

/// One Tiled file (a map, a tileset or a template) read from disk and parsed, in either of Tiled's formats.
/// Every function throws a ReadFailure; a syntax error names the file, the line and the column.
namespace tson
{

/// A Tiled file as the JSON Tiled writes for it (see TiledXml.h for what an XML file becomes).
struct TiledDocument
{
    nlohmann::json json;
    /// Whether it was XML (TMX, TSX, TX).
    bool xml = false;
};

/// The whole file. Missing is FileNotFound ("no <kind> file at ..."); larger than maxBytes is refused
/// before it is read.
std::string readTiledFile(const std::filesystem::path& path, const std::string& kind,
                          std::uintmax_t maxBytes);

/// XML when the first character after white space (and a byte-order mark) is '<', else JSON. name is how
/// messages call the file ("" for "line L, column C"); values nested deeper than maxDepth are refused.
TiledDocument parseTiledText(const std::string& text, const std::string& name, int maxDepth);
nlohmann::json parseTiledJson(const std::string& text, const std::string& name, int maxDepth);
nlohmann::json parseTiledXml(const std::string& text, const std::string& name, int maxDepth);

/// "name: " to put before a message about the file, or nothing for a file without a name.
std::string messagePrefix(const std::string& name);

/// "name:line:column: " (or "line L, column C: ") for the byte at offset; the column counts characters of
/// UTF-8, from 1.
std::string positionPrefix(const std::string& name, const std::string& text, std::size_t offset);

} // namespace tson
