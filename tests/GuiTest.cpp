#include "core/Gui.h"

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
