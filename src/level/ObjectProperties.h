#pragma once

#include "level/TiledMap.h"

#include <SFML/Graphics/Rect.hpp>

#include <filesystem>
#include <optional>
#include <string>

namespace fyr_gd
{

/// Reads the custom properties of one map object that the game understands. A property is only used
/// when it has the Tiled type the game expects; one of the right name but another type is ignored with
/// one line on sf::err() naming the object and the property.
class ObjectProperties
{
public:
    /// The object must outlive this reader.
    explicit ObjectProperties(const tson::Object& object) : m_object(object) {}

    std::optional<std::string> getString(const std::string& name) const;
    std::optional<int> getInt(const std::string& name) const;
    std::optional<float> getFloat(const std::string& name) const;

    /// resourceFolder (the map's folder) joined with "Texture"; when no file is there but the game's own
    /// assets have one of that name, that one. An empty text when the object has no usable "Texture".
    std::string getTextureFile(const std::filesystem::path& resourceFolder) const;
    /// ("TextureRectLeft", "TextureRectTop", object width, object height); a missing left or top is 0.
    sf::IntRect getTextureRect() const;

private:
    template <typename T> std::optional<T> get(const std::string& name, tson::Type type) const;

    const tson::Object& m_object;
};

} // namespace fyr_gd
