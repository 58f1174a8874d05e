#pragma once

#include <nlohmann/json.hpp>
#include <pugixml.hpp>

/// Tiled's XML files read as the JSON that Tiled writes for the same content, so that one reader checks
/// maps of both formats alike and says the same things about them.
namespace tson
{

/// The JSON of a TMX map (<map>), a TSX tileset (<tileset>) or a TX template (<template>), with "type" set
/// to "map", "tileset" or "template". Numbers and flags that are not written as such stay text for the
/// reader to refuse; tile data stays text (base64, or "csv" for CSV and for <tile> elements). Throws a
/// ReadFailure for another root element and for nesting deeper than maxDepth.
nlohmann::json xmlAsJson(const pugi::xml_node& root, int maxDepth);

} // namespace tson
