#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

/// A Tiled map as the game reads it, whether it came from a JSON (.tmj) or an XML (.tmx) file, with its
/// external tilesets and object templates already merged in: only what the level loading uses. Filled by
/// tson::Tileson. Every file path in it is relative to the map file's folder (or absolute).
namespace tson
{

/// Two integers: a size in tiles or pixels, or a position in pixels.
struct Vector2i
{
    int x = 0;
    int y = 0;
};

/// Two numbers: a position in pixels that may lie between pixels.
struct Vector2f
{
    float x = 0.f;
    float y = 0.f;
};

/// Tiled keeps a tile's flips in the top bits of its gid; the rest is the gid proper.
constexpr std::uint32_t FLIPPED_HORIZONTALLY = 0x80000000u;
constexpr std::uint32_t FLIPPED_VERTICALLY = 0x40000000u;
/// Mirrors the tile along its top-left to bottom-right diagonal (Tiled's "rotate" combines it with a flip).
constexpr std::uint32_t FLIPPED_ANTI_DIAGONALLY = 0x20000000u;
/// Used by hexagonal maps only; an orthogonal map ignores it.
constexpr std::uint32_t ROTATED_HEXAGONAL_120 = 0x10000000u;
constexpr std::uint32_t GID_FLAGS =
    FLIPPED_HORIZONTALLY | FLIPPED_VERTICALLY | FLIPPED_ANTI_DIAGONALLY | ROTATED_HEXAGONAL_120;

/// Outcome of reading a map; anything but OK means the map holds no level.
enum class ParseStatus
{
    OK,
    FileNotFound,
    ParseError,
    MissingData,
    DecompressionError
};

/// Tiled's custom property types. Only String, Int, Float and Boolean carry a typed value.
enum class Type
{
    Undefined,
    String,
    Int,
    Float,
    Boolean,
    Color,
    File,
    Object,
    Class
};

/// One typed custom property. Values of other types keep their text (a class value as JSON text).
class Property
{
public:
    using Value = std::variant<std::string, int, float, bool>;

    Property(std::string name, Type type, Value value)
        : m_name(std::move(name)), m_type(type), m_value(std::move(value))
    {
    }

    const std::string& getName() const { return m_name; }
    Type getType() const { return m_type; }

    /// The value as T, or T{} when the property holds another kind of value: check getType() first.
    template <typename T> T getValue() const
    {
        const T* value = std::get_if<T>(&m_value);
        return value != nullptr ? *value : T{};
    }

private:
    std::string m_name;
    Type m_type;
    Value m_value;
};

/// The custom properties of one object, in file order.
class PropertyCollection
{
public:
    /// The first property of that name, or nullptr.
    const Property* getProperty(const std::string& name) const
    {
        for (const Property& property : m_properties)
            if (property.getName() == name)
                return &property;
        return nullptr;
    }
    const std::vector<Property>& get() const { return m_properties; }
    void add(Property property) { m_properties.push_back(std::move(property)); }

private:
    std::vector<Property> m_properties;
};

/// A map object. Position and size are whole pixels (fractions cut off); sizes are never negative.
class Object
{
public:
    const std::string& getName() const { return m_name; }
    /// Tiled's ID of the object (0 when the file gives none), as its Properties view shows it.
    int getId() const { return m_id; }
    /// Tiled's "type", or "class" for files that have no "type".
    const std::string& getType() const { return m_type; }
    Vector2i getPosition() const { return m_position; }
    Vector2i getSize() const { return m_size; }
    const PropertyCollection& getProperties() const { return m_properties; }
    /// The tile a tile object shows, with Tiled's flip bits; 0 for an object without a tile. Tiled places a
    /// tile object by its bottom-left corner, so its picture spans (x, y - height) .. (x + width, y).
    std::uint32_t getGid() const { return m_gid; }
    /// Tiled's eye of the object.
    bool isVisible() const { return m_visible; }

    /// A copy moved by offset pixels (the offsets of its layer and the groups around it), cut to whole
    /// pixels like the position itself.
    Object movedBy(Vector2f offset) const
    {
        Object moved = *this;
        moved.m_position = {static_cast<int>(static_cast<float>(m_position.x) + offset.x),
                            static_cast<int>(static_cast<float>(m_position.y) + offset.y)};
        return moved;
    }

private:
    friend class Tileson;
    std::string m_name;
    int m_id = 0;
    std::string m_type;
    Vector2i m_position;
    Vector2i m_size;
    PropertyCollection m_properties;
    std::uint32_t m_gid = 0;
    bool m_visible = true;
};

enum class LayerType
{
    Undefined,
    TileLayer,
    ObjectGroup,
    ImageLayer,
    Group
};

/// One map layer. Only tile layers have a size and data; only object groups have objects; only groups have
/// layers of their own.
class Layer
{
public:
    /// Tiled's eye in the layer list; a hidden group hides all its layers.
    bool isVisible() const { return m_visible; }
    /// 0 (transparent) to 1; a group's opacity multiplies that of its layers.
    float getOpacity() const { return m_opacity; }
    /// Shift in pixels of what the layer draws; a group's offset adds to that of its layers.
    Vector2f getOffset() const { return m_offset; }
    /// The layers inside a group, in file order (bottom first).
    const std::vector<Layer>& getLayers() const { return m_layers; }
    const std::string& getName() const { return m_name; }
    LayerType getType() const { return m_type; }
    /// Width and height in tiles; 0 x 0 for layers without tiles.
    Vector2i getSize() const { return m_size; }
    /// One gid per cell, row by row, exactly width x height of them; 0 is an empty cell.
    const std::vector<std::uint32_t>& getData() const { return m_data; }
    const std::vector<Object>& getObjects() const { return m_objects; }
    /// The picture of an image layer (empty for other layers and for an image layer without one).
    const std::filesystem::path& getImagePath() const { return m_imagePath; }
    /// An image layer's colour key (0xRRGGBB): its picture's pixels of this colour are not drawn.
    std::optional<std::uint32_t> getTransparentColour() const { return m_transparentColour; }

private:
    friend class Tileson;
    std::string m_name;
    LayerType m_type = LayerType::Undefined;
    std::filesystem::path m_imagePath;
    std::optional<std::uint32_t> m_transparentColour;
    Vector2i m_size;
    std::vector<std::uint32_t> m_data;
    std::vector<Object> m_objects;
    bool m_visible = true;
    float m_opacity = 1.f;
    Vector2f m_offset;
    std::vector<Layer> m_layers;
};

/// One frame of an animated tile: a tile of the same tileset shown for a number of milliseconds.
struct Frame
{
    /// The tile's id inside its tileset (gid - firstgid).
    std::uint32_t tileId = 0;
    int durationMs = 0;
};

/// The picture of one tile of an image-collection tileset.
struct TileImage
{
    std::filesystem::path path;
    /// Its width and height in pixels as the tileset gives them (0 x 0 when it does not).
    Vector2i size;
};

/// A tileset of the map, embedded or read from its own file. Its gids start at firstgid (at least 1); a gid
/// belongs to the tileset with the largest firstgid not above it, as in Tiled.
class Tileset
{
public:
    std::uint32_t getFirstgid() const { return m_firstgid; }
    std::uint32_t getTileCount() const { return m_tileCount; }
    const std::string& getName() const { return m_name; }
    /// The tileset's one image (empty for an image collection).
    const std::filesystem::path& getImagePath() const { return m_imagePath; }
    /// The colour key (0xRRGGBB) of the tileset's image: Tiled draws its pixels of this colour transparent.
    std::optional<std::uint32_t> getTransparentColour() const { return m_transparentColour; }
    /// An image collection's pictures by tile id; empty for a tileset cut from one image.
    const std::map<std::uint32_t, TileImage>& getTileImages() const { return m_tileImages; }
    /// The animated tiles by tile id, each with its frames in order (every duration at least 1 ms).
    const std::map<std::uint32_t, std::vector<Frame>>& getAnimations() const { return m_animations; }
    /// The size of its tiles in pixels; the map's tile size when the tileset does not give one.
    Vector2i getTileSize() const { return m_tileSize; }
    /// Pixels around the tiles at the image's top and left edges.
    int getMargin() const { return m_margin; }
    /// Pixels between neighbouring tiles.
    int getSpacing() const { return m_spacing; }

private:
    friend class Tileson;
    std::uint32_t m_firstgid = 1;
    Vector2i m_tileSize;
    int m_margin = 0;
    int m_spacing = 0;
    std::uint32_t m_tileCount = 0;
    std::string m_name;
    std::filesystem::path m_imagePath;
    std::optional<std::uint32_t> m_transparentColour;
    std::map<std::uint32_t, TileImage> m_tileImages;
    std::map<std::uint32_t, std::vector<Frame>> m_animations;
};

/// A whole map. When getStatus() is not OK everything else is empty and getStatusMessage() says why.
class Map
{
public:
    ParseStatus getStatus() const { return m_status; }
    const std::string& getStatusMessage() const { return m_statusMessage; }
    /// Width and height in tiles.
    Vector2i getSize() const { return m_size; }
    /// Tile width and height in pixels, both at least 1.
    Vector2i getTileSize() const { return m_tileSize; }
    const std::vector<Layer>& getLayers() const { return m_layers; }
    const std::vector<Tileset>& getTilesets() const { return m_tilesets; }
    /// The tileset and template files the map uses, relative to its folder, each once, in the order read.
    const std::vector<std::filesystem::path>& getExternalFiles() const { return m_externalFiles; }
    /// The map's own custom properties (Map > Map Properties in Tiled), in file order.
    const PropertyCollection& getProperties() const { return m_properties; }
    /// The tileset gid (flip bits cleared) belongs to, or nullptr for 0 and gids below every tileset.
    const Tileset* findTileset(std::uint32_t gid) const
    {
        const Tileset* found = nullptr;
        for (const Tileset& tileset : m_tilesets)
            if (gid != 0 && tileset.getFirstgid() <= gid &&
                (found == nullptr || tileset.getFirstgid() > found->getFirstgid()))
                found = &tileset;
        return found;
    }

private:
    friend class Tileson;
    ParseStatus m_status = ParseStatus::OK;
    std::string m_statusMessage;
    Vector2i m_size;
    Vector2i m_tileSize;
    std::vector<Layer> m_layers;
    std::vector<Tileset> m_tilesets;
    std::vector<std::filesystem::path> m_externalFiles;
    PropertyCollection m_properties;
};

} // namespace tson
