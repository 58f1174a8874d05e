#pragma once

#include <SFML/Graphics/Rect.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/VertexArray.hpp>
#include <SFML/Graphics/View.hpp>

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

/// The world rectangle a view shows, also when it is rotated.
sf::FloatRect worldRectOf(const sf::View& view);

} // namespace fyr_gd
