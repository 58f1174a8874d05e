#include "level/Tileson.h"

#include "core/PathText.h"

#include <nlohmann/json.hpp>
#include <zlib.h>
#include <zstd.h>
#include <zstd_errors.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <optional>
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

/// Thrown inside the reader only, and turned into the map's status before parse returns.
struct Failure
{
    ParseStatus status;
    std::string reason;
};

[[noreturn]] void fail(ParseStatus status, std::string reason)
{
    throw Failure{status, std::move(reason)};
}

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

/// zlib or gzip data (as Tiled writes them) inflated into exactly expected bytes; the last byte of the
/// buffer only detects data that would be longer.
std::vector<std::uint8_t> inflateTileData(const std::vector<std::uint8_t>& packed, std::size_t expected,
                                          bool gzip, const std::string& where)
{
    std::vector<std::uint8_t> bytes(expected + 1);
    z_stream stream{};
    // 15 is zlib's largest window; adding 16 expects a gzip header instead of a zlib one.
    if (inflateInit2(&stream, gzip ? 15 + 16 : 15) != Z_OK)
        fail(ParseStatus::DecompressionError, where + ": zlib cannot start");
    stream.next_in = const_cast<Bytef*>(packed.data());
    stream.avail_in = static_cast<uInt>(packed.size());
    stream.next_out = bytes.data();
    stream.avail_out = static_cast<uInt>(bytes.size());
    const int result = inflate(&stream, Z_FINISH);
    const std::size_t produced = stream.total_out;
    inflateEnd(&stream);
    if (result != Z_STREAM_END && !(result == Z_BUF_ERROR && stream.avail_out == 0))
        fail(ParseStatus::DecompressionError,
             where + ": the " + (gzip ? "gzip" : "zlib") + " tile data cannot be decompressed");
    bytes.resize(produced);
    return bytes;
}

/// zstd data (one or more frames) decompressed; at most expected + 1 bytes are made.
std::vector<std::uint8_t> unzstdTileData(const std::vector<std::uint8_t>& packed, std::size_t expected,
                                         const std::string& where)
{
    std::vector<std::uint8_t> bytes(expected + 1);
    const std::size_t produced = ZSTD_decompress(bytes.data(), bytes.size(), packed.data(), packed.size());
    if (ZSTD_isError(produced))
    {
        // Data longer than the layer fills the buffer and is told apart from broken data.
        if (ZSTD_getErrorCode(produced) == ZSTD_error_dstSize_tooSmall)
            return std::vector<std::uint8_t>(bytes.size());
        fail(ParseStatus::DecompressionError,
             where + ": the zstd tile data cannot be decompressed (" + ZSTD_getErrorName(produced) + ")");
    }
    bytes.resize(produced);
    return bytes;
}

std::optional<std::uint8_t> base64Digit(char c)
{
    if (c >= 'A' && c <= 'Z')
        return static_cast<std::uint8_t>(c - 'A');
    if (c >= 'a' && c <= 'z')
        return static_cast<std::uint8_t>(c - 'a' + 26);
    if (c >= '0' && c <= '9')
        return static_cast<std::uint8_t>(c - '0' + 52);
    if (c == '+')
        return std::uint8_t{62};
    if (c == '/')
        return std::uint8_t{63};
    return std::nullopt;
}

/// Standard base64; white space is skipped, '=' ends the data.
std::vector<std::uint8_t> decodeBase64(const std::string& encoded, const std::string& where)
{
    std::vector<std::uint8_t> bytes;
    bytes.reserve(encoded.size() / 4 * 3);
    std::uint32_t bits = 0;
    int bitCount = 0;
    bool ended = false;
    for (char c : encoded)
    {
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t')
            continue;
        if (c == '=')
        {
            ended = true;
            continue;
        }
        const std::optional<std::uint8_t> digit = base64Digit(c);
        if (!digit || ended)
            fail(ParseStatus::DecompressionError, where + ": tile data is not valid base64");
        bits = (bits << 6) | *digit;
        bitCount += 6;
        if (bitCount >= 8)
        {
            bitCount -= 8;
            bytes.push_back(static_cast<std::uint8_t>((bits >> bitCount) & 0xffu));
        }
    }
    return bytes;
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
    static void readMap(const Json& json, Map& map)
    {
        if (!json.is_object())
            fail(ParseStatus::ParseError, "the map is not a JSON object");
        const auto infinite = json.find("infinite");
        if (infinite != json.end() && !infinite->is_boolean())
            fail(ParseStatus::ParseError, "map: \"infinite\" is not true or false");
        if (infinite != json.end() && infinite->get<bool>())
            fail(ParseStatus::ParseError, "infinite maps are not supported");
        const std::string where = "map";
        map.m_size = {static_cast<int>(integer(json, "width", where, 0, MAX_CELLS)),
                      static_cast<int>(integer(json, "height", where, 0, MAX_CELLS))};
        if (std::int64_t{map.m_size.x} * map.m_size.y > MAX_CELLS)
            fail(ParseStatus::ParseError, "the map has more than " + std::to_string(MAX_CELLS) + " cells");
        map.m_tileSize = {static_cast<int>(integer(json, "tilewidth", where, 1, MAX_TILE_PIXELS)),
                          static_cast<int>(integer(json, "tileheight", where, 1, MAX_TILE_PIXELS))};
        for (const Json& tileset : array(json, "tilesets", where))
            map.m_tilesets.push_back(readTileset(tileset, map.m_tilesets.size(), map.m_tileSize));
        for (const Json& layer : array(json, "layers", where))
            map.m_layers.push_back(readLayer(layer, map.m_layers.size()));
    }

private:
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

    static Layer readLayer(const Json& json, std::size_t index, const std::string& group = {})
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

    static void readTileData(const Json& json, const std::string& where, Layer& layer)
    {
        layer.m_type = LayerType::TileLayer;
        if (json.contains("chunks"))
            fail(ParseStatus::ParseError, where + ": chunked (infinite) tile data is not supported");
        const std::int64_t width = integer(json, "width", where, 0, MAX_CELLS);
        const std::int64_t height = integer(json, "height", where, 0, MAX_CELLS);
        const std::int64_t cells = width * height;
        if (cells > MAX_CELLS)
            fail(ParseStatus::ParseError, where + " has more than " + std::to_string(MAX_CELLS) + " cells");
        layer.m_size = {static_cast<int>(width), static_cast<int>(height)};

        const std::string compression = optionalText(json, "compression", where);
        if (!compression.empty() && compression != "zlib" && compression != "gzip" && compression != "zstd")
            fail(ParseStatus::DecompressionError,
                 where + ": tile data compressed with " + compression + " is not supported");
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
                layer.m_data.push_back(gid.get<std::uint32_t>());
            }
            return;
        }
        if (!data.is_string() || optionalText(json, "encoding", where) != "base64")
            fail(ParseStatus::ParseError, where + ": \"data\" is neither an array nor base64 text");
        std::vector<std::uint8_t> bytes = decodeBase64(data.get<std::string>(), where);
        const std::size_t expected = static_cast<std::size_t>(cells) * 4;
        if (compression == "zstd")
            bytes = unzstdTileData(bytes, expected, where);
        else if (!compression.empty())
            bytes = inflateTileData(bytes, expected, compression == "gzip", where);
        if (static_cast<std::int64_t>(bytes.size()) != cells * 4)
            fail(ParseStatus::MissingData,
                 where + " has " + std::to_string(bytes.size()) +
                     " bytes of tile data instead of 4 x width x height = " + std::to_string(cells * 4));
        layer.m_data.resize(static_cast<std::size_t>(cells));
        for (std::size_t i = 0; i < layer.m_data.size(); ++i)
            layer.m_data[i] = std::uint32_t{bytes[4 * i]} | std::uint32_t{bytes[4 * i + 1]} << 8 |
                              std::uint32_t{bytes[4 * i + 2]} << 16 | std::uint32_t{bytes[4 * i + 3]} << 24;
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
            object.m_gid = static_cast<std::uint32_t>(optionalInteger(item, "gid", place, 0, 0, GID_LIMIT));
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
};

std::unique_ptr<Map> Tileson::parseJson(const std::string& text) const
{
    auto map = std::make_unique<Map>();
    // Reading a kept JSON value back as text recurses once per level, so deeper documents are refused
    // before they can exhaust the stack; their deep parts are not even built.
    bool tooDeep = false;
    const Json json = Json::parse(
        text,
        [&tooDeep](int depth, Json::parse_event_t, Json&)
        {
            tooDeep = tooDeep || depth > MAX_DEPTH;
            return depth <= MAX_DEPTH;
        },
        false);
    try
    {
        if (tooDeep)
            fail(ParseStatus::ParseError,
                 "the file nests deeper than " + std::to_string(MAX_DEPTH) + " levels");
        if (json.is_discarded())
            fail(ParseStatus::ParseError, "the file is not valid JSON");
        Reader::readMap(json, *map);
    }
    catch (const Failure& failure)
    {
        *map = Map{};
        map->m_status = failure.status;
        map->m_statusMessage = failure.reason;
    }
    return map;
}

std::unique_ptr<Map> Tileson::parse(const std::filesystem::path& path) const
{
    auto failed = [](ParseStatus status, std::string reason)
    {
        auto map = std::make_unique<Map>();
        map->m_status = status;
        map->m_statusMessage = std::move(reason);
        return map;
    };
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return failed(ParseStatus::FileNotFound, "no map file at " + fyr_gd::pathText(path));
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size > MAX_FILE_BYTES)
        return failed(ParseStatus::ParseError, "the map file is larger than " +
                                                   std::to_string(MAX_FILE_BYTES) +
                                                   " bytes or cannot be measured");
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    if (!file)
        return failed(ParseStatus::FileNotFound, "cannot read " + fyr_gd::pathText(path));
    return parseJson(content.str());
}

} // namespace tson
