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
} // namespace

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
