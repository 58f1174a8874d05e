#pragma once

#include "objects/IRenderComponent.h"

#include <SFML/Graphics/View.hpp>

namespace fyr_gd
{

/// Centres the window's view on its object, clamped so that nothing outside the world shows. It sits in no
/// draw layer: the SpriteManager holds it as its camera. The view is applied in update(); draw() does
/// nothing.
class CameraRenderComponent : public IRenderComponent
{
public:
    /// The size of the world in pixels until setWorldSize: that of the shipped level.
    static constexpr float WORLD_WIDTH = 3200.f;
    static constexpr float WORLD_HEIGHT = 1600.f;

    /// Keeps a copy of view; its size, rotation and viewport stay as given.
    CameraRenderComponent(GameObject& gameObject, sf::RenderWindow& renderWindow, const sf::View& view);

    /// The world the view is kept inside, in pixels from (0, 0): the level's map, tiles times tile size.
    void setWorldSize(sf::Vector2f size) { m_worldSize = size; }
    sf::Vector2f getWorldSize() const { return m_worldSize; }

    /// Centres the view on the object (clamped to the world) and sets it on the window. Along an axis
    /// where the view is larger than the world, the view is centred on the world's middle.
    void update(float deltaTime) override;
    void draw() override {}

private:
    sf::View m_view;
    sf::Vector2f m_worldSize{WORLD_WIDTH, WORLD_HEIGHT};
};

} // namespace fyr_gd
