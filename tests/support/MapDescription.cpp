/*
 * Turns a parsed tson::Map into plain text, so that tests can compare what was loaded as strings.
 * The text has one line for the status, the size, each tileset with its tile images and
 * animations, each layer with its data and objects, and each object property. Nested layers are
 * indented two more spaces per level. Enum types are printed as their integer values.
 */
#include "support/MapDescription.h"

#include <sstream>

namespace quagmoor_test
{
namespace
{

std::string pathText(const std::filesystem::path& path)
{
    // Normalised, with forward slashes, so the same path prints alike on every platform.
    return path.lexically_normal().generic_u8string();
}

void describeProperty(const tson::Property& property, std::ostream& out)
{
    out << "      property \"" << property.getName() << "\" type " << static_cast<int>(property.getType())
        << ": ";
    // Int, Float and Boolean print bare; every other type is read as a string and printed in
    // quotes.
    switch (property.getType())
    {
    case tson::Type::Int:
        out << property.getValue<int>();
        break;
    case tson::Type::Float:
        out << property.getValue<float>();
        break;
    case tson::Type::Boolean:
        // boolalpha stays set on out for the rest of the description.
        out << std::boolalpha << property.getValue<bool>();
        break;
    default:
        out << "\"" << property.getValue<std::string>() << "\"";
    }
    out << "\n";
}

void describeLayers(const std::vector<tson::Layer>& layers, const std::string& indent, std::ostream& out)
{
    for (const tson::Layer& layer : layers)
    {
        out << indent << "layer \"" << layer.getName() << "\" type " << static_cast<int>(layer.getType())
            << (layer.isVisible() ? " visible" : " hidden") << " opacity " << layer.getOpacity() << " offset "
            << layer.getOffset().x << "," << layer.getOffset().y << " size " << layer.getSize().x << "x"
            << layer.getSize().y << " image \"" << pathText(layer.getImagePath()) << "\"\n";
        // The data line appears only for layers that hold tiles, with each gid as stored.
        if (!layer.getData().empty())
        {
            out << indent << "  data";
            for (std::uint32_t gid : layer.getData())
                out << " " << gid;
            out << "\n";
        }
        for (const tson::Object& object : layer.getObjects())
        {
            out << indent << "  object \"" << object.getName() << "\" type \"" << object.getType() << "\" at "
                << object.getPosition().x << "," << object.getPosition().y << " size " << object.getSize().x
                << "x" << object.getSize().y << " gid " << object.getGid()
                << (object.isVisible() ? " visible" : " hidden") << "\n";
            for (const tson::Property& property : object.getProperties().get())
                describeProperty(property, out);
        }
        // Group layers recurse with two more spaces of indent; a layer with no children adds
        // nothing.
        describeLayers(layer.getLayers(), indent + "  ", out);
    }
}

} // namespace

std::string describeMap(const tson::Map& map)
{
    std::ostringstream out;
    // The status and its message come first, so a failed parse shows why it failed.
    out << "status " << static_cast<int>(map.getStatus()) << " \"" << map.getStatusMessage() << "\"\n"
        << "size " << map.getSize().x << "x" << map.getSize().y << " tiles " << map.getTileSize().x << "x"
        << map.getTileSize().y << "\n";
    for (const tson::Tileset& tileset : map.getTilesets())
    {
        out << "tileset \"" << tileset.getName() << "\" firstgid " << tileset.getFirstgid() << " count "
            << tileset.getTileCount() << " image \"" << pathText(tileset.getImagePath()) << "\" tile "
            << tileset.getTileSize().x << "x" << tileset.getTileSize().y << " margin " << tileset.getMargin()
            << " spacing " << tileset.getSpacing() << "\n";
        for (const auto& [id, image] : tileset.getTileImages())
            out << "  tile " << id << " image \"" << pathText(image.path) << "\" " << image.size.x << "x"
                << image.size.y << "\n";
        for (const auto& [id, frames] : tileset.getAnimations())
        {
            // Each frame prints as tileId/durationms, in the stored order.
            out << "  tile " << id << " frames";
            for (const tson::Frame& frame : frames)
                out << " " << frame.tileId << "/" << frame.durationMs << "ms";
            out << "\n";
        }
    }
    describeLayers(map.getLayers(), "", out);
    return out.str();
}

} // namespace quagmoor_test
