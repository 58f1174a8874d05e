#include "input/Pointer.h"

namespace fyr_gd
{

Pointer& Pointer::getInstance()
{
    static Pointer instance;
    return instance;
}

void Pointer::process(const sf::Event& event)
{
    switch (event.type)
    {
    case sf::Event::MouseMoved:
        m_position = sf::Vector2i(event.mouseMove.x, event.mouseMove.y);
        m_movedSinceUpdate = true;
        break;
    case sf::Event::MouseButtonPressed:
        if (event.mouseButton.button != sf::Mouse::Left)
            break;
        m_position = sf::Vector2i(event.mouseButton.x, event.mouseButton.y);
        // Of two clicks within one frame the menus see the later one.
        m_clickSinceUpdate = m_position;
        break;
    case sf::Event::MouseLeft:
        m_position.reset();
        m_movedSinceUpdate = true;
        break;
    default:
        break;
    }
}

void Pointer::update()
{
    m_moved = m_movedSinceUpdate;
    m_click = m_clickSinceUpdate;
    m_movedSinceUpdate = false;
    m_clickSinceUpdate.reset();
}

} // namespace fyr_gd
