#include "level/TiledXml.h"

#include "level/ReadFailure.h"

#include <cstring>
#include <string>

namespace tson
{
namespace
{
using Json = nlohmann::json;

/// Attributes that Tiled's JSON writes as numbers and as true or false; every other one is text.
const char* const NUMBERS[] = {"width",
                               "height",
                               "tilewidth",
                               "tileheight",
                               "firstgid",
                               "tilecount",
                               "columns",
                               "margin",
                               "spacing",
                               "x",
                               "y",
                               "opacity",
                               "offsetx",
                               "offsety",
                               "id",
                               "gid",
                               "tileid",
                               "duration",
                               "rotation",
                               "imagewidth",
                               "imageheight",
                               "parallaxx",
                               "parallaxy",
                               "nextlayerid",
                               "nextobjectid",
                               "hexsidelength",
                               "compressionlevel",
                               "probability"};
const char* const FLAGS[] = {"visible", "infinite", "locked", "repeatx", "repeaty"};

bool isOneOf(const char* name, const char* const* names, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        if (std::strcmp(name, names[i]) == 0)
            return true;
    return false;
}

/// The text as a JSON number when it is one, else as text (which the reader then refuses where it wants a
/// number).
Json number(const char* text)
{
    // Only what may be a number goes to the JSON parser, which would build whatever else it is.
    if (!(text[0] == '-' || (text[0] >= '0' && text[0] <= '9')))
        return text;
    const Json value = Json::parse(text, nullptr, false);
    return value.is_number() ? value : Json(text);
}

/// TMX writes flags as 0 and 1.
Json flag(const char* text)
{
    if (std::strcmp(text, "1") == 0)
        return true;
    if (std::strcmp(text, "0") == 0)
        return false;
    return text;
}

/// Every attribute of element as a member of object, typed as Tiled's JSON types it.
void copyAttributes(const pugi::xml_node& element, Json& object)
{
    for (const pugi::xml_attribute& attribute : element.attributes())
    {
        const char* name = attribute.name();
        if (isOneOf(name, NUMBERS, std::size(NUMBERS)))
            object[name] = number(attribute.value());
        else if (isOneOf(name, FLAGS, std::size(FLAGS)))
            object[name] = flag(attribute.value());
        else
            object[name] = attribute.value();
    }
}

/// All the character data directly inside element (one piece unless comments split it).
std::string textOf(const pugi::xml_node& element)
{
    std::string text;
    for (const pugi::xml_node& child : element.children())
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
            text += child.value();
    return text;
}

class Converter
{
public:
    explicit Converter(int maxDepth) : m_maxDepth(maxDepth) {}

    Json map(const pugi::xml_node& element)
    {
        Json map = Json::object();
        copyAttributes(element, map);
        map["type"] = "map";
        map["tilesets"] = Json::array();
        for (const pugi::xml_node& child : element.children("tileset"))
            map["tilesets"].push_back(tileset(child));
        map["layers"] = layers(element, 1);
        if (const pugi::xml_node properties = element.child("properties"))
            map["properties"] = propertyList(properties, 1);
        return map;
    }

    Json tileset(const pugi::xml_node& element)
    {
        Json tileset = Json::object();
        copyAttributes(element, tileset);
        if (const pugi::xml_node image = element.child("image"))
            copyImage(image, tileset);
        Json tiles = Json::array();
        for (const pugi::xml_node& child : element.children("tile"))
        {
            Json tile = Json::object();
            copyAttributes(child, tile);
            if (const pugi::xml_node image = child.child("image"))
                copyImage(image, tile);
            if (const pugi::xml_node animation = child.child("animation"))
            {
                tile["animation"] = Json::array();
                for (const pugi::xml_node& frame : animation.children("frame"))
                {
                    Json entry = Json::object();
                    copyAttributes(frame, entry);
                    tile["animation"].push_back(std::move(entry));
                }
            }
            tiles.push_back(std::move(tile));
        }
        if (!tiles.empty())
            tileset["tiles"] = std::move(tiles);
        return tileset;
    }

    Json templateFile(const pugi::xml_node& element)
    {
        Json result = Json::object();
        result["type"] = "template";
        if (const pugi::xml_node tilesetElement = element.child("tileset"))
        {
            result["tileset"] = Json::object();
            copyAttributes(tilesetElement, result["tileset"]);
        }
        if (const pugi::xml_node objectElement = element.child("object"))
        {
            result["object"] = object(objectElement);
            // A template is a whole object: what it leaves out is Tiled's default, as in a map.
            for (const char* key : {"width", "height"})
                if (!result["object"].contains(key))
                    result["object"][key] = 0;
        }
        return result;
    }

private:
    /// <image source width height> as Tiled's JSON names them.
    static void copyImage(const pugi::xml_node& image, Json& owner)
    {
        owner["image"] = image.attribute("source").value();
        if (const pugi::xml_attribute width = image.attribute("width"))
            owner["imagewidth"] = number(width.value());
        if (const pugi::xml_attribute height = image.attribute("height"))
            owner["imageheight"] = number(height.value());
        copyColourKey(image, owner);
    }

    /// <image trans="rrggbb"> as the JSON's "#rrggbb" (Tiled reads it with or without its "#").
    static void copyColourKey(const pugi::xml_node& image, Json& owner)
    {
        if (const pugi::xml_attribute trans = image.attribute("trans"))
            owner["transparentcolor"] = (trans.value()[0] == '#' ? "" : "#") + std::string(trans.value());
    }

    void enter(int depth) const
    {
        if (depth > m_maxDepth)
            fail(ParseStatus::ParseError,
                 "the file nests deeper than " + std::to_string(m_maxDepth) + " levels");
    }

    /// The layers directly inside element, in file order whatever their kind.
    Json layers(const pugi::xml_node& element, int depth)
    {
        enter(depth);
        Json list = Json::array();
        for (const pugi::xml_node& child : element.children())
        {
            const std::string kind = child.name();
            Json layer = Json::object();
            copyAttributes(child, layer);
            if (kind == "layer")
            {
                layer["type"] = "tilelayer";
                copyTileData(child.child("data"), layer);
            }
            else if (kind == "objectgroup")
            {
                layer["type"] = "objectgroup";
                layer["objects"] = Json::array();
                for (const pugi::xml_node& item : child.children("object"))
                    layer["objects"].push_back(object(item));
            }
            else if (kind == "imagelayer")
            {
                layer["type"] = "imagelayer";
                layer["image"] = child.child("image").attribute("source").value();
                copyColourKey(child.child("image"), layer);
            }
            else if (kind == "group")
            {
                layer["type"] = "group";
                layer["layers"] = layers(child, depth + 1);
            }
            else
                continue;
            list.push_back(std::move(layer));
        }
        return list;
    }

    /// <data> as Tiled's JSON has it, except that CSV stays text ("encoding": "csv"), and so do the
    /// <tile gid> elements of the oldest format, joined as CSV.
    static void copyTileData(const pugi::xml_node& data, Json& layer)
    {
        if (!data)
            return;
        copyAttributes(data, layer);
        if (data.child("chunk"))
        {
            layer["chunks"] = Json::array();
            return;
        }
        if (data.attribute("encoding"))
        {
            layer["data"] = textOf(data);
            return;
        }
        std::string csv;
        for (const pugi::xml_node& tile : data.children("tile"))
        {
            if (!csv.empty())
                csv += ',';
            const pugi::xml_attribute gid = tile.attribute("gid");
            csv += gid ? gid.value() : "0";
        }
        layer["encoding"] = "csv";
        layer["data"] = std::move(csv);
    }

    Json object(const pugi::xml_node& element)
    {
        Json object = Json::object();
        copyAttributes(element, object);
        // TMX leaves out what is 0; Tiled's JSON writes it. A template instance takes its size from the
        // template instead.
        for (const char* key : {"x", "y"})
            if (!object.contains(key))
                object[key] = 0;
        if (!object.contains("template"))
            for (const char* key : {"width", "height"})
                if (!object.contains(key))
                    object[key] = 0;
        if (const pugi::xml_node properties = element.child("properties"))
            object["properties"] = propertyList(properties, 1);
        return object;
    }

    Json propertyList(const pugi::xml_node& properties, int depth)
    {
        enter(depth);
        Json list = Json::array();
        for (const pugi::xml_node& property : properties.children("property"))
        {
            Json entry = Json::object();
            copyAttributes(property, entry);
            if (!entry.contains("type"))
                entry["type"] = "string";
            entry["value"] = propertyValue(property, depth);
            list.push_back(std::move(entry));
        }
        return list;
    }

    /// The value typed as Tiled's JSON types it; a class value is the object of its members' values.
    Json propertyValue(const pugi::xml_node& property, int depth)
    {
        const std::string type = property.attribute("type").as_string("string");
        if (type == "class")
        {
            enter(depth + 1);
            Json members = Json::object();
            for (const pugi::xml_node& member : property.child("properties").children("property"))
                members[member.attribute("name").value()] = propertyValue(member, depth + 1);
            return members;
        }
        // A string of several lines is the element's text instead of its value attribute.
        const pugi::xml_attribute value = property.attribute("value");
        const std::string text = value ? value.value() : textOf(property);
        if (type == "int" || type == "float" || type == "object")
            return number(text.c_str());
        if (type == "bool")
            return flagText(text);
        return text;
    }

    static Json flagText(const std::string& text)
    {
        if (text == "true")
            return true;
        if (text == "false")
            return false;
        return text;
    }

    int m_maxDepth;
};

} // namespace

Json xmlAsJson(const pugi::xml_node& root, int maxDepth)
{
    const std::string name = root.name();
    Converter converter(maxDepth);
    if (name == "map")
        return converter.map(root);
    if (name == "tileset")
    {
        Json tileset = converter.tileset(root);
        tileset["type"] = "tileset";
        return tileset;
    }
    if (name == "template")
        return converter.templateFile(root);
    fail(ParseStatus::ParseError,
         "the file holds <" + name + ">, not a Tiled <map>, <tileset> or <template>");
}

} // namespace tson
