#pragma once

#include <SFML/Graphics/Rect.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/System/Vector2.hpp>

#include <memory>
#include <string>
#include <vector>

namespace fyr_gd
{

/// One picture of an animated tile: the texture rectangle as the sprite takes it (a flipped tile's is read
/// backwards) and how long it shows.
struct TileFrame
{
    sf::IntRect textureRect;
    int durationMs = 0;
};

/// One non-empty cell of a tile layer, or one tile object, ready to draw at its world position.
struct TileSprite
{
    /// The cell index in its layer: row * layer width + column (for a tile object, the cell under its
    /// picture's top-left corner).
    int tileIndex = 0;
    std::shared_ptr<sf::Sprite> sprite;
    /// An animated tile's pictures in order, all of the sprite's texture; empty for a still tile.
    std::vector<TileFrame> frames;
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
