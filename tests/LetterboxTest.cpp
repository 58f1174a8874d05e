#include "app/Letterbox.h"

#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/Graphics/RenderTexture.hpp>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

using fyr_gd::Letterbox;

namespace sf
{
// Readable failure messages: (left, top, width, height).
void PrintTo(const IntRect& rect, std::ostream* os)
{
    *os << "(" << rect.left << ", " << rect.top << ", " << rect.width << ", " << rect.height << ")";
}
} // namespace sf

namespace
{

const sf::Vector2u GAME_PICTURE(800, 600);

struct Case
{
    sf::Vector2u window;
    sf::IntRect viewport;
};

// The game's 800 x 600 picture in windows of several shapes: (left, top, width, height) in window pixels.
const std::vector<Case> CASES = {
    {{800, 600}, {0, 0, 800, 600}},         // the game's own size
    {{1200, 600}, {200, 0, 800, 600}},      // wide: bars left and right
    {{800, 1000}, {0, 200, 800, 600}},      // tall: bars above and below
    {{1600, 1200}, {0, 0, 1600, 1200}},     // exactly twice: a whole-number scale that fills the window
    {{1700, 1300}, {50, 50, 1600, 1200}},   // 2.125 would fit, but pixel art keeps the whole-number scale 2
    {{333, 250}, {0, 0, 333, 250}},         // smaller: scaled smoothly by 0.41625, 249.75 rounded to 250
    {{1000, 700}, {33, 0, 933, 700}},       // between 1 and 2: any scale (7/6), no whole-number rule
    {{2500, 1200}, {450, 0, 1600, 1200}},   // twice in height only: exactly 2 fits
    {{3300, 2000}, {450, 100, 2400, 1800}}, // 3.33 in height, 4.125 across: scale 3
};

std::string describe(sf::Vector2u size)
{
    return std::to_string(size.x) + " x " + std::to_string(size.y);
}

} // namespace

TEST(Letterbox, FitsThePictureUniformlyCentredWithWholeScalesFromTwiceItsSize)
{
    const Letterbox letterbox(GAME_PICTURE);
    for (const Case& c : CASES)
    {
        SCOPED_TRACE("window " + describe(c.window));
        EXPECT_EQ(letterbox.pixelViewport(c.window), c.viewport);
    }
}

// Needs a display for the OpenGL context (make test runs the tests inside Xvfb).
TEST(Letterbox, ViewportFractionsGiveSfmlTheSamePixels)
{
    const Letterbox letterbox(GAME_PICTURE);
    for (const Case& c : CASES)
    {
        SCOPED_TRACE("window " + describe(c.window));
        sf::RenderTexture target;
        ASSERT_TRUE(target.create(c.window.x, c.window.y));
        sf::View view(sf::FloatRect(0.f, 0.f, 800.f, 600.f));
        view.setViewport(letterbox.viewport(c.window));
        EXPECT_EQ(target.getViewport(view), c.viewport);
    }
}

TEST(Letterbox, AWindowWithoutAreaGetsTheWholeWindow)
{
    const Letterbox letterbox(GAME_PICTURE);
    EXPECT_EQ(letterbox.pixelViewport({0, 0}), sf::IntRect(0, 0, 0, 0));
    EXPECT_EQ(letterbox.pixelViewport({640, 0}), sf::IntRect(0, 0, 640, 0));
    EXPECT_EQ(letterbox.viewport({0, 0}), sf::FloatRect(0.f, 0.f, 1.f, 1.f));
}

namespace
{

/// A target of 12 x 6 pixels showing a 4 x 3 picture: scale 2, centred, two black columns on either side.
struct SmallWindow
{
    sf::RenderTexture target;
    tgui::Gui gui;
    Letterbox letterbox{sf::Vector2u(4, 3)};

    SmallWindow()
    {
        EXPECT_TRUE(target.create(12, 6));
        gui.setTarget(target);
    }

    sf::Image frame(const sf::View& stateView, const sf::Drawable& stateDrawing)
    {
        target.clear(sf::Color::Black);
        target.setView(stateView);
        letterbox.apply(target, gui);
        target.draw(stateDrawing);
        gui.draw();
        target.display();
        return target.getTexture().copyToImage();
    }
};

sf::RectangleShape box(sf::Vector2f position, sf::Vector2f size, sf::Color colour)
{
    sf::RectangleShape shape(size);
    shape.setPosition(position);
    shape.setFillColor(colour);
    return shape;
}

} // namespace

// Needs a display for the OpenGL context.
TEST(Letterbox, AppliesTheViewportToTheStateViewAndTheGui)
{
    SmallWindow window;
    // A camera view somewhere in the world, as a state sets it; the level fills it red.
    const sf::View camera(sf::FloatRect(100.f, 50.f, 4.f, 3.f));
    const sf::RectangleShape level = box({100.f, 50.f}, {4.f, 3.f}, sf::Color::Red);
    // A GUI widget on the picture's top-left picture pixel.
    window.gui.add(std::make_shared<sf::RectangleShape>(box({0.f, 0.f}, {1.f, 1.f}, sf::Color::Blue)));

    const sf::Image image = window.frame(camera, level);

    for (unsigned y = 0; y < 6; ++y)
    {
        for (unsigned x = 0; x < 12; ++x)
        {
            SCOPED_TRACE("pixel " + std::to_string(x) + ", " + std::to_string(y));
            sf::Color expected = sf::Color::Black;
            if (x >= 2 && x < 10)
                expected = (x < 4 && y < 2) ? sf::Color::Blue : sf::Color::Red;
            EXPECT_EQ(image.getPixel(x, y), expected);
        }
    }
    // The state's view keeps its world area; only where it is shown changed.
    EXPECT_EQ(window.target.getView().getCenter(), camera.getCenter());
    EXPECT_EQ(window.target.getView().getSize(), camera.getSize());
}
