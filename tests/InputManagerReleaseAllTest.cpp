#include "input/InputManager.h"

#include <gtest/gtest.h>

using fyr_gd::InputManager;

namespace
{

sf::Event keyEvent(sf::Event::EventType type, sf::Keyboard::Key code)
{
    sf::Event event{};
    event.type = type;
    event.key.code = code;
    return event;
}

void expectState(const InputManager& input, const char* action, bool down, bool pressed, bool released)
{
    EXPECT_EQ(input.isKeyDown(action), down) << action;
    EXPECT_EQ(input.isKeyPressed(action), pressed) << action;
    EXPECT_EQ(input.isKeyReleased(action), released) << action;
}

} // namespace

// Held keys whose release events will never come (the window was recreated) must neither stick nor fire a
// release: "debugdraw" toggles on a release.
TEST(InputManager, ReleaseAllForgetsHeldKeysWithoutReportingReleases)
{
    InputManager input;
    input.bind("up", sf::Keyboard::W);
    input.bind("debugdraw", sf::Keyboard::F1);
    input.process(keyEvent(sf::Event::KeyPressed, sf::Keyboard::W));
    input.process(keyEvent(sf::Event::KeyPressed, sf::Keyboard::F1));
    input.update();
    input.update();
    expectState(input, "up", true, false, false);

    input.releaseAll();
    expectState(input, "up", false, false, false);
    for (int frame = 0; frame < 2; ++frame)
    {
        input.update();
        expectState(input, "up", false, false, false);
        expectState(input, "debugdraw", false, false, false);
    }

    // A key pressed again afterwards is a fresh press.
    input.process(keyEvent(sf::Event::KeyPressed, sf::Keyboard::W));
    input.update();
    expectState(input, "up", true, true, false);
}
