#include "level/Tileson.h"

#include "core/PathText.h"
#include "level/ReadFailure.h"
#include "level/TileData.h"
#include "level/TiledDocument.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <new>
#include <optional>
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
    // Built only for a message: every object of a map passes here four times.
    const auto name = [&where, key]() { return where + ": \"" + key + "\""; };
    if (!value.is_number())
        fail(ParseStatus::ParseError, name() + " is not a number");
    const double number = value.get<double>();
    constexpr double LIMIT = std::numeric_limits<int>::max();
    if (!std::isfinite(number) || number > LIMIT || number < -LIMIT)
        fail(ParseStatus::ParseError, name() + " is out of range");
    if (isSize && number < 0)
        fail(ParseStatus::ParseError, name() + " is negative");
    return static_cast<int>(number);
}

/// An optional JSON number within [low, high]; fallback when absent.
double optionalNumber(const Json& object, const char* key, const std::string& where, double fallback,
                      double low, double high)
{
    const auto it = object.find(key);
    if (it == object.end())
        return fallback;
    const auto name = [&where, key]() { return where + ": \"" + key + "\""; };
    if (!it->is_number())
        fail(ParseStatus::ParseError, name() + " is not a number");
    const double number = it->get<double>();
    if (!std::isfinite(number) || number < low || number > high)
        fail(ParseStatus::ParseError, name() + " is out of range");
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

/// A path as a Tiled file writes it, in UTF-8 (a narrow string would be read in the system's code page on
/// Windows), made relative to the map's folder from folder, the file's own folder relative to the map's.
/// Absolute paths stay as they are; ".." is resolved as Tiled resolves it, on the text alone.
std::filesystem::path pathFromText(const std::filesystem::path& folder, const std::string& text)
{
    if (text.empty())
        return {};
    return (folder / std::filesystem::u8path(text)).lexically_normal();
}

/// The colour key "transparentcolor" as Tiled writes it ("#rrggbb"; a TMX file's "rrggbb" arrives with its
/// "#"), or nothing when absent.
std::optional<std::uint32_t> transparentColour(const Json& object, const std::string& where)
{
    const std::string value = optionalText(object, "transparentcolor", where);
    if (value.empty())
        return std::nullopt;
    const bool hex = value.size() == 7 && value[0] == '#' &&
                     value.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
    if (!hex)
        fail(ParseStatus::ParseError,
             where + ": \"transparentcolor\" is not a colour written as #rrggbb (\"" + value + "\")");
    return static_cast<std::uint32_t>(std::stoul(value.substr(1), nullptr, 16));
}

/// Runs read; a failure's reason gets prefix in front.
template <typename Read> auto prefixed(const std::string& prefix, Read&& read) -> decltype(read())
{
    try
    {
        return read();
    }
    catch (ReadFailure& failure)
    {
        failure.reason = prefix + failure.reason;
        throw;
    }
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

/// Walks a map's JSON document (or the JSON that a TMX file becomes) and fills a Map, reading the tilesets
/// and templates it refers to, and fails at the first thing the game cannot use.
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

    /// mapFolder is where the map's relative paths start; mapName is how messages call the map file ("" when
    /// it came as text).
    Reader(std::filesystem::path mapFolder, std::string mapName)
        : m_mapFolder(std::move(mapFolder)), m_mapName(std::move(mapName))
    {
    }

    void readMap(const TiledDocument& document, Map& map)
    {
        const Json& json = document.json;
        m_map = &map;
        m_csvAllowed = document.xml;
        if (!json.is_object())
            fail(ParseStatus::ParseError, "the map is not a JSON object");
        if (json.contains("type") && json["type"] != "map")
            fail(ParseStatus::ParseError, "the file is a " + json["type"].dump() + ", not a map");
        const auto infinite = json.find("infinite");
        if (infinite != json.end() && !infinite->is_boolean())
            fail(ParseStatus::ParseError, "map: \"infinite\" is not true or false");
        if (infinite != json.end() && infinite->get<bool>())
            fail(ParseStatus::ParseError, "infinite maps are not supported; in Tiled, untick \"Infinite\" in "
                                          "Map > Map Properties... and save the map again");
        // Tiled stores the other orientations' cells in the same grid, but draws them elsewhere: such a map
        // drawn square would look nothing like the designer's.
        const std::string orientation = optionalText(json, "orientation", "map");
        if (!orientation.empty() && orientation != "orthogonal")
            fail(ParseStatus::ParseError,
                 "the map is " + orientation +
                     "; the game draws orthogonal maps only: in Tiled, make a new map "
                     "with Orientation \"Orthogonal\"");
        const std::string where = "map";
        map.m_size = {static_cast<int>(integer(json, "width", where, 0, MAX_CELLS)),
                      static_cast<int>(integer(json, "height", where, 0, MAX_CELLS))};
        if (std::int64_t{map.m_size.x} * map.m_size.y > MAX_CELLS)
            fail(ParseStatus::ParseError, "the map has more than " + std::to_string(MAX_CELLS) + " cells");
        map.m_tileSize = {static_cast<int>(integer(json, "tilewidth", where, 1, MAX_TILE_PIXELS)),
                          static_cast<int>(integer(json, "tileheight", where, 1, MAX_TILE_PIXELS))};
        const Json& tilesets = array(json, "tilesets", where);
        for (std::size_t i = 0; i < tilesets.size(); ++i)
        {
            const std::string place = "tileset " + std::to_string(i);
            requireObject(tilesets[i], place);
            map.m_tilesets.push_back(tilesets[i].contains("source") ? readTilesetFile(tilesets[i], place)
                                                                    : readTileset(tilesets[i], place, {}));
        }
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
        if (json.contains("properties"))
            for (const Json& property : array(json, "properties", where))
                map.m_properties.add(readProperty(property, where));
    }

private:
    /// A tileset or template file as read, kept for every further use in the same map.
    struct ExternalFile
    {
        Json json;
        /// Its folder relative to the map's folder, where its own relative paths start.
        std::filesystem::path folder;
        /// How messages call it.
        std::string name;
        /// The file itself, told apart from every other whatever the path that led to it.
        std::filesystem::path identity;
    };

    static std::unique_ptr<Map> refused(ParseStatus status, std::string reason)
    {
        auto map = std::make_unique<Map>();
        map->m_status = status;
        map->m_statusMessage = std::move(reason);
        return map;
    }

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

    std::string mapPrefix() const { return messagePrefix(m_mapName); }

    /// The tileset or template file at reference (a path relative to folder, itself relative to the map's
    /// folder), read and parsed on its first use in this map only.
    const ExternalFile& externalFile(const std::string& reference, const std::filesystem::path& folder,
                                     const std::string& kind)
    {
        const std::filesystem::path relative = pathFromText(folder, reference);
        const std::filesystem::path path = m_mapFolder / relative;
        std::error_code error;
        std::filesystem::path identity = std::filesystem::weakly_canonical(path, error);
        if (error)
            identity = std::filesystem::absolute(path, error).lexically_normal();
        auto found = m_files.find(identity);
        if (found != m_files.end())
            return found->second;
        const std::string name = fyr_gd::pathText(path);
        TiledDocument document = parseTiledText(readTiledFile(path, kind, MAX_FILE_BYTES), name, MAX_DEPTH);
        if (!document.json.is_object())
            fail(ParseStatus::ParseError, name + ": the file is not a JSON object");
        const auto type = document.json.find("type");
        if (type != document.json.end() && *type != kind)
            fail(ParseStatus::ParseError, name + ": the file is a " + type->dump() + ", not a " + kind);
        m_map->m_externalFiles.push_back(relative);
        return m_files
            .emplace(identity, ExternalFile{std::move(document.json), relative.parent_path(), name, identity})
            .first->second;
    }

    /// A tileset of the map kept in its own file: the map gives its firstgid, the file the rest.
    Tileset readTilesetFile(const Json& reference, const std::string& where)
    {
        const std::int64_t firstgid = integer(reference, "firstgid", where, 1, GID_LIMIT);
        const std::string source = text(reference, "source", where);
        return prefixed(mapPrefix() + where + " refers to \"" + source + "\": ",
                        [&]()
                        {
                            const ExternalFile& file = externalFile(source, {}, "tileset");
                            m_tilesetFirstgids.emplace(file.identity, static_cast<std::uint32_t>(firstgid));
                            return tilesetOfFile(file, firstgid);
                        });
    }

    Tileset tilesetOfFile(const ExternalFile& file, std::int64_t firstgid) const
    {
        return prefixed(file.name + ": ",
                        [&]()
                        {
                            if (file.json.contains("source"))
                                fail(ParseStatus::ParseError,
                                     "a tileset file cannot refer to another tileset");
                            Json tileset = file.json;
                            tileset["firstgid"] = firstgid;
                            return readTileset(tileset, "the tileset", file.folder);
                        });
    }

    /// folder: where the tileset's relative paths start, relative to the map's folder.
    Tileset readTileset(const Json& json, const std::string& where, const std::filesystem::path& folder) const
    {
        requireObject(json, where);
        Tileset tileset;
        tileset.m_firstgid = static_cast<std::uint32_t>(integer(json, "firstgid", where, 1, GID_LIMIT));
        const std::int64_t tileCount = integer(json, "tilecount", where, 0, GID_LIMIT);
        if (tileset.m_firstgid + tileCount - 1 > GID_LIMIT)
            fail(ParseStatus::ParseError, where + ": its gids run past the largest gid");
        tileset.m_tileCount = static_cast<std::uint32_t>(tileCount);
        tileset.m_name = text(json, "name", where);
        tileset.m_imagePath = pathFromText(folder, optionalText(json, "image", where));
        tileset.m_transparentColour = transparentColour(json, where);
        tileset.m_tileSize = {static_cast<int>(optionalInteger(json, "tilewidth", where, m_map->m_tileSize.x,
                                                               1, MAX_TILE_PIXELS)),
                              static_cast<int>(optionalInteger(json, "tileheight", where, m_map->m_tileSize.y,
                                                               1, MAX_TILE_PIXELS))};
        tileset.m_margin = static_cast<int>(optionalInteger(json, "margin", where, 0, 0, MAX_TILE_PIXELS));
        tileset.m_spacing = static_cast<int>(optionalInteger(json, "spacing", where, 0, 0, MAX_TILE_PIXELS));
        if (json.contains("tiles"))
        {
            const Json& tiles = array(json, "tiles", where);
            for (std::size_t i = 0; i < tiles.size(); ++i)
                readTile(tiles[i], where + ", tile " + std::to_string(i), folder, tileset);
        }
        checkFrames(tileset, where);
        return tileset;
    }

    /// What the game keeps of one entry of a tileset's "tiles": its picture in an image collection and
    /// its animation.
    static void readTile(const Json& json, const std::string& where, const std::filesystem::path& folder,
                         Tileset& tileset)
    {
        requireObject(json, where);
        // A tile's gid is firstgid + id and must stay a 32-bit gid.
        const std::int64_t idLimit = std::int64_t{GID_LIMIT} - tileset.m_firstgid;
        const auto id = static_cast<std::uint32_t>(integer(json, "id", where, 0, idLimit));
        const std::string place = where + " (id " + std::to_string(id) + ")";
        if (json.contains("image"))
        {
            TileImage& image = tileset.m_tileImages[id];
            image.path = pathFromText(folder, text(json, "image", place));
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
            layer.m_imagePath = pathFromText({}, optionalText(json, "image", where));
            layer.m_transparentColour = transparentColour(json, where);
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
        const std::string encoding = optionalText(json, "encoding", where);
        if (data.is_string() && encoding == "base64")
            layer.m_data = decodeBase64TileData(data.get<std::string>(), compression,
                                                static_cast<std::size_t>(cells), where);
        else if (data.is_string() && encoding == "csv" && m_csvAllowed)
            layer.m_data = decodeCsvTileData(data.get<std::string>(), static_cast<std::size_t>(cells), where);
        else if (m_csvAllowed)
            fail(ParseStatus::ParseError, where + ": tile data encoded as \"" + encoding +
                                              "\" is not supported; Tiled writes \"csv\" or \"base64\"");
        else
            fail(ParseStatus::ParseError, where + ": \"data\" is neither an array nor base64 text");
    }

    void readObjects(const Json& json, const std::string& where, Layer& layer)
    {
        layer.m_type = LayerType::ObjectGroup;
        for (const Json& item : array(json, "objects", where))
        {
            const std::string place = where + ", " + objectLabel(item, layer.m_objects.size());
            requireObject(item, place);
            layer.m_objects.push_back(item.contains("template") ? readInstance(item, place)
                                                                : readObject(item, place));
        }
    }

    /// An object as Tiled's Properties view shows it, by its name and ID; the place in the list only for an
    /// object without an ID, which Tiled never writes.
    static std::string objectLabel(const Json& item, std::size_t index)
    {
        if (!item.is_object())
            return "object " + std::to_string(index);
        const auto name = item.find("name");
        const auto id = item.find("id");
        std::string label = "object";
        if (name != item.end() && name->is_string() && !name->get<std::string>().empty())
            label += " \"" + name->get<std::string>() + "\"";
        if (id != item.end() && id->is_number_integer())
            return label + " (ID " + id->dump() + ")";
        return label + " (number " + std::to_string(index) + " in its layer, without an ID)";
    }

    static Object readObject(const Json& item, const std::string& place)
    {
        Object object;
        object.m_name = optionalText(item, "name", place);
        // Only messages use the ID: a file whose IDs Tiled cannot have written still plays.
        const auto id = item.find("id");
        if (id != item.end() && id->is_number_unsigned() && id->get<std::uint64_t>() <= INT32_MAX)
            object.m_id = static_cast<int>(id->get<std::uint64_t>());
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
        return object;
    }

    /// An object made from a template: the template's object with the instance's own values over it.
    Object readInstance(const Json& instance, const std::string& place)
    {
        const std::string source = text(instance, "template", place);
        Json object = prefixed(mapPrefix() + place + " uses template \"" + source + "\": ",
                               [&]()
                               {
                                   const ExternalFile& file = externalFile(source, {}, "template");
                                   return prefixed(file.name + ": ", [&]() { return templateObject(file); });
                               });
        // Tiled 1.9 writes "class" where 1.8 writes "type": either of the instance replaces both.
        if (instance.contains("type") || instance.contains("class"))
        {
            object.erase("type");
            object.erase("class");
        }
        // Tiled takes an instance's size only when it gives both width and height.
        const bool ownSize = instance.contains("width") && instance.contains("height");
        for (const auto& [key, value] : instance.items())
        {
            if (key == "properties")
                mergeProperties(array(instance, "properties", place), object["properties"]);
            else if (key != "template" && (ownSize || (key != "width" && key != "height")))
                object[key] = value;
        }
        return readObject(object, place);
    }

    /// The object of a template file, checked, with its tile as a gid of the map and its file properties
    /// relative to the map's folder.
    Json templateObject(const ExternalFile& file)
    {
        const std::string where = "the template's object";
        const Json& found = member(file.json, "object", "the template");
        requireObject(found, where);
        // Templates cannot nest in Tiled, so an object that names a template of its own is no template
        // Tiled wrote, and following it could go round in circles.
        if (found.contains("template"))
            fail(ParseStatus::ParseError, where + " uses a template itself, which Tiled does not allow");
        Json object = found;
        object.erase("id");
        // A template has no place: the instance gives it. What it leaves out is Tiled's default.
        object["x"] = object["y"] = 0;
        for (const char* key : {"width", "height"})
            if (!object.contains(key))
                object[key] = 0;
        if (!object.contains("properties"))
            object["properties"] = Json::array();
        const Object checked = readObject(object, where);
        if (checked.m_gid != 0)
            object["gid"] = mapGidOfTemplateTile(file, object["gid"].get<std::uint32_t>());
        for (Json& property : object["properties"])
            if (property.value("type", "") == "file" && property["value"].is_string())
                property["value"] =
                    pathFromText(file.folder, property["value"].get<std::string>()).generic_u8string();
        object.erase("x");
        object.erase("y");
        return object;
    }

    /// A template's tile is a gid of the template's own tileset reference; it becomes a gid of the map's
    /// tileset from the same file, which joins the map's tilesets when the map has none.
    std::uint32_t mapGidOfTemplateTile(const ExternalFile& file, std::uint32_t gid)
    {
        const std::string where = "the template's tileset";
        const Json& reference = member(file.json, "tileset", "the template, whose object shows a tile,");
        requireObject(reference, where);
        const std::int64_t firstgid = integer(reference, "firstgid", where, 1, GID_LIMIT);
        const std::string source = text(reference, "source", where);
        const std::int64_t tile = std::int64_t{gid & ~GID_FLAGS} - firstgid;
        if (tile < 0)
            fail(ParseStatus::ParseError, "the template's tile " + std::to_string(gid & ~GID_FLAGS) +
                                              " lies before its tileset's first gid " +
                                              std::to_string(firstgid));
        const std::int64_t mapFirstgid =
            prefixed(where + " \"" + source + "\": ", [&]() { return mapFirstgidOf(source, file.folder); });
        const std::int64_t mapGid = mapFirstgid + tile;
        if (mapGid > std::int64_t{~GID_FLAGS})
            fail(ParseStatus::ParseError, "the template's tile lies past the largest gid in the map");
        return static_cast<std::uint32_t>(mapGid) | (gid & GID_FLAGS);
    }

    /// The firstgid of the tileset file in the map; a tileset new to the map gets one past all others, as in
    /// Tiled.
    std::int64_t mapFirstgidOf(const std::string& source, const std::filesystem::path& folder)
    {
        const ExternalFile& file = externalFile(source, folder, "tileset");
        const auto known = m_tilesetFirstgids.find(file.identity);
        if (known != m_tilesetFirstgids.end())
            return known->second;
        std::int64_t firstgid = 1;
        for (const Tileset& tileset : m_map->m_tilesets)
            firstgid = std::max(firstgid, tileset.m_firstgid + gidSpan(tileset));
        m_map->m_tilesets.push_back(tilesetOfFile(file, firstgid));
        m_tilesetFirstgids.emplace(file.identity, static_cast<std::uint32_t>(firstgid));
        return firstgid;
    }

    /// How many gids a tileset takes: its tiles, or up to its highest id in an image collection whose ids
    /// have gaps.
    static std::int64_t gidSpan(const Tileset& tileset)
    {
        std::int64_t span = tileset.m_tileCount;
        if (!tileset.m_tileImages.empty())
            span = std::max<std::int64_t>(span, std::int64_t{tileset.m_tileImages.rbegin()->first} + 1);
        return span;
    }

    /// The instance's properties replace the template's of the same name; the others are added, and all
    /// are listed by name as Tiled lists them.
    static void mergeProperties(const Json& own, Json& properties)
    {
        for (const Json& property : own)
        {
            auto same = std::find_if(properties.begin(), properties.end(),
                                     [&property](const Json& other)
                                     {
                                         return property.is_object() && other.is_object() &&
                                                property.contains("name") &&
                                                other.value("name", Json()) == property["name"];
                                     });
            if (same != properties.end())
                *same = property;
            else
                properties.push_back(property);
        }
        // Properties without a name of text are refused once the object is read; until then they stay put.
        const bool named =
            std::all_of(properties.begin(), properties.end(),
                        [](const Json& property)
                        { return property.is_object() && property.value("name", Json()).is_string(); });
        if (named)
            std::stable_sort(properties.begin(), properties.end(),
                             [](const Json& a, const Json& b)
                             { return a["name"].get<std::string>() < b["name"].get<std::string>(); });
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

    std::filesystem::path m_mapFolder;
    std::string m_mapName;
    Map* m_map = nullptr;
    /// Only a TMX file's tile data may be CSV text; Tiled's JSON writes an array instead.
    bool m_csvAllowed = false;
    /// Cells of the tile layers read so far.
    std::int64_t m_cells = 0;
    /// Tileset and template files by identity.
    std::map<std::filesystem::path, ExternalFile> m_files;
    /// The firstgid in this map of each tileset file the map uses.
    std::map<std::filesystem::path, std::uint32_t> m_tilesetFirstgids;
};

std::unique_ptr<Map> Tileson::parseJson(const std::string& text) const
{
    return Reader::guarded(
        [&text](Map& map) {
            Reader({}, {}).readMap({parseTiledJson(text, {}, MAX_DEPTH), false}, map);
        });
}

std::unique_ptr<Map> Tileson::parseXml(const std::string& text) const
{
    return Reader::guarded(
        [&text](Map& map) {
            Reader({}, {}).readMap({parseTiledXml(text, {}, MAX_DEPTH), true}, map);
        });
}

std::unique_ptr<Map> Tileson::parse(const std::filesystem::path& path) const
{
    return Reader::guarded(
        [&path](Map& map)
        {
            const std::string name = fyr_gd::pathText(path);
            const TiledDocument document =
                parseTiledText(readTiledFile(path, "map", MAX_FILE_BYTES), name, MAX_DEPTH);
            Reader(path.parent_path(), name).readMap(document, map);
        });
}

} // namespace tson
