#pragma once

#include <SFML/Graphics/Sprite.hpp>
#include <SFML/System/Vector2.hpp>

#include <memory>
#include <string>
#include <vector>

namespace fyr_gd
{

/// One non-empty cell of a tile layer, ready to draw at its world position.
struct TileSprite
{
    /// The cell index in its layer: row * layer width + column.
    int tileIndex = 0;
    std::shared_ptr<sf::Sprite> sprite;
};

/// The drawable form of one map layer. The sprites refer to tileset textures they do not own (the
/// SpriteManager keeps those alive).
struct TileLayer
{
    /// The map layer's name, which is also the draw layer it is drawn in.
    std::string name;
    /// Width and height in tiles (0 x 0 for a layer without tiles).
    sf::Vector2i layerSize;
    /// The map's tile width and height in pixels.
    sf::Vector2i tileSize;
    /// One entry per non-empty cell, in cell order.
    std::vector<TileSprite> tiles;
};

} // namespace fyr_gd
