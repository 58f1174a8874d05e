/*
 * Reads the typed custom properties of one Tiled object through one template that checks the Tiled
 * type, so getString, getInt and getFloat differ only in the type they expect and a mismatch gives
 * nothing plus a line on sf::err(). getTextureFile prefers the map's folder and falls back to the
 * game's own resource folder only when that file is absent there but present in the game's assets.
 */
#include "level/ObjectProperties.h"

#include "level/TileMapLoader.h"

#include <SFML/System/Err.hpp>

namespace fyr_gd
{

namespace
{

// Used only to name the expected type in the message; Tiled types other than these three print as
// "other".
const char* typeName(tson::Type type)
{
    switch (type)
    {
    case tson::Type::String:
        return "string";
    case tson::Type::Int:
        return "int";
    case tson::Type::Float:
        return "float";
    default:
        return "other";
    }
}

} // namespace

template <typename T> std::optional<T> ObjectProperties::get(const std::string& name, tson::Type type) const
{
    const tson::Property* property = m_object.getProperties().getProperty(name);
    if (property == nullptr)
    {
        return std::nullopt;
    }
    if (property->getType() != type)
    {
        sf::err() << "Ignoring property \"" << name << "\" of object \"" << m_object.getName()
                  << "\": it must be of type " << typeName(type) << std::endl;
        return std::nullopt;
    }
    return property->getValue<T>();
}

std::optional<std::string> ObjectProperties::getString(const std::string& name) const
{
    return get<std::string>(name, tson::Type::String);
}

std::optional<int> ObjectProperties::getInt(const std::string& name) const
{
    return get<int>(name, tson::Type::Int);
}

std::optional<float> ObjectProperties::getFloat(const std::string& name) const
{
    return get<float>(name, tson::Type::Float);
}

std::string ObjectProperties::getTextureFile(const std::filesystem::path& resourceFolder) const
{
    const std::optional<std::string> texture = getString("Texture");
    if (!texture)
        return {};
    const std::filesystem::path name = std::filesystem::u8path(*texture);
    const std::filesystem::path beside = resourceFolder / name;
    const std::filesystem::path shipped = fyr_gd::resourceFolder() / name;
    // A designer's own map may use the game's knight and player sheets without copying them.
    std::error_code error;
    // The error_code overload makes a path that cannot be checked count as absent instead of
    // throwing.
    if (!std::filesystem::exists(beside, error) && std::filesystem::exists(shipped, error))
        return shipped.generic_string();
    // Even when neither file exists, the path beside the map is returned, so later loading names
    // the map's own location.
    return beside.generic_string();
}

sf::IntRect ObjectProperties::getTextureRect() const
{
    const tson::Vector2i size = m_object.getSize();
    // Example: "TextureRectLeft" 32, no top, a 16 x 16 object gives (32, 0, 16, 16).
    return {getInt("TextureRectLeft").value_or(0), getInt("TextureRectTop").value_or(0), size.x, size.y};
}

} // namespace fyr_gd
