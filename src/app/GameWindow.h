#pragma once

#include "app/Letterbox.h"

#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/System/Vector2.hpp>

#include <string>

namespace fyr_gd
{

/// The game's window: the picture's size, or the desktop's in full screen, with the picture fitted into
/// whatever size the window has (Letterbox), so the states draw in picture coordinates only.
class GameWindow
{
public:
    /// pictureSize: the size of the views the states draw with (the game's 800 x 600).
    explicit GameWindow(sf::Vector2u pictureSize);

    /// Whether open() opens full screen; switched by toggleFullScreen() afterwards.
    void setFullScreen(bool fullScreen) { m_fullScreen = fullScreen; }
    bool isFullScreen() const { return m_fullScreen; }
    /// Draws at most framesPerSecond frames a second (0: no limit), in this window and the ones that
    /// replace it. Call before open().
    void limitFrameRate(unsigned int framesPerSecond) { m_frameLimit = framesPerSecond; }

    /// Opens the window with title, its view showing the whole picture.
    void open(const std::string& title);
    /// Switches between the window and full screen on the desktop's current mode. SFML has to recreate the
    /// window for that; the view carries over, and title is the new window's.
    void toggleFullScreen(const std::string& title);
    /// Fits the picture into the window: the viewport on the window's current view and on the GUI. Call
    /// after the states have set their views and before anything is drawn.
    void fitPicture(tgui::Gui& gui);

    sf::RenderWindow& getWindow() { return m_window; }
    const sf::RenderWindow& getWindow() const { return m_window; }

private:
    void create(const std::string& title);

    sf::Vector2u m_pictureSize;
    sf::RenderWindow m_window;
    Letterbox m_letterbox;
    bool m_fullScreen = false;
    unsigned int m_frameLimit = 0;
};

} // namespace fyr_gd
