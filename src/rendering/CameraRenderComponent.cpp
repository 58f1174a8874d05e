#include "rendering/CameraRenderComponent.h"

#include "objects/GameObject.h"

#include <cmath>

namespace fyr_gd
{
namespace
{
/// A world narrower than the view sits in the view's middle, with the same margin on both sides.
float clampToWorld(float centre, float halfSize, float worldSize)
{
    if (worldSize < 2.f * halfSize)
        return 0.5f * worldSize;
    const float upper = worldSize - halfSize;
    float clamped = centre <= upper ? centre : upper;
    if (!(clamped > halfSize))
        clamped = halfSize;
    return clamped;
}
} // namespace

CameraRenderComponent::CameraRenderComponent(GameObject& gameObject, sf::RenderWindow& renderWindow,
                                             const sf::View& view)
    : IRenderComponent(gameObject, renderWindow), m_view(view)
{
}

void CameraRenderComponent::update(float /*deltaTime*/)
{
    const sf::Vector2f size = m_renderWindow.getView().getSize();
    const sf::Vector2f position = m_gameObject.getPosition();
    // Whole world pixels: pixel centres then never fall on a tile's edge, where drawing a tile and drawing
    // the composed layers could sample neighbouring texels; and still tiles do not shimmer as it glides.
    m_view.setCenter(std::round(clampToWorld(position.x, 0.5f * size.x, m_worldSize.x)),
                     std::round(clampToWorld(position.y, 0.5f * size.y, m_worldSize.y)));
    m_renderWindow.setView(m_view);
}

} // namespace fyr_gd
