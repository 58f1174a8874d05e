#pragma once

#include <SFML/Graphics/Font.hpp>
#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/Graphics/Text.hpp>
#include <SFML/Graphics/VertexArray.hpp>
#include <SFML/Graphics/View.hpp>
#include <SFML/System/String.hpp>

#include <cstddef>
#include <string>
#include <vector>

namespace fyr_gd
{

/// The drawables of the gameplay heads-up display, placed in world pixels from the view they are drawn
/// with, so they stay put on the screen while the camera moves.

/// Health at which the bar spans the view's width less a 5-pixel margin on each side.
constexpr float HUD_FULL_HEALTH = 200.f;
/// Number of concentric arcs, half a pixel apart, that make up the dash ring.
constexpr int DASH_RING_ARCS = 15;
/// Vertices per arc of the dash ring.
constexpr int DASH_RING_VERTICES = 50;

/// Green bar along the bottom edge, (health / 200) of the view's width less 10, 20 high. Not clamped:
/// negative health gives a negative width.
sf::RectangleShape makeHealthBar(const sf::View& view, int health);

/// The label "Health" just above the bar.
sf::Text makeHealthLabel(const sf::View& view, const sf::Font& font);

/// The points counter at the top centre showing string.
sf::Text makePointsCounter(const sf::View& view, const sf::Font& font, const std::string& string);

/// points in decimal, at least four characters wide, filled with '0' on the left (after a minus sign).
std::string formatPoints(int points);

/// How full the dash ring is: cooldownTimer / dashCooldown limited to 0..1; not-a-number counts as 1.
float dashRingFill(float cooldownTimer, float dashCooldown);

/// The dash ring in the bottom-right corner: DASH_RING_ARCS blue line strips of radii 45 down to 38, each
/// starting at the top and running clockwise through fill x 360 degrees.
std::vector<sf::VertexArray> makeDashRing(const sf::View& view, float fill);

/// Shown over a paused run; the hint names both ways to resume.
constexpr const char* PAUSE_TITLE = "Paused";
/// What the pause shows under "Paused": "Press P or Start to resume" with the keys the player bound.
std::string pauseHint();

/// A translucent black rectangle over the whole view: the paused level stays visible, dimmed.
sf::RectangleShape makeShade(const sf::View& view);

/// White text of the given size, centred horizontally in the view with its middle offsetY below the view's
/// centre (negative: above).
sf::Text makeCentredText(const sf::View& view, const sf::Font& font, const std::string& string,
                         unsigned int size, float offsetY);

/// Loads the screens' font into font unless loaded says it is there already; a failure is reported on
/// sf::err() and tried again the next time.
void loadScreenFont(sf::Font& font, bool& loaded);

/// Text of the given size and colour with a black outline of outline pixels, its middle at centre.
sf::Text makeOutlinedText(const sf::Font& font, const sf::String& string, unsigned int size, sf::Color colour,
                          sf::Vector2f centre, float outline);

/// Characters of the message font per line of the message panel: the view's width of DejaVu Sans Mono at
/// the panel's size, less the margins.
constexpr std::size_t MESSAGE_COLUMNS = 76;

/// The UTF-8 text with every line longer than columns characters broken after each columns characters
/// (a path has no spaces to break at); its own line breaks are kept and a closing one is dropped.
sf::String wrapMessage(const std::string& utf8, std::size_t columns = MESSAGE_COLUMNS);

/// A message over the level: white text on a dark panel across the view, below the points counter.
struct MessagePanel
{
    sf::RectangleShape panel;
    sf::Text text;
};

/// The panel showing message (UTF-8) in font, wrapped to MESSAGE_COLUMNS.
MessagePanel makeMessagePanel(const sf::View& view, const sf::Font& font, const std::string& message);

} // namespace fyr_gd
