#include "level/Tileson.h"

#include "core/PathText.h"
#include "level/ReadFailure.h"
#include "level/TileData.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <new>
#include <sstream>
#include <system_error>
#include <utility>

namespace tson
{
namespace
{
using Json = nlohmann::json;

constexpr std::int64_t GID_LIMIT = std::numeric_limits<std::uint32_t>::max();
/// An image's width or height in pixels; larger ones no graphics card draws.
constexpr std::int64_t MAX_IMAGE_PIXELS = 1 << 16;

const Json& member(const Json& object, const char* key, const std::string& where)
{
    auto it = object.find(key);
    if (it == object.end())
        fail(ParseStatus::MissingData, where + " has no \"" + key + "\"");
    return *it;
}

std::string text(const Json& object, const char* key, const std::string& where)
{
    const Json& value = member(object, key, where);
    if (!value.is_string())
        fail(ParseStatus::ParseError, where + ": \"" + key + "\" is not a string");
    return value.get<std::string>();
}

std::string optionalText(const Json& object, const char* key, const std::string& where)
{
    return object.contains(key) ? text(object, key, where) : std::string{};
}

/// A JSON integer within [low, high].
std::int64_t integer(const Json& object, const char* key, const std::string& where, std::int64_t low,
                     std::int64_t high)
{
    const Json& value = member(object, key, where);
    const std::string name = where + ": \"" + key + "\"";
    if (!value.is_number_integer())
        fail(ParseStatus::ParseError, name + " is not a whole number");
    if (value.is_number_unsigned() && value.get<std::uint64_t>() > static_cast<std::uint64_t>(high))
        fail(ParseStatus::ParseError, name + " is too large");
    const std::int64_t number = value.get<std::int64_t>();
    if (number < low || number > high)
        fail(ParseStatus::ParseError, name + " is out of range (" + std::to_string(number) + ")");
    return number;
}

/// A JSON number of pixels, cut to whole pixels; sizes must not be negative.
int pixels(const Json& object, const char* key, const std::string& where, bool isSize)
{
    const Json& value = member(object, key, where);
    const std::string name = where + ": \"" + key + "\"";
    if (!value.is_number())
        fail(ParseStatus::ParseError, name + " is not a number");
    const double number = value.get<double>();
    constexpr double LIMIT = std::numeric_limits<int>::max();
    if (!std::isfinite(number) || number > LIMIT || number < -LIMIT)
        fail(ParseStatus::ParseError, name + " is out of range");
    if (isSize && number < 0)
        fail(ParseStatus::ParseError, name + " is negative");
    return static_cast<int>(number);
}

/// An optional JSON number within [low, high]; fallback when absent.
double optionalNumber(const Json& object, const char* key, const std::string& where, double fallback,
                      double low, double high)
{
    const auto it = object.find(key);
    if (it == object.end())
        return fallback;
    const std::string name = where + ": \"" + key + "\"";
    if (!it->is_number())
        fail(ParseStatus::ParseError, name + " is not a number");
    const double number = it->get<double>();
    if (!std::isfinite(number) || number < low || number > high)
        fail(ParseStatus::ParseError, name + " is out of range");
    return number;
}

bool optionalFlag(const Json& object, const char* key, const std::string& where, bool fallback)
{
    const auto it = object.find(key);
    if (it == object.end())
        return fallback;
    if (!it->is_boolean())
        fail(ParseStatus::ParseError, where + ": \"" + key + "\" is not true or false");
    return it->get<bool>();
}

/// A path as the map writes it, in UTF-8 (a narrow string would be read in the system's code page on
/// Windows).
std::filesystem::path pathFromText(const std::string& text)
{
    return std::filesystem::u8path(text);
}

Type propertyType(const std::string& name)
{
    static const std::pair<const char*, Type> TYPES[] = {
        {"string", Type::String}, {"int", Type::Int},   {"float", Type::Float},   {"bool", Type::Boolean},
        {"color", Type::Color},   {"file", Type::File}, {"object", Type::Object}, {"class", Type::Class}};
    for (const auto& [text, type] : TYPES)
        if (name == text)
            return type;
    return Type::Undefined;
}

} // namespace

/// Walks the JSON document and fills a Map, failing at the first thing the game cannot use.
class Tileson::Reader
{
public:
    /// A map filled by read, or one that says why it could not be: nothing read throws may end the game, be
    /// it a map too large for this machine's memory or a fault of a library.
    static std::unique_ptr<Map> guarded(const std::function<void(Map&)>& read)
    {
        auto map = std::make_unique<Map>();
        try
        {
            read(*map);
            return map;
        }
        catch (const ReadFailure& failure)
        {
            return refused(failure.status, failure.reason);
        }
        catch (const std::bad_alloc&)
        {
            return refused(ParseStatus::ParseError, "there is not enough memory to read the map");
        }
        catch (const std::exception& error)
        {
            return refused(ParseStatus::ParseError, std::string("the map cannot be read: ") + error.what());
        }
    }

    /// The whole file, refused when it is missing, unreadable or larger than MAX_FILE_BYTES.
    static std::string readFile(const std::filesystem::path& path)
    {
        std::error_code error;
        if (!std::filesystem::is_regular_file(path, error))
            fail(ParseStatus::FileNotFound, "no map file at " + fyr_gd::pathText(path));
        const std::uintmax_t size = std::filesystem::file_size(path, error);
        if (error || size > MAX_FILE_BYTES)
            fail(ParseStatus::ParseError, "the map file is larger than " + std::to_string(MAX_FILE_BYTES) +
                                              " bytes or cannot be measured");
        std::ifstream file(path, std::ios::binary);
        std::ostringstream content;
        content << file.rdbuf();
        if (!file)
            fail(ParseStatus::FileNotFound, "cannot read " + fyr_gd::pathText(path));
        return std::move(content).str();
    }

    void readMap(const Json& json, Map& map)
    {
        if (!json.is_object())
            fail(ParseStatus::ParseError, "the map is not a JSON object");
        const auto infinite = json.find("infinite");
        if (infinite != json.end() && !infinite->is_boolean())
            fail(ParseStatus::ParseError, "map: \"infinite\" is not true or false");
        if (infinite != json.end() && infinite->get<bool>())
            fail(ParseStatus::ParseError, "infinite maps are not supported; in Tiled, untick \"Infinite\" in "
                                          "Map > Map Properties... and save the map again");
        const std::string where = "map";
        map.m_size = {static_cast<int>(integer(json, "width", where, 0, MAX_CELLS)),
                      static_cast<int>(integer(json, "height", where, 0, MAX_CELLS))};
        if (std::int64_t{map.m_size.x} * map.m_size.y > MAX_CELLS)
            fail(ParseStatus::ParseError, "the map has more than " + std::to_string(MAX_CELLS) + " cells");
        map.m_tileSize = {static_cast<int>(integer(json, "tilewidth", where, 1, MAX_TILE_PIXELS)),
                          static_cast<int>(integer(json, "tileheight", where, 1, MAX_TILE_PIXELS))};
        for (const Json& tileset : array(json, "tilesets", where))
            map.m_tilesets.push_back(readTileset(tileset, map.m_tilesets.size(), map.m_tileSize));
        const Json& layers = array(json, "layers", where);
        // The whole map is measured before any layer is decoded, so a map too large is refused without
        // making any of its cells.
        const std::int64_t cells = declaredCells(layers);
        if (cells > MAX_MAP_CELLS)
            fail(ParseStatus::ParseError, "the map's tile layers have " + std::to_string(cells) +
                                              " cells together, more than the " +
                                              std::to_string(MAX_MAP_CELLS) + " a map may have");
        for (const Json& layer : layers)
            map.m_layers.push_back(readLayer(layer, map.m_layers.size()));
    }

private:
    /// The cells that the tile layers among layers (and in their groups) say they have; what is malformed
    /// counts nothing here and is refused when the layer is read.
    static std::int64_t declaredCells(const Json& layers)
    {
        std::int64_t cells = 0;
        for (const Json& layer : layers)
        {
            if (!layer.is_object())
                continue;
            const auto type = layer.find("type");
            const auto width = layer.find("width");
            const auto height = layer.find("height");
            const auto inner = layer.find("layers");
            if (inner != layer.end() && inner->is_array())
                cells += declaredCells(*inner);
            else if (type != layer.end() && *type == "tilelayer" && width != layer.end() &&
                     width->is_number_unsigned() && height != layer.end() && height->is_number_unsigned())
                cells += static_cast<std::int64_t>(
                    std::min<std::uint64_t>(width->get<std::uint64_t>(), MAX_CELLS) *
                    std::min<std::uint64_t>(height->get<std::uint64_t>(), MAX_CELLS));
            // Once past the limit the sum stays past it without growing beyond what 64 bits hold.
            cells = std::min(cells, MAX_MAP_CELLS + 1);
        }
        return cells;
    }

    static const Json& array(const Json& object, const char* key, const std::string& where)
    {
        const Json& value = member(object, key, where);
        if (!value.is_array())
            fail(ParseStatus::ParseError, where + ": \"" + key + "\" is not an array");
        return value;
    }

    static void requireObject(const Json& json, const std::string& where)
    {
        if (!json.is_object())
            fail(ParseStatus::ParseError, where + " is not a JSON object");
    }

    static Tileset readTileset(const Json& json, std::size_t index, Vector2i mapTileSize)
    {
        const std::string where = "tileset " + std::to_string(index);
        requireObject(json, where);
        if (json.contains("source"))
            fail(ParseStatus::ParseError,
                 where + ": external tilesets are not supported, embed it in the map");
        Tileset tileset;
        tileset.m_firstgid = static_cast<std::uint32_t>(integer(json, "firstgid", where, 1, GID_LIMIT));
        const std::int64_t tileCount = integer(json, "tilecount", where, 0, GID_LIMIT);
        if (tileset.m_firstgid + tileCount - 1 > GID_LIMIT)
            fail(ParseStatus::ParseError, where + ": its gids run past the largest gid");
        tileset.m_tileCount = static_cast<std::uint32_t>(tileCount);
        tileset.m_name = text(json, "name", where);
        tileset.m_imagePath = pathFromText(optionalText(json, "image", where));
        tileset.m_tileSize = {
            static_cast<int>(optionalInteger(json, "tilewidth", where, mapTileSize.x, 1, MAX_TILE_PIXELS)),
            static_cast<int>(optionalInteger(json, "tileheight", where, mapTileSize.y, 1, MAX_TILE_PIXELS))};
        tileset.m_margin = static_cast<int>(optionalInteger(json, "margin", where, 0, 0, MAX_TILE_PIXELS));
        tileset.m_spacing = static_cast<int>(optionalInteger(json, "spacing", where, 0, 0, MAX_TILE_PIXELS));
        if (json.contains("tiles"))
        {
            const Json& tiles = array(json, "tiles", where);
            for (std::size_t i = 0; i < tiles.size(); ++i)
                readTile(tiles[i], where + ", tile " + std::to_string(i), tileset);
        }
        checkFrames(tileset, where);
        return tileset;
    }

    /// What the game keeps of one entry of a tileset's "tiles": its picture in an image collection and
    /// its animation.
    static void readTile(const Json& json, const std::string& where, Tileset& tileset)
    {
        requireObject(json, where);
        // A tile's gid is firstgid + id and must stay a 32-bit gid.
        const std::int64_t idLimit = std::int64_t{GID_LIMIT} - tileset.m_firstgid;
        const auto id = static_cast<std::uint32_t>(integer(json, "id", where, 0, idLimit));
        const std::string place = where + " (id " + std::to_string(id) + ")";
        if (json.contains("image"))
        {
            TileImage& image = tileset.m_tileImages[id];
            image.path = pathFromText(text(json, "image", place));
            image.size = {
                static_cast<int>(optionalInteger(json, "imagewidth", place, 0, 0, MAX_IMAGE_PIXELS)),
                static_cast<int>(optionalInteger(json, "imageheight", place, 0, 0, MAX_IMAGE_PIXELS))};
        }
        if (!json.contains("animation"))
            return;
        std::vector<Frame>& frames = tileset.m_animations[id];
        for (const Json& item : array(json, "animation", place))
        {
            const std::string frame = place + ", frame " + std::to_string(frames.size());
            requireObject(item, frame);
            // Tiled lets a frame last 0 ms; it shows such a frame for the shortest time it can, as the game
            // does with 1 ms. A negative duration is no frame Tiled writes.
            const auto tileId = static_cast<std::uint32_t>(integer(item, "tileid", frame, 0, idLimit));
            const auto duration = static_cast<int>(integer(item, "duration", frame, 0, INT32_MAX));
            frames.push_back({tileId, std::max(duration, 1)});
        }
        if (frames.empty())
            tileset.m_animations.erase(id);
    }

    /// Every frame shows a tile the tileset has: one cut from its image, or one of its collection.
    static void checkFrames(const Tileset& tileset, const std::string& where)
    {
        for (const auto& [id, frames] : tileset.m_animations)
            for (const Frame& frame : frames)
            {
                const bool exists = tileset.m_imagePath.empty()
                                        ? tileset.m_tileImages.count(frame.tileId) != 0
                                        : frame.tileId < tileset.m_tileCount;
                if (!exists)
                    fail(ParseStatus::ParseError, where + ": the animation of tile " + std::to_string(id) +
                                                      " shows tile " + std::to_string(frame.tileId) +
                                                      ", which the tileset does not have");
            }
    }

    static std::int64_t optionalInteger(const Json& object, const char* key, const std::string& where,
                                        std::int64_t fallback, std::int64_t low, std::int64_t high)
    {
        return object.contains(key) ? integer(object, key, where, low, high) : fallback;
    }

    Layer readLayer(const Json& json, std::size_t index, const std::string& group = {})
    {
        std::string where = group + "layer " + std::to_string(index);
        requireObject(json, where);
        Layer layer;
        layer.m_name = text(json, "name", where);
        where += " \"" + layer.m_name + "\"";
        const std::string type = text(json, "type", where);
        layer.m_visible = optionalFlag(json, "visible", where, true);
        // Drawing clamps the opacity to 0 .. 1, as Tiled's painter does.
        constexpr double FLOAT_LIMIT = std::numeric_limits<float>::max();
        layer.m_opacity =
            static_cast<float>(optionalNumber(json, "opacity", where, 1.0, -FLOAT_LIMIT, FLOAT_LIMIT));
        constexpr double OFFSET_LIMIT = 1 << 24;
        layer.m_offset = {
            static_cast<float>(optionalNumber(json, "offsetx", where, 0.0, -OFFSET_LIMIT, OFFSET_LIMIT)),
            static_cast<float>(optionalNumber(json, "offsety", where, 0.0, -OFFSET_LIMIT, OFFSET_LIMIT))};
        if (type == "tilelayer")
            readTileData(json, where, layer);
        else if (type == "objectgroup")
            readObjects(json, where, layer);
        else if (type == "imagelayer")
        {
            layer.m_type = LayerType::ImageLayer;
            layer.m_imagePath = pathFromText(optionalText(json, "image", where));
        }
        else if (type == "group")
        {
            layer.m_type = LayerType::Group;
            if (json.contains("layers"))
                for (const Json& inner : array(json, "layers", where))
                    layer.m_layers.push_back(readLayer(inner, layer.m_layers.size(), where + ", "));
        }
        return layer;
    }

    /// Checks the layer's cells against what the map may still hold before any of them is made.
    void readTileData(const Json& json, const std::string& where, Layer& layer)
    {
        layer.m_type = LayerType::TileLayer;
        if (json.contains("chunks"))
            fail(ParseStatus::ParseError, where + ": chunked (infinite) tile data is not supported");
        const std::int64_t width = integer(json, "width", where, 0, MAX_CELLS);
        const std::int64_t height = integer(json, "height", where, 0, MAX_CELLS);
        const std::int64_t cells = width * height;
        if (cells > MAX_CELLS)
            fail(ParseStatus::ParseError, where + " has more than " + std::to_string(MAX_CELLS) + " cells");
        if (m_cells + cells > MAX_MAP_CELLS)
            fail(ParseStatus::ParseError, where + " takes the map's tile layers past " +
                                              std::to_string(MAX_MAP_CELLS) + " cells together");
        m_cells += cells;
        layer.m_size = {static_cast<int>(width), static_cast<int>(height)};

        const std::string compression = optionalText(json, "compression", where);
        const Json& data = member(json, "data", where);
        if (data.is_array())
        {
            if (static_cast<std::int64_t>(data.size()) != cells)
                fail(ParseStatus::MissingData,
                     where + " has " + std::to_string(data.size()) +
                         " tiles instead of width x height = " + std::to_string(cells));
            layer.m_data.reserve(static_cast<std::size_t>(cells));
            for (const Json& gid : data)
            {
                if (!gid.is_number_unsigned() ||
                    gid.get<std::uint64_t>() > std::numeric_limits<std::uint32_t>::max())
                    fail(ParseStatus::ParseError, where + ": a tile id is not a 32-bit unsigned number");
                layer.m_data.push_back(cellGid(gid.get<std::uint32_t>()));
            }
            return;
        }
        if (!data.is_string() || optionalText(json, "encoding", where) != "base64")
            fail(ParseStatus::ParseError, where + ": \"data\" is neither an array nor base64 text");
        layer.m_data = decodeBase64TileData(data.get<std::string>(), compression,
                                            static_cast<std::size_t>(cells), where);
    }

    static void readObjects(const Json& json, const std::string& where, Layer& layer)
    {
        layer.m_type = LayerType::ObjectGroup;
        for (const Json& item : array(json, "objects", where))
        {
            const std::string place = where + ", object " + std::to_string(layer.m_objects.size());
            requireObject(item, place);
            Object object;
            object.m_name = optionalText(item, "name", place);
            object.m_type =
                item.contains("type") ? text(item, "type", place) : optionalText(item, "class", place);
            object.m_position = {pixels(item, "x", place, false), pixels(item, "y", place, false)};
            object.m_size = {pixels(item, "width", place, true), pixels(item, "height", place, true)};
            object.m_gid =
                cellGid(static_cast<std::uint32_t>(optionalInteger(item, "gid", place, 0, 0, GID_LIMIT)));
            object.m_visible = optionalFlag(item, "visible", place, true);
            if (item.contains("properties"))
                for (const Json& property : array(item, "properties", place))
                    object.m_properties.add(readProperty(property, place));
            layer.m_objects.push_back(std::move(object));
        }
    }

    static Property readProperty(const Json& json, const std::string& where)
    {
        requireObject(json, where + ": a property");
        std::string name = text(json, "name", where + ": a property");
        const std::string place = where + ", property \"" + name + "\"";
        const Type type = propertyType(json.contains("type") ? text(json, "type", place) : "string");
        const Json& value = member(json, "value", place);
        auto wrongValue = [&place]()
        { fail(ParseStatus::ParseError, place + ": the value does not fit its type"); };
        switch (type)
        {
        case Type::Int:
            if (!value.is_number_integer())
                wrongValue();
            return {std::move(name), type,
                    static_cast<int>(integer(json, "value", place, INT32_MIN, INT32_MAX))};
        case Type::Float:
            // A double beyond float's range has no float value to convert to.
            if (!value.is_number() || std::fabs(value.get<double>()) > std::numeric_limits<float>::max())
                wrongValue();
            return {std::move(name), type, value.get<float>()};
        case Type::Boolean:
            if (!value.is_boolean())
                wrongValue();
            return {std::move(name), type, value.get<bool>()};
        case Type::String:
            if (!value.is_string())
                wrongValue();
            return {std::move(name), type, value.get<std::string>()};
        default:
            return {std::move(name), type, value.is_string() ? value.get<std::string>() : value.dump()};
        }
    }

    static std::unique_ptr<Map> refused(ParseStatus status, std::string reason)
    {
        auto map = std::make_unique<Map>();
        map->m_status = status;
        map->m_statusMessage = std::move(reason);
        return map;
    }

    /// Cells of the tile layers read so far.
    std::int64_t m_cells = 0;
};

std::unique_ptr<Map> Tileson::parseJson(const std::string& text) const
{
    return Reader::guarded(
        [&text](Map& map)
        {
            // Reading a kept JSON value back as text recurses once per level, so deeper documents are
            // refused before they can exhaust the stack; their deep parts are not even built.
            bool tooDeep = false;
            const Json json = Json::parse(
                text,
                [&tooDeep](int depth, Json::parse_event_t, Json&)
                {
                    tooDeep = tooDeep || depth > MAX_DEPTH;
                    return depth <= MAX_DEPTH;
                },
                false);
            if (tooDeep)
                fail(ParseStatus::ParseError,
                     "the file nests deeper than " + std::to_string(MAX_DEPTH) + " levels");
            if (json.is_discarded())
                fail(ParseStatus::ParseError, "the file is not valid JSON");
            Reader{}.readMap(json, map);
        });
}

std::unique_ptr<Map> Tileson::parse(const std::filesystem::path& path) const
{
    std::string content;
    auto map = Reader::guarded([&path, &content](Map&) { content = Reader::readFile(path); });
    return map->getStatus() == ParseStatus::OK ? parseJson(content) : std::move(map);
}

} // namespace tson
