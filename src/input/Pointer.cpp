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
    {
        // The first report of a pointer that came over the window is no move of the player's: a window that
        // opens under a resting pointer gets one (Windows sends it), and it must not pick a menu's entry.
        const sf::Vector2i at(event.mouseMove.x, event.mouseMove.y);
        if (m_position && *m_position != at)
            m_movedSinceUpdate = true;
        m_position = at;
        break;
    }
    case sf::Event::MouseButtonPressed:
        if (event.mouseButton.button != sf::Mouse::Left)
            break;
        m_position = sf::Vector2i(event.mouseButton.x, event.mouseButton.y);
        // Of two clicks within one frame the menus see the later one.
        m_clickSinceUpdate = m_position;
        break;
    case sf::Event::MouseLeft:
        m_position.reset();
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
