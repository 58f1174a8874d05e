#pragma once

#include "objects/IComponent.h"

#include <SFML/Graphics/RenderWindow.hpp>

namespace fyr_gd
{

/// A component that draws into the game's window. The SpriteManager calls draw() once per frame for
/// components of active objects, layer by layer.
class IRenderComponent : public IComponent
{
public:
    IRenderComponent(GameObject& gameObject, sf::RenderWindow& renderWindow)
        : IComponent(gameObject), m_renderWindow(renderWindow)
    {
    }

    /// Draws the component into m_renderWindow with the view that is set on it.
    virtual void draw() = 0;

protected:
    sf::RenderWindow& m_renderWindow;
};

} // namespace fyr_gd
