/*
 * Writes the built level as a Tiled JSON map. The map is assembled as a JSON tree whose tile
 * layers hold "@Name@" placeholder strings; after dumping, each placeholder is swapped for
 * hand-formatted rows so every map row is one text line. A single nextObjectId counter runs
 * through both object layers, so object ids are unique across the map, and its final value becomes
 * the map's nextobjectid.
 */
#include "assetgen/Level.h"

#include "assetgen/Tiles.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace fyr_gd::assetgen
{

namespace
{
using nlohmann::json;

json tileSetJson(const TileSetInfo& info, int firstGid)
{
    return {{"columns", info.columns},
            {"firstgid", firstGid},
            {"image", info.image},
            {"imagewidth", info.columns * TILE},
            {"imageheight", info.rows * TILE},
            {"margin", 0},
            {"spacing", 0},
            {"name", info.name},
            {"tilecount", info.columns * info.rows},
            {"tilewidth", TILE},
            {"tileheight", TILE}};
}

/// The tile data is left as a placeholder and written later row by row, so the file stays readable.
json tileLayerJson(int id, const std::string& name, const Level& level)
{
    // The placeholder is dumped as a quoted JSON string, which is why writeMap searches for it
    // with the quotes included.
    return {{"data", "@" + name + "@"},
            {"height", level.height},
            {"id", id},
            {"name", name},
            {"opacity", 1},
            {"type", "tilelayer"},
            {"visible", true},
            {"width", level.width},
            {"x", 0},
            {"y", 0}};
}

// Any type other than "string" or "int" is parsed as a float, and std::stoi and std::stod throw on
// text that is not a number.
json propertyJson(const MapProperty& property)
{
    json value;
    if (property.type == "string")
        value = property.value;
    else if (property.type == "int")
        value = std::stoi(property.value);
    else
        value = std::stod(property.value);
    return {{"name", property.name}, {"type", property.type}, {"value", value}};
}

json objectLayerJson(int id, const std::string& name, const std::vector<MapObject>& objects,
                     int& nextObjectId)
{
    json list = json::array();
    for (const MapObject& object : objects)
    {
        // Each object takes the next id from the shared counter.
        json entry = {{"id", nextObjectId++},        {"name", object.name}, {"type", object.type},
                      {"x", object.box.x},           {"y", object.box.y},   {"width", object.box.width},
                      {"height", object.box.height}, {"rotation", 0},       {"visible", true}};
        // Objects without properties get no "properties" key at all.
        if (!object.properties.empty())
        {
            entry["properties"] = json::array();
            for (const MapProperty& property : object.properties)
                entry["properties"].push_back(propertyJson(property));
        }
        list.push_back(entry);
    }
    return {{"draworder", "topdown"}, {"id", id},        {"name", name}, {"objects", list}, {"opacity", 1},
            {"type", "objectgroup"},  {"visible", true}, {"x", 0},       {"y", 0}};
}

// Starts a new indented line at every multiple of width and puts commas between all values but the
// last. Example: width 3 and values 1 to 6 give "[", then "    1,2,3," and "    4,5,6]" on their
// own lines.
std::string dataRows(const std::vector<int>& data, int width)
{
    std::ostringstream out;
    out << "[";
    for (std::size_t i = 0; i < data.size(); ++i)
    {
        if (i % static_cast<std::size_t>(width) == 0)
            out << "\n    ";
        out << data[i] << (i + 1 < data.size() ? "," : "");
    }
    out << "]";
    return out.str();
}

// Replaces only the first match, so each placeholder text must occur once.
void replaceOnce(std::string& text, const std::string& placeholder, const std::string& replacement)
{
    const auto at = text.find(placeholder);
    if (at != std::string::npos)
        text.replace(at, placeholder.size(), replacement);
}
} // namespace

bool writeMap(const std::string& assetsDir)
{
    const Level level = buildLevel();
    int nextObjectId = 1;
    json layers = json::array();
    layers.push_back(tileLayerJson(1, "Floor", level));
    layers.push_back(tileLayerJson(2, "Background", level));
    layers.push_back(objectLayerJson(3, "Objects", level.objects, nextObjectId));
    layers.push_back(objectLayerJson(4, "GameObjects", level.gameObjects, nextObjectId));
    // Top is written last so it comes after both object layers, and nextlayerid 6 is one past the
    // highest layer id, 5.
    layers.push_back(tileLayerJson(5, "Top", level));

    const json map = {
        {"compressionlevel", -1},
        {"height", level.height},
        {"infinite", false},
        {"layers", layers},
        {"nextlayerid", 6},
        {"nextobjectid", nextObjectId},
        {"orientation", "orthogonal"},
        {"renderorder", "right-down"},
        {"tiledversion", "1.8.2"},
        {"tileheight", TILE},
        {"tilesets",
         {tileSetJson(groundTileSet(), GROUND_FIRST_GID), tileSetJson(featureTileSet(), FEATURES_FIRST_GID)}},
        {"tilewidth", TILE},
        {"type", "map"},
        {"version", "1.8"},
        {"width", level.width}};
    // Indent 1 keeps the structure readable before the rows are spliced in.
    std::string text = map.dump(1);
    replaceOnce(text, "\"@Floor@\"", dataRows(level.floor, level.width));
    replaceOnce(text, "\"@Background@\"", dataRows(level.background, level.width));
    replaceOnce(text, "\"@Top@\"", dataRows(level.top, level.width));

    std::ofstream file(assetsDir + "/map2.0.tmj", std::ios::binary);
    file << text << "\n";
    // Reports the stream state after the write, so a failed open or write returns false.
    return static_cast<bool>(file);
}

} // namespace fyr_gd::assetgen
