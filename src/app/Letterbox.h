#pragma once

#include "screens/Gui.h"

#include <SFML/Graphics/Rect.hpp>
#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/System/Vector2.hpp>

namespace fyr_gd
{

/// Fits the game's picture (the world area an 800 x 600 view shows) into a window of any size: scaled
/// uniformly to the largest size that fits, centred, the rest of the window left black. A window at least
/// twice the picture in both directions gets the largest whole-number scale that fits, so pixel art stays
/// sharp. The states keep setting their views in picture coordinates and never see the window's size.
class Letterbox
{
public:
    /// pictureSize: the size of the views the states draw with, in world pixels (the game's 800 x 600).
    explicit Letterbox(sf::Vector2u pictureSize);

    /// The part of a window of windowSize that shows the picture, in whole window pixels. A window with no
    /// area (minimised) gets the whole window.
    sf::IntRect pixelViewport(sf::Vector2u windowSize) const;
    /// The same part as fractions of the window, as sf::View::setViewport takes it.
    sf::FloatRect viewport(sf::Vector2u windowSize) const;

    /// Puts the viewport for the target's size on the target's current view and on the GUI, whose widgets
    /// then sit in picture coordinates. Call once per frame after the states' update has set their views
    /// and before anything is drawn; clearing still blackens the whole window, which makes the bars.
    void apply(sf::RenderTarget& target, tgui::Gui& gui) const;

private:
    sf::Vector2u m_pictureSize;
};

} // namespace fyr_gd
