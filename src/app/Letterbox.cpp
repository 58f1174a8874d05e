#include "app/Letterbox.h"

#include <SFML/Graphics/View.hpp>

#include <algorithm>
#include <cmath>

namespace fyr_gd
{

namespace
{
/// From this many times the picture in both directions on, only whole-number scales are used.
constexpr float CRISP_SCALE_FROM = 2.f;
} // namespace

Letterbox::Letterbox(sf::Vector2u pictureSize) : m_pictureSize(pictureSize) {}

sf::IntRect Letterbox::pixelViewport(sf::Vector2u windowSize) const
{
    const int windowWidth = static_cast<int>(windowSize.x);
    const int windowHeight = static_cast<int>(windowSize.y);
    if (windowSize.x == 0 || windowSize.y == 0 || m_pictureSize.x == 0 || m_pictureSize.y == 0)
        return sf::IntRect(0, 0, windowWidth, windowHeight);

    const float pictureWidth = static_cast<float>(m_pictureSize.x);
    const float pictureHeight = static_cast<float>(m_pictureSize.y);
    float scale = std::min(static_cast<float>(windowWidth) / pictureWidth,
                           static_cast<float>(windowHeight) / pictureHeight);
    if (scale >= CRISP_SCALE_FROM)
        scale = std::floor(scale);

    // Rounded to whole pixels, so a picture that fits in one direction fills it exactly in that direction.
    const int width = std::min(windowWidth, static_cast<int>(std::lround(pictureWidth * scale)));
    const int height = std::min(windowHeight, static_cast<int>(std::lround(pictureHeight * scale)));
    return sf::IntRect((windowWidth - width) / 2, (windowHeight - height) / 2, width, height);
}

sf::FloatRect Letterbox::viewport(sf::Vector2u windowSize) const
{
    if (windowSize.x == 0 || windowSize.y == 0)
        return sf::FloatRect(0.f, 0.f, 1.f, 1.f);
    const sf::IntRect pixels = pixelViewport(windowSize);
    const float width = static_cast<float>(windowSize.x);
    const float height = static_cast<float>(windowSize.y);
    // SFML turns these fractions back into pixels by rounding, which gives exactly the pixel rectangle.
    return sf::FloatRect(static_cast<float>(pixels.left) / width, static_cast<float>(pixels.top) / height,
                         static_cast<float>(pixels.width) / width,
                         static_cast<float>(pixels.height) / height);
}

void Letterbox::apply(sf::RenderTarget& target, tgui::Gui& gui) const
{
    const sf::FloatRect fitted = viewport(target.getSize());
    sf::View view = target.getView();
    view.setViewport(fitted);
    target.setView(view);
    gui.setAbsoluteView(
        sf::FloatRect(0.f, 0.f, static_cast<float>(m_pictureSize.x), static_cast<float>(m_pictureSize.y)));
    gui.setRelativeViewport(fitted);
}

} // namespace fyr_gd
