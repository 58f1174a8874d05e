#include "rendering/TileGeometry.h"

#include <algorithm>

namespace fyr_gd
{

namespace
{
/// The corners of a quad in the order appendQuad writes them: top-left, bottom-left, top-right, top-right,
/// bottom-left, bottom-right.
constexpr int QUAD_CORNERS_X[QUAD_VERTICES] = {0, 0, 1, 1, 0, 1};
constexpr int QUAD_CORNERS_Y[QUAD_VERTICES] = {0, 1, 0, 0, 1, 1};
/// The flips a sprite needs: a diagonal mirror is a quarter turn clockwise of the tile flipped vertically,
/// so the axis flips change with it.
struct Flips
{
    bool x;
    bool y;
    bool diagonal;
};

Flips flipsOf(std::uint32_t gid, bool diagonalAllowed)
{
    const bool x = (gid & TILE_FLIPPED_HORIZONTALLY) != 0;
    const bool y = (gid & TILE_FLIPPED_VERTICALLY) != 0;
    if (diagonalAllowed && (gid & TILE_FLIPPED_ANTI_DIAGONALLY) != 0)
        return {y, !x, true};
    return {x, y, false};
}

/// The rectangle read backwards along the flipped axes: one quad all the same.
sf::IntRect flipped(const sf::IntRect& rect, const Flips& flips)
{
    return {flips.x ? rect.left + rect.width : rect.left, flips.y ? rect.top + rect.height : rect.top,
            flips.x ? -rect.width : rect.width, flips.y ? -rect.height : rect.height};
}
} // namespace

sf::Sprite placedTile(const sf::Texture& texture, const sf::IntRect& rect, std::uint32_t gid,
                      sf::Vector2f corner, sf::Vector2f size, bool diagonalAllowed)
{
    const Flips flips = flipsOf(gid, diagonalAllowed);
    const sf::Vector2f pictureSize(static_cast<float>(rect.width), static_cast<float>(rect.height));
    sf::Sprite sprite;
    sprite.setTexture(texture, false);
    if (flips.diagonal)
    {
        // Turned about the tile's centre, the tile still sits on its cell's bottom-left corner.
        sprite.setOrigin(pictureSize.x / 2.f, pictureSize.y / 2.f);
        sprite.setRotation(90.f);
        sprite.setPosition(corner.x + pictureSize.y / 2.f, corner.y - pictureSize.x / 2.f);
    }
    else
    {
        sprite.setScale(size.x / pictureSize.x, size.y / pictureSize.y);
        sprite.setPosition(corner.x, corner.y - size.y);
    }
    sprite.setTextureRect(flipped(rect, flips));
    return sprite;
}

sf::IntRect placedTileRect(const sf::IntRect& rect, std::uint32_t gid, bool diagonalAllowed)
{
    return flipped(rect, flipsOf(gid, diagonalAllowed));
}

sf::Vector2f texCoordOf(const sf::IntRect& rect, int i)
{
    return {static_cast<float>(rect.left + QUAD_CORNERS_X[i] * rect.width),
            static_cast<float>(rect.top + QUAD_CORNERS_Y[i] * rect.height)};
}

void appendQuad(sf::VertexArray& vertices, const sf::Sprite& sprite)
{
    const sf::FloatRect bounds = sprite.getLocalBounds();
    const sf::Transform& transform = sprite.getTransform();
    for (int i = 0; i < QUAD_VERTICES; ++i)
        vertices.append(
            sf::Vertex(transform.transformPoint(static_cast<float>(QUAD_CORNERS_X[i]) * bounds.width,
                                                static_cast<float>(QUAD_CORNERS_Y[i]) * bounds.height),
                       sprite.getColor(), texCoordOf(sprite.getTextureRect(), i)));
}

sf::FloatRect worldRectOf(const sf::View& view)
{
    const sf::Transform& toWorld = view.getInverseTransform();
    sf::FloatRect rect(toWorld.transformPoint(-1.f, -1.f), sf::Vector2f());
    float right = rect.left;
    float bottom = rect.top;
    for (const sf::Vector2f corner :
         {sf::Vector2f(1.f, -1.f), sf::Vector2f(1.f, 1.f), sf::Vector2f(-1.f, 1.f)})
    {
        const sf::Vector2f point = toWorld.transformPoint(corner);
        rect.left = std::min(rect.left, point.x);
        rect.top = std::min(rect.top, point.y);
        right = std::max(right, point.x);
        bottom = std::max(bottom, point.y);
    }
    rect.width = right - rect.left;
    rect.height = bottom - rect.top;
    return rect;
}

} // namespace fyr_gd
