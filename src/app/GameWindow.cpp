#include "app/GameWindow.h"

#include <SFML/Window/VideoMode.hpp>

namespace fyr_gd
{

GameWindow::GameWindow(sf::Vector2u pictureSize) : m_pictureSize(pictureSize), m_letterbox(pictureSize) {}

void GameWindow::open(const std::string& title)
{
    create(title);
    // The states lay out their screens in the picture's coordinates, whatever the window's size.
    m_window.setView(sf::View(
        sf::FloatRect(0.f, 0.f, static_cast<float>(m_pictureSize.x), static_cast<float>(m_pictureSize.y))));
}

void GameWindow::toggleFullScreen(const std::string& title)
{
    // Recreating resets the view to the new window's default; the states' view must survive the switch.
    const sf::View view = m_window.getView();
    m_fullScreen = !m_fullScreen;
    create(title);
    m_window.setView(view);
}

void GameWindow::fitPicture(tgui::Gui& gui)
{
    m_letterbox.apply(m_window, gui);
}

void GameWindow::create(const std::string& title)
{
    if (m_fullScreen)
        m_window.create(sf::VideoMode::getDesktopMode(), title, sf::Style::Fullscreen);
    else
        m_window.create(sf::VideoMode(m_pictureSize.x, m_pictureSize.y, 32), title, sf::Style::Default);
    m_window.setFramerateLimit(m_frameLimit);
}

} // namespace fyr_gd
