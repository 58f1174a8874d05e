// Keys let go while another window has the focus do not stay held.

#include "input/InputManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace fyr_gd;

namespace
{

// Zeroes the key fields of the otherwise uninitialised event before setting the code, then feeds
// it to the shared singleton. Focus events keep the default Unknown code.
void send(sf::Event::EventType type, sf::Keyboard::Key key = sf::Keyboard::Unknown)
{
    sf::Event event;
    event.type = type;
    event.key = {};
    event.key.code = key;
    InputManager::getInstance().process(event);
}

struct Seen
{
    bool down;
    bool pressed;
    bool released;
};

// Reads the three per-frame answers for one action, using the default player.
Seen seen(const std::string& action)
{
    const InputManager& input = InputManager::getInstance();
    return {input.isKeyDown(action), input.isKeyPressed(action), input.isKeyReleased(action)};
}

void expectSeen(const std::string& action, Seen expected, const std::string& when)
{
    const Seen now = seen(action);
    EXPECT_EQ(now.down, expected.down) << action << " down " << when;
    EXPECT_EQ(now.pressed, expected.pressed) << action << " pressed " << when;
    EXPECT_EQ(now.released, expected.released) << action << " released " << when;
}

} // namespace

TEST(InputFocus, LosingTheFocusReleasesEveryHeldKeyInTheNextFrame)
{
    // The singleton keeps bindings and key states between tests in one run, so each test binds the
    // actions it checks.
    InputManager& input = InputManager::getInstance();
    input.bind("right", sf::Keyboard::D);
    input.bind("space", sf::Keyboard::Space);
    input.bind("up", sf::Keyboard::W);
    send(sf::Event::KeyPressed, sf::Keyboard::D);
    send(sf::Event::KeyPressed, sf::Keyboard::Space);
    input.update();
    // The first update makes the presses read as pressed; the second leaves them only down.
    input.update();
    expectSeen("right", {true, false, false}, "while held");

    send(sf::Event::LostFocus);
    // A focus loss acts as a release of every held key, reported for one frame, while an action
    // never held reports nothing.
    input.update();
    expectSeen("right", {false, false, true}, "in the frame the focus was lost");
    expectSeen("space", {false, false, true}, "in the frame the focus was lost");
    expectSeen("up", {false, false, false}, "in the frame the focus was lost (never held)");

    input.update();
    expectSeen("right", {false, false, false}, "a frame later");
}

TEST(InputFocus, AfterTheFocusReturnsAKeyIsDownOnlyOnceItsPressArrives)
{
    InputManager& input = InputManager::getInstance();
    input.bind("right", sf::Keyboard::D);
    send(sf::Event::KeyPressed, sf::Keyboard::D);
    input.update();
    send(sf::Event::LostFocus);
    input.update();
    // The release happened in the other window; the game only sees the focus come back.
    send(sf::Event::GainedFocus);
    // Regaining the focus alone must not bring back the key that was held before, over several
    // frames.
    for (int frame = 0; frame < 3; ++frame)
    {
        input.update();
        expectSeen("right", {false, false, false},
                   "after the focus returned, frame " + std::to_string(frame));
    }

    send(sf::Event::KeyPressed, sf::Keyboard::D);
    input.update();
    expectSeen("right", {true, true, false}, "after a real press");
}

TEST(InputFocus, PressAndFocusLossInOneFrameAreNeverSeen)
{
    InputManager& input = InputManager::getInstance();
    input.bind("right", sf::Keyboard::D);
    input.update();
    send(sf::Event::KeyPressed, sf::Keyboard::D);
    send(sf::Event::LostFocus);
    // A press and a focus loss within one poll cancel out, like a press and release in one frame.
    input.update();
    expectSeen("right", {false, false, false}, "after a press and a focus loss in one poll");
}
