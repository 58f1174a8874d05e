#pragma once

#include <SFML/Graphics/Rect.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/VertexArray.hpp>
#include <SFML/Graphics/View.hpp>

#include <cstdint>
#include <vector>

namespace fyr_gd
{

/// Vertices of one tile quad as appendQuad writes it: two triangles.
constexpr int QUAD_VERTICES = 6;

/// Appends the sprite as two triangles split along the same diagonal as sf::Sprite's triangle strip, so
/// the rasterised pixels match drawing the sprite itself.
void appendQuad(sf::VertexArray& vertices, const sf::Sprite& sprite);

/// Where corner i (0 .. QUAD_VERTICES - 1, in appendQuad's order) of a quad reads the texture rectangle rect;
/// a rectangle of negative size is read backwards.
sf::Vector2f texCoordOf(const sf::IntRect& rect, int i);

/// Tiled keeps a tile's flips in the top bits of its gid; the rest is the gid proper.
constexpr std::uint32_t TILE_FLIPPED_HORIZONTALLY = 0x80000000u;
constexpr std::uint32_t TILE_FLIPPED_VERTICALLY = 0x40000000u;
/// Mirrors the tile along its top-left to bottom-right diagonal.
constexpr std::uint32_t TILE_FLIPPED_ANTI_DIAGONALLY = 0x20000000u;
/// Every flag bit, the hexagonal rotation (ignored here) included.
constexpr std::uint32_t TILE_GID_FLAGS = 0xf0000000u;

/// A sprite of rect of texture whose bottom-left corner stands at corner, stretched to size, flipped as the
/// flag bits of gid say. Only cells honour the diagonal flip; Tiled's tile objects flip along the axes only.
sf::Sprite placedTile(const sf::Texture& texture, const sf::IntRect& rect, std::uint32_t gid,
                      sf::Vector2f corner, sf::Vector2f size, bool diagonalAllowed);

/// Whole pixel lines to cut off the sides of a sprite in the world.
struct PixelEdges
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

/// The sprite (unscaled, turned by quarter turns) without the pixel lines edges names at its sides in the
/// world; the rest keeps its place and picture.
sf::Sprite withoutEdges(sf::Sprite sprite, const PixelEdges& edges);

/// The texture rectangle placedTile reads rect with for gid: how an animated tile's frame is shown.
sf::IntRect placedTileRect(const sf::IntRect& rect, std::uint32_t gid, bool diagonalAllowed);

/// The sprites that draw rect of texture stretched over the world rectangle placed, mirrored along x and y as
/// mirrorX and mirrorY say, pixel for pixel as Tiled's painter draws a tile object: it fills the pixels whose
/// centres lie inside placed (a centre on its left or top edge counts) and shows in each the texel a 65536th
/// of a texel before the point under the pixel's centre, kept inside rect. Along a row it steps from texel to
/// texel in 16.16 fixed point from the row's first pixel, so a stretched tile's texels may change a pixel
/// away from where the exact scale puts them. One sprite per run of pixels along each axis.
std::vector<sf::Sprite> paintedTile(const sf::Texture& texture, const sf::IntRect& rect,
                                    const sf::FloatRect& placed, bool mirrorX, bool mirrorY);

/// The world rectangle a view shows, also when it is rotated.
sf::FloatRect worldRectOf(const sf::View& view);

} // namespace fyr_gd
