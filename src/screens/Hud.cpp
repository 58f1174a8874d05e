/*
 * Builds the heads-up display's drawables anew on each call, from the view being drawn with.
 * edgesOf turns the view's centre and size into world-space edges, and each view-based maker
 * places its shape or text from those edges or from the centre. Nothing is kept between calls, so
 * a moved camera only needs the makers called again. The shared helpers also load the screens'
 * font, build the pause texts and outlined centred text, and wrap a message into a panel.
 */
#include "screens/Hud.h"

#include "input/InputManager.h"
#include "screens/ScreenAssets.h"

#include <SFML/System/Err.hpp>

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <sstream>

namespace fyr_gd
{

namespace
{
constexpr float PI = 3.1415927f;
constexpr float MARGIN = 5.f;
constexpr float BAR_HEIGHT = 20.f;
constexpr float LABEL_ABOVE_BOTTOM = 45.f;
constexpr unsigned int LABEL_SIZE = 16;
constexpr unsigned int COUNTER_SIZE = 30;
constexpr float COUNTER_LEFT_OF_CENTRE = 30.f;
constexpr float RING_OUTER_RADIUS = 45.f;
constexpr float RING_RADIUS_STEP = 0.5f;
// The ring is built around (50, 50) and then moved, so its centre lies 50 pixels from the corner.
constexpr float RING_BOX = 100.f;
constexpr float RING_CENTRE = RING_BOX * 0.5f;
// Dark enough for the white pause texts to stand out, light enough to leave the level recognisable.
const sf::Color SHADE(0, 0, 0, 150);
constexpr unsigned int MESSAGE_SIZE = 16;
// Below the points counter, clear of it.
constexpr float MESSAGE_BELOW_TOP = 50.f;
constexpr float MESSAGE_PADDING = 8.f;
// Dark enough for white text over any floor, light enough to show the level is still there.
const sf::Color MESSAGE_PANEL_COLOUR(0, 0, 0, 200);

struct ViewEdges
{
    float left;
    float top;
    float right;
    float bottom;
};

// The edges come from centre and size only, so a rotated view is treated as if it were not
// rotated.
ViewEdges edgesOf(const sf::View& view)
{
    const sf::Vector2f size = view.getSize();
    const sf::Vector2f centre = view.getCenter();
    return {centre.x - size.x * 0.5f, centre.y - size.y * 0.5f, centre.x + size.x * 0.5f,
            centre.y + size.y * 0.5f};
}

sf::Text whiteText(const sf::Font& font, const std::string& string, unsigned int size, sf::Vector2f position)
{
    sf::Text text(string, font, size);
    text.setFillColor(sf::Color::White);
    text.setPosition(position);
    return text;
}
} // namespace

sf::RectangleShape makeHealthBar(const sf::View& view, int health)
{
    const ViewEdges edges = edgesOf(view);
    // Example: health 100 in an 800-wide view gives 100 / 200 x 790 = 395 pixels.
    const float width = static_cast<float>(health) / HUD_FULL_HEALTH * (view.getSize().x - 2.f * MARGIN);
    sf::RectangleShape bar(sf::Vector2f(width, BAR_HEIGHT));
    bar.setFillColor(sf::Color::Green);
    bar.setPosition(edges.left + MARGIN, edges.bottom - MARGIN - BAR_HEIGHT);
    return bar;
}

sf::Text makeHealthLabel(const sf::View& view, const sf::Font& font)
{
    const ViewEdges edges = edgesOf(view);
    return whiteText(font, "Health", LABEL_SIZE, {edges.left + MARGIN, edges.bottom - LABEL_ABOVE_BOTTOM});
}

sf::Text makePointsCounter(const sf::View& view, const sf::Font& font, const std::string& string)
{
    const ViewEdges edges = edgesOf(view);
    return whiteText(font, string, COUNTER_SIZE,
                     {view.getCenter().x - COUNTER_LEFT_OF_CENTRE, edges.top + MARGIN});
}

std::string formatPoints(int points)
{
    std::ostringstream text;
    // std::internal puts the zeros after the sign: 42 gives "0042", -5 gives "-005", and 12345
    // stays "12345".
    text << std::setfill('0') << std::internal << std::setw(4) << points;
    return text.str();
}

float dashRingFill(float cooldownTimer, float dashCooldown)
{
    // Example: 0.5 seconds of a 2-second cooldown give 0.25. A zero cooldown gives infinity, which
    // the clamp turns into 1 or 0 by its sign; with a zero timer as well it gives not-a-number.
    const float fill = cooldownTimer / dashCooldown;
    // Comparisons with not-a-number are false, so std::min and std::max would pass it through
    // unclamped; it is caught here first.
    if (std::isnan(fill))
        return 1.f;
    return std::max(std::min(fill, 1.f), 0.f);
}

std::vector<sf::VertexArray> makeDashRing(const sf::View& view, float fill)
{
    const ViewEdges edges = edgesOf(view);
    const sf::Vector2f offset(edges.right - RING_BOX, edges.bottom - RING_BOX);
    // Dividing by the vertex count less one puts the last vertex at fill x 360 degrees. With fill
    // 1 the step is about 7.35 degrees and vertex 49 closes the circle at the top; with fill 0
    // every vertex sits at the top.
    const float step = fill * 360.f / static_cast<float>(DASH_RING_VERTICES - 1);
    std::vector<sf::VertexArray> arcs;
    arcs.reserve(DASH_RING_ARCS);
    for (int k = 0; k < DASH_RING_ARCS; ++k)
    {
        // k from 0 to 14 gives radii 45, 44.5 and so on down to 38, so the arcs fill the band
        // between those radii.
        const float radius = RING_OUTER_RADIUS - RING_RADIUS_STEP * static_cast<float>(k);
        sf::VertexArray arc(sf::LineStrip, DASH_RING_VERTICES);
        for (int i = 0; i < DASH_RING_VERTICES; ++i)
        {
            // Starts at the top (-90 degrees) and runs clockwise, since y grows downwards.
            const float degrees = static_cast<float>(i) * step - 90.f;
            const float radians = degrees * PI / 180.f;
            const sf::Vector2f local(
                static_cast<float>(std::cos(static_cast<double>(radians)) * radius + RING_CENTRE),
                static_cast<float>(std::sin(static_cast<double>(radians)) * radius + RING_CENTRE));
            arc[i].position = local + offset;
            arc[i].color = sf::Color::Blue;
        }
        arcs.push_back(arc);
    }
    return arcs;
}

sf::RectangleShape makeShade(const sf::View& view)
{
    const ViewEdges edges = edgesOf(view);
    sf::RectangleShape shade(view.getSize());
    shade.setFillColor(SHADE);
    shade.setPosition(edges.left, edges.top);
    return shade;
}

sf::Text makeCentredText(const sf::View& view, const sf::Font& font, const std::string& string,
                         unsigned int size, float offsetY)
{
    sf::Text text = whiteText(font, string, size, view.getCenter() + sf::Vector2f(0.f, offsetY));
    const sf::FloatRect bounds = text.getLocalBounds();
    // Text bounds do not start at (0, 0), so their left and top are added to reach the true
    // middle; the position given then marks that middle.
    text.setOrigin(bounds.left + bounds.width * 0.5f, bounds.top + bounds.height * 0.5f);
    return text;
}

std::string pauseHint()
{
    // The key names are read from the current bindings on every call, so a rebound pause key shows
    // at once.
    return "Press " + InputManager::getInstance().getBindings().describe(Bindings::PAUSE, true) +
           " to resume";
}

void loadScreenFont(sf::Font& font, bool& loaded)
{
    // The assignment inside the condition stores the result, and the short-circuit skips loading
    // once it is true.
    if (!loaded && !(loaded = font.loadFromFile(SCREEN_FONT_FILE)))
        sf::err() << "Could not load font\n";
}

sf::Text makeOutlinedText(const sf::Font& font, const sf::String& string, unsigned int size, sf::Color colour,
                          sf::Vector2f centre, float outline)
{
    sf::Text text(string, font, size);
    text.setFillColor(colour);
    text.setOutlineColor(sf::Color::Black);
    text.setOutlineThickness(outline);
    const sf::FloatRect bounds = text.getLocalBounds();
    text.setOrigin(bounds.left + bounds.width * 0.5f, bounds.top + bounds.height * 0.5f);
    text.setPosition(centre);
    return text;
}

sf::String wrapMessage(const std::string& utf8, std::size_t columns)
{
    const sf::String text = sf::String::fromUtf8(utf8.begin(), utf8.end());
    sf::String wrapped;
    std::size_t column = 0;
    for (std::size_t i = 0; i < text.getSize(); ++i)
    {
        const sf::Uint32 c = text[i];
        // A line break resets the count. A break that is the last character is dropped, so the
        // text ends on its last visible character.
        if (c == U'\n')
        {
            if (i + 1 < text.getSize())
                wrapped += c;
            column = 0;
            continue;
        }
        // A break goes in only when another character follows: with columns 3, "abcdefg" becomes
        // "abc", "def", "g" on three lines, while "abc" stays as it is.
        if (column == columns)
        {
            wrapped += U'\n';
            column = 0;
        }
        wrapped += c;
        ++column;
    }
    return wrapped;
}

MessagePanel makeMessagePanel(const sf::View& view, const sf::Font& font, const std::string& message)
{
    const ViewEdges edges = edgesOf(view);
    MessagePanel shown;
    shown.text = sf::Text(wrapMessage(message), font, MESSAGE_SIZE);
    shown.text.setFillColor(sf::Color::White);
    // The text starts 8 pixels in from the panel's top-left corner.
    shown.text.setPosition(edges.left + MARGIN + MESSAGE_PADDING,
                           edges.top + MESSAGE_BELOW_TOP + MESSAGE_PADDING);
    // Top plus height measures from the text's position down to its lowest glyph, so the panel
    // covers the whole text with 8 pixels of padding above and below.
    const float height = shown.text.getLocalBounds().top + shown.text.getLocalBounds().height;
    shown.panel.setSize({view.getSize().x - 2.f * MARGIN, height + 2.f * MESSAGE_PADDING});
    shown.panel.setPosition(edges.left + MARGIN, edges.top + MESSAGE_BELOW_TOP);
    shown.panel.setFillColor(MESSAGE_PANEL_COLOUR);
    return shown;
}

} // namespace fyr_gd
