/*
 * Drives a fresh InputManager through a table of frames. In each frame the listed key events are
 * processed, update runs once, and each listed action's down, pressed and released answers are
 * compared. The cases cover press and release timing within and across frames, one key serving two
 * actions, unbound actions, and out-of-range codes. Further tests cover answers before any update,
 * non-key events, rebinding and the singleton.
 */
#include "input/InputManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using fyr_gd::InputManager;

namespace
{

struct KeyEvent
{
    sf::Event::EventType type;
    // An int rather than a key enum, so the table can also hold Unknown (-1) and KeyCount, which
    // keyEvent casts back.
    int code;
};

/// What one action must answer in a frame, after that frame's events and update.
struct Expect
{
    std::string action;
    bool down;
    bool pressed;
    bool released;
};

struct Frame
{
    std::vector<KeyEvent> events;
    std::vector<Expect> expects;
};

struct Case
{
    std::string name;
    std::vector<Frame> frames;
};

// Short names keep the case table readable.
constexpr auto PRESS = sf::Event::KeyPressed;
constexpr auto RELEASE = sf::Event::KeyReleased;

sf::Event keyEvent(sf::Event::EventType type, int code)
{
    sf::Event event{};
    event.type = type;
    event.key.code = static_cast<sf::Keyboard::Key>(code);
    return event;
}

/// The bindings the game makes (bindControls).
void bindGameActions(InputManager& input)
{
    // Space serves both Select and space, and A is key code 0, which the unbound-action case
    // relies on.
    input.bind("Exit", sf::Keyboard::Escape, 0);
    input.bind("Select", sf::Keyboard::Space, 0);
    input.bind("Replay", sf::Keyboard::R, 0);
    input.bind("up", sf::Keyboard::W, 0);
    input.bind("left", sf::Keyboard::A, 0);
    input.bind("down", sf::Keyboard::S, 0);
    input.bind("right", sf::Keyboard::D, 0);
    input.bind("space", sf::Keyboard::Space, 0);
    input.bind("debugdraw", sf::Keyboard::F1, 0);
    // Not a game action: the last key code, next to where a write at code -1 or 101 would land.
    input.bind("pause", sf::Keyboard::Pause, 0);
}

// In each frame, the first braces list the events and the second the expectations. For example, W
// pressed in frame 1 reads as pressed only in frame 1, down through frame 3, and released only in
// frame 4.
const std::vector<Case> CASES = {
    {"a held key is pressed in exactly one frame, down until its release is processed",
     {
         {{{PRESS, sf::Keyboard::W}}, {{"up", true, true, false}}},
         {{}, {{"up", true, false, false}}},
         {{}, {{"up", true, false, false}}},
         {{{RELEASE, sf::Keyboard::W}}, {{"up", false, false, true}}},
         {{}, {{"up", false, false, false}}},
     }},
    {"a press and release within one frame is never seen",
     {
         {{{PRESS, sf::Keyboard::W}, {RELEASE, sf::Keyboard::W}}, {{"up", false, false, false}}},
         {{}, {{"up", false, false, false}}},
     }},
    {"a release and new press within one frame keep the key down without a new press",
     {
         {{{PRESS, sf::Keyboard::D}}, {{"right", true, true, false}}},
         {{{RELEASE, sf::Keyboard::D}, {PRESS, sf::Keyboard::D}}, {{"right", true, false, false}}},
     }},
    {"Space makes Select and space pressed in the same frame",
     {
         {{{PRESS, sf::Keyboard::Space}}, {{"Select", true, true, false}, {"space", true, true, false}}},
         {{{RELEASE, sf::Keyboard::Space}}, {{"Select", false, false, true}, {"space", false, false, true}}},
     }},
    {"each bound key answers only for its own actions",
     {
         {{{PRESS, sf::Keyboard::F1}, {PRESS, sf::Keyboard::Escape}},
          {{"debugdraw", true, true, false},
           {"Exit", true, true, false},
           {"Replay", false, false, false},
           {"down", false, false, false}}},
         {{{RELEASE, sf::Keyboard::F1}}, {{"debugdraw", false, false, true}, {"Exit", true, false, false}}},
     }},
    {"an unbound action answers for key code 0 (A)",
     {
         {{}, {{"jump", false, false, false}}},
         {{{PRESS, sf::Keyboard::A}}, {{"jump", true, true, false}, {"left", true, true, false}}},
         {{{RELEASE, sf::Keyboard::A}}, {{"jump", false, false, true}}},
     }},
    {"a key event with code -1 (unknown key) changes nothing",
     {
         {{{PRESS, sf::Keyboard::Unknown}},
          {{"jump", false, false, false}, {"left", false, false, false}, {"pause", false, false, false}}},
         {{{PRESS, sf::Keyboard::S}}, {{"down", true, true, false}, {"pause", false, false, false}}},
         {{{RELEASE, sf::Keyboard::Unknown}}, {{"down", true, false, false}, {"pause", false, false, false}}},
     }},
    {"a key code past the last key changes nothing",
     {
         {{{PRESS, sf::Keyboard::KeyCount}}, {{"left", false, false, false}, {"pause", false, false, false}}},
         {{}, {{"left", false, false, false}, {"pause", false, false, false}}},
     }},
};

} // namespace

TEST(InputManager, FollowsTheFrameTableOfEachCase)
{
    for (const Case& c : CASES)
    {
        SCOPED_TRACE(c.name);
        // A fresh instance per case, unlike the shared singleton, so no held key leaks into the
        // next case.
        InputManager input;
        bindGameActions(input);
        int frameNumber = 0;
        for (const Frame& frame : c.frames)
        {
            ++frameNumber;
            for (const KeyEvent& e : frame.events)
                input.process(keyEvent(e.type, e.code));
            // Exactly one update per frame, even with no events, because pressed and released last
            // only until the next update.
            input.update();
            for (const Expect& expect : frame.expects)
            {
                SCOPED_TRACE("frame " + std::to_string(frameNumber) + ", action \"" + expect.action + "\"");
                EXPECT_EQ(input.isKeyDown(expect.action), expect.down);
                EXPECT_EQ(input.isKeyPressed(expect.action), expect.pressed);
                EXPECT_EQ(input.isKeyReleased(expect.action), expect.released);
            }
        }
    }
}

TEST(InputManager, AnswersFalseBeforeTheFirstUpdate)
{
    InputManager input;
    bindGameActions(input);
    input.process(keyEvent(PRESS, sf::Keyboard::W));
    input.process(keyEvent(PRESS, sf::Keyboard::A));
    // The presses were processed but no update has run; answers come from the state update builds,
    // so everything is still false.
    for (const char* action : {"up", "left", "unbound"})
    {
        EXPECT_FALSE(input.isKeyDown(action)) << action;
        EXPECT_FALSE(input.isKeyPressed(action)) << action;
        EXPECT_FALSE(input.isKeyReleased(action)) << action;
    }
}

TEST(InputManager, IgnoresEventsOtherThanKeyPressAndRelease)
{
    InputManager input;
    bindGameActions(input);
    sf::Event text{};
    text.type = sf::Event::TextEntered;
    text.text.unicode = 'w';
    sf::Event mouse{};
    mouse.type = sf::Event::MouseButtonPressed;
    input.process(text);
    input.process(mouse);
    input.update();
    EXPECT_FALSE(input.isKeyDown("up"));
    EXPECT_FALSE(input.isKeyDown("left"));
}

TEST(InputManager, ASecondBindingOfAnActionReplacesTheFirst)
{
    InputManager input;
    input.bind("up", sf::Keyboard::W);
    // The second binding replaces the first, so W no longer reaches "up".
    input.bind("up", sf::Keyboard::Up);
    input.process(keyEvent(PRESS, sf::Keyboard::W));
    input.update();
    EXPECT_FALSE(input.isKeyDown("up"));
    input.process(keyEvent(PRESS, sf::Keyboard::Up));
    input.update();
    EXPECT_TRUE(input.isKeyPressed("up"));
}

TEST(InputManager, GetInstanceReturnsTheSameInstance)
{
    // Every call yields one object, which is why tests using the singleton share its state.
    EXPECT_EQ(&InputManager::getInstance(), &InputManager::getInstance());
}
