#pragma once

#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/Rect.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <SFML/System/Vector2.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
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

/// What one tile id shows: a rectangle of a texture and, for an animated tile, the rectangles of its frames,
/// all unflipped.
struct TilePicture
{
    const sf::Texture* texture = nullptr;
    sf::IntRect rect;
    std::vector<TileFrame> frames;
    /// Whether every pixel of rect is opaque. Tiled's painter keeps such a tile in another pixel format,
    /// which rounds half pixels of a turned tile otherwise (see TileLayer::cellSprites).
    bool opaque = false;
};

/// The pictures of the tile ids a map's cells show, by gid without its flag bits.
using TilePalette = std::unordered_map<std::uint32_t, TilePicture>;

/// One tile object or image layer picture (or, for a tool, one cell), ready to draw at its world position.
struct TileSprite
{
    /// The cell index in its layer: row * layer width + column (for a tile object, the cell under its
    /// picture's top-left corner).
    int tileIndex = 0;
    std::shared_ptr<sf::Sprite> sprite;
    /// An animated tile's pictures in order, all of the sprite's texture; empty for a still tile.
    std::vector<TileFrame> frames;
};

/// How Tiled's painter draws a tile along one world axis when the tile's edges fall on the middle of pixels
/// (its nearest-neighbour scaling of the tile's own picture, mirrored or turned, rounds so).
enum class HalfPixelTie
{
    /// On the next whole pixel.
    Next,
    /// On the pixel before, without its first pixel line.
    PreviousCut,
    /// On the pixel before, without its first pixel line and with its last line drawn twice.
    PreviousCutLastTwice
};

/// The drawable form of one map layer. A tile layer keeps its cells as the numbers Tiled stores, four bytes
/// a cell, and the sprites of a few cells at a time are made when they are drawn; tile objects and an image
/// layer's picture are sprites of their own. Copies share the cells. The textures are not owned (the
/// SpriteManager keeps them alive).
struct TileLayer
{
    /// The map layer's name, which is also the draw layer it is drawn in.
    std::string name;
    /// Width and height in tiles (0 x 0 for a layer without tiles).
    sf::Vector2i layerSize;
    /// The map's tile width and height in pixels.
    sf::Vector2i tileSize;
    /// Tile objects and image pictures, drawn after the cells, in this order.
    std::vector<TileSprite> tiles;
    /// One gid per cell, row by row, Tiled's flip bits in its top bits, 0 for an empty cell; every other gid
    /// has a picture in the palette. Empty for a layer without cells.
    std::shared_ptr<const std::vector<std::uint32_t>> cells{};
    std::shared_ptr<const TilePalette> palette{};
    /// Where the cells are moved to and the colour they are drawn with: the layer's offset and opacity.
    sf::Vector2f cellOffset{};
    /// Whether some cell shows a picture larger than the map's grid, so that tiles of cells may overlap.
    bool cellsOverlap = false;
    /// Whether the layer's offset put the cells half a pixel past a pixel edge along x and along y, and
    /// cellOffset moved them onto the next pixel (see cellSprites).
    bool halfPixelX = false;
    bool halfPixelY = false;
    sf::Color cellColour = sf::Color::White;

    /// The cells' gids, or an empty list.
    const std::vector<std::uint32_t>& cellGids() const;
    /// The picture of a non-empty cell's gid.
    const TilePicture& pictureOf(std::uint32_t gid) const;
    /// The most sprites one cell is drawn as.
    static constexpr int MAX_CELL_SPRITES = 4;
    /// The sprites of non-empty cell index showing gid's picture (rect: its own, or a frame's), as drawing
    /// the cell puts it into the world, into sprites; returns how many (1 .. MAX_CELL_SPRITES). A cell is
    /// one sprite, unless halfPixelX or halfPixelY holds and the tile is flipped: Tiled's painter then draws
    /// some flipped tiles one pixel line short, and others with their last line drawn twice.
    int cellSprites(int index, std::uint32_t gid, const TilePicture& picture, const sf::IntRect& rect,
                    std::array<sf::Sprite, MAX_CELL_SPRITES>& sprites) const;
    /// Whether Tiled's painter draws the picture as opaque: an opaque picture in a layer at full opacity.
    bool drawnOpaque(const TilePicture& picture) const;
    /// The largest side of any picture a cell may show, in pixels: how far a tile may reach beyond the
    /// bottom-left corner of its cell.
    int cellReach() const;
    /// The sprites of the cells and the tiles: the quads that drawing the whole layer sends.
    std::size_t tileCount() const;
    /// Every tile as a sprite of its own (a cell as its cellSprites), cells first in cell order, then the
    /// tiles: what drawing the layer tile by tile draws.
    std::vector<TileSprite> sprites() const;
};

/// The sprites (1 .. TileLayer::MAX_CELL_SPRITES, into sprites; returns how many) that draw an unscaled
/// sprite placed on the next whole pixel as Tiled's painter draws it with the ties tieX and tieY.
int splitAtHalfPixels(sf::Sprite sprite, HalfPixelTie tieX, HalfPixelTie tieY,
                      std::array<sf::Sprite, TileLayer::MAX_CELL_SPRITES>& sprites);

} // namespace fyr_gd
