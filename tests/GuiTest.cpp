#include "screens/Gui.h"

#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/Graphics/RenderTexture.hpp>
#include <gtest/gtest.h>

#include <memory>

namespace
{

sf::Color pixelAfterDrawing(sf::RenderTexture& target, tgui::Gui& gui, unsigned x, unsigned y)
{
    target.clear(sf::Color::Black);
    gui.draw();
    target.display();
    return target.getTexture().copyToImage().getPixel(x, y);
}

} // namespace

// Needs a display for the OpenGL context (make test runs the tests inside Xvfb).
TEST(Gui, DrawsItsWidgetsInPixelCoordinatesUntilAllAreRemoved)
{
    sf::RenderTexture target;
    ASSERT_TRUE(target.create(8, 8));
    tgui::Gui gui;
    auto widget = std::make_shared<sf::RectangleShape>(sf::Vector2f(2.f, 2.f));
    widget->setFillColor(sf::Color::Red);
    gui.add(widget);

    EXPECT_EQ(pixelAfterDrawing(target, gui, 0, 0), sf::Color::Black) << "drawn before a target was set";

    gui.setTarget(target);
    // A state's camera view must not move the widgets, and the GUI leaves that view as it was.
    const sf::View cameraView(sf::FloatRect(100.f, 100.f, 8.f, 8.f));
    target.setView(cameraView);
    EXPECT_EQ(pixelAfterDrawing(target, gui, 1, 1), sf::Color::Red);
    EXPECT_EQ(pixelAfterDrawing(target, gui, 3, 3), sf::Color::Black);
    EXPECT_EQ(target.getView().getCenter(), cameraView.getCenter());

    gui.removeAllWidgets();
    EXPECT_EQ(pixelAfterDrawing(target, gui, 1, 1), sf::Color::Black);
}

TEST(Gui, ReportsThatNoWidgetUsesAnEvent)
{
    tgui::Gui gui;
    gui.add(std::make_shared<sf::RectangleShape>(sf::Vector2f(2.f, 2.f)));
    sf::Event event{};
    event.type = sf::Event::KeyPressed;
    event.key.code = sf::Keyboard::Space;
    EXPECT_FALSE(gui.handleEvent(event));
}

// Needs a display for the OpenGL context.
TEST(Gui, PlacesItsWidgetsInItsOwnViewAndViewport)
{
    sf::RenderTexture target;
    ASSERT_TRUE(target.create(8, 8));
    tgui::Gui gui;
    gui.setTarget(target);
    auto widget = std::make_shared<sf::RectangleShape>(sf::Vector2f(1.f, 1.f));
    widget->setFillColor(sf::Color::Red);
    widget->setPosition(1.f, 1.f);
    gui.add(widget);

    // Widget coordinates 0..2 shown twice as large on the top-right quarter (pixels 4..8, 0..4).
    gui.setAbsoluteView(sf::FloatRect(0.f, 0.f, 2.f, 2.f));
    gui.setRelativeViewport(sf::FloatRect(0.5f, 0.f, 0.5f, 0.5f));
    const sf::View stateView(sf::FloatRect(100.f, 100.f, 8.f, 8.f));
    target.setView(stateView);

    struct Probe
    {
        unsigned x, y;
        sf::Color colour;
    };
    for (const Probe& probe : {Probe{6, 2, sf::Color::Red}, Probe{7, 3, sf::Color::Red},
                               Probe{5, 1, sf::Color::Black}, Probe{1, 1, sf::Color::Black}})
        EXPECT_EQ(pixelAfterDrawing(target, gui, probe.x, probe.y), probe.colour)
            << probe.x << ", " << probe.y;
    EXPECT_EQ(target.getView().getCenter(), stateView.getCenter());
}
