/*
 * Loads the title picture once, centres it on a given view, and draws it under a translucent veil
 * that covers the whole of the target's current view.
 */
#include "screens/TitleBackdrop.h"

#include "screens/ScreenAssets.h"

#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/System/Err.hpp>

namespace fyr_gd
{

namespace
{
/// Dark enough for the text to read well, light enough to show the moor behind.
const sf::Color VEIL(16, 12, 28, 215);
} // namespace

void TitleBackdrop::load(const sf::View& view)
{
    if (!m_loaded)
    {
        m_loaded = m_texture.loadFromFile(TITLE_PICTURE_FILE);
        if (!m_loaded)
            sf::err() << "Could not load background image\n";
        // Set even after a failed load; draw then skips the sprite and shows the veil alone.
        m_sprite.setTexture(m_texture, true);
        const sf::FloatRect bounds = m_sprite.getLocalBounds();
        m_sprite.setOrigin(bounds.width * 0.5f, bounds.height * 0.5f);
    }
    // Centred again at every call, so each screen can pass its own view.
    m_sprite.setPosition(view.getCenter());
}

void TitleBackdrop::draw(sf::RenderTarget& target) const
{
    const sf::View& view = target.getView();
    if (m_loaded)
        target.draw(m_sprite);
    // Sized and placed from the target's current view, not the view given to load.
    sf::RectangleShape veil(view.getSize());
    veil.setPosition(view.getCenter() - view.getSize() * 0.5f);
    veil.setFillColor(VEIL);
    target.draw(veil);
}

} // namespace fyr_gd
