#include "rendering/CameraRenderComponent.h"

#include "objects/GameObject.h"

namespace fyr_gd
{
namespace
{
/// The lower bound wins when the view is larger than the world.
float clampToWorld(float centre, float halfSize, float worldSize)
{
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
    m_view.setCenter(clampToWorld(position.x, 0.5f * size.x, m_worldSize.x),
                     clampToWorld(position.y, 0.5f * size.y, m_worldSize.y));
    m_renderWindow.setView(m_view);
}

} // namespace fyr_gd
