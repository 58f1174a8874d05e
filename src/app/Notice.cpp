#include "app/Notice.h"

#include "screens/Hud.h"
#include "screens/ScreenAssets.h"

#include <SFML/Graphics/Text.hpp>

namespace fyr_gd
{

namespace
{
/// How the notice looks: its size, how far its middle lies below the top of the view, its outline.
constexpr unsigned int SIZE = 30;
constexpr float FROM_TOP = 90.f;
constexpr float OUTLINE = 2.f;
} // namespace

void Notice::loadFont()
{
    m_hasFont = m_font.loadFromFile(SCREEN_FONT_FILE);
}

void Notice::show(const std::string& text)
{
    m_text = text;
    m_clock.restart();
}

bool Notice::isDue() const
{
    return !m_text.empty() && m_clock.getElapsedTime().asSeconds() < SECONDS;
}

void Notice::draw(sf::RenderTarget& target) const
{
    if (!m_hasFont || !isDue())
        return;
    const sf::View& view = target.getView();
    sf::Text text = makeCentredText(view, m_font, m_text, SIZE, FROM_TOP - view.getSize().y * 0.5f);
    text.setOutlineColor(sf::Color::Black);
    text.setOutlineThickness(OUTLINE);
    target.draw(text);
}

} // namespace fyr_gd
