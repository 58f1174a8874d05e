/*
 * Tests MenuList: a list of items, some greyed, laid out in an 800 x 600 view, whose selection
 * wraps when moved, whose visible window scrolls to follow the selection, which finds the line
 * under a pointer, and whose steer reads the frame's input and returns the chosen index or
 * nothing. The helpers drive the InputManager and Pointer singletons as one frame of the game's
 * loop: events are processed, then both update, then steer reads the result. Those singletons keep
 * their state across the tests.
 */
#include "screens/MenuList.h"
#include "input/Controls.h"
#include "input/InputManager.h"
#include "input/NoJoystickState.h"
#include "input/Pointer.h"

#include <SFML/Graphics/RenderTexture.hpp>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

using fyr_gd::InputManager;
using fyr_gd::MenuList;
using fyr_gd::Pointer;

namespace
{
const sf::View PICTURE(sf::FloatRect(0.f, 0.f, 800.f, 600.f));

// The default 99 lies beyond every count used here, so no item is greyed.
MenuList listOf(std::size_t count, std::size_t greyed = 99)
{
    MenuList list;
    std::vector<MenuList::Item> items;
    for (std::size_t i = 0; i < count; ++i)
        items.push_back({"item " + std::to_string(i), i != greyed});
    list.setItems(items);
    // Lines 50 pixels apart, the first one's middle at y = 200.
    list.layOut(PICTURE, 200.f, 50.f, 30);
    return list;
}

sf::Event keyEvent(sf::Keyboard::Key key, bool pressed)
{
    sf::Event event{};
    event.type = pressed ? sf::Event::KeyPressed : sf::Event::KeyReleased;
    event.key.code = key;
    return event;
}

sf::Event mouseEvent(sf::Event::EventType type, int x, int y)
{
    sf::Event event{};
    event.type = type;
    if (type == sf::Event::MouseMoved)
        event.mouseMove = {x, y};
    else
        event.mouseButton = {sf::Mouse::Left, x, y};
    return event;
}

/// One frame of the game's loop in which key is pressed: the events, then the input's new frame.
void pressKey(sf::Keyboard::Key key)
{
    // The release is processed after the frame's updates, so the next pressKey starts from a
    // released key.
    InputManager& input = InputManager::getInstance();
    input.process(keyEvent(key, true));
    input.update();
    Pointer::getInstance().update();
    input.process(keyEvent(key, false));
}

// Mouse events go to the Pointer alone; both singletons then update as in the game's frame.
void frameWithMouse(const sf::Event& event)
{
    Pointer::getInstance().process(event);
    InputManager::getInstance().update();
    Pointer::getInstance().update();
}
} // namespace

TEST(MenuList, MovingWrapsAtBothEndsAndScrollingKeepsTheSelectionInView)
{
    MenuList list = listOf(5);
    list.setVisibleLines(3);
    const struct
    {
        bool down;
        std::size_t selected;
        std::size_t first;
    } steps[] = {{false, 4, 2}, {false, 3, 2}, {false, 2, 2}, {false, 1, 1}, {false, 0, 0},
                 {true, 1, 0},  {true, 2, 0},  {true, 3, 1},  {true, 4, 2},  {true, 0, 0}};
    for (const auto& step : steps)
    {
        step.down ? list.moveDown() : list.moveUp();
        EXPECT_EQ(list.getSelected(), step.selected);
        EXPECT_EQ(list.getFirstVisible(), step.first);
    }
}

TEST(MenuList, ThePointerFindsTheLineItIsOverAmongThoseShown)
{
    MenuList list = listOf(5);
    EXPECT_EQ(list.itemAt({400.f, 200.f}), std::optional<std::size_t>(0));
    EXPECT_EQ(list.itemAt({300.f, 262.f}), std::optional<std::size_t>(1));
    EXPECT_EQ(list.itemAt({400.f, 174.f}), std::nullopt) << "above the first line";
    EXPECT_EQ(list.itemAt({400.f, 430.f}), std::nullopt) << "below the last line";
    list.setVisibleLines(2);
    // With two lines shown, selecting 3 scrolls the first visible to 2, so the slot at y 200 holds
    // item 2.
    list.select(3);
    EXPECT_EQ(list.itemAt({400.f, 200.f}), std::optional<std::size_t>(2)) << "scrolled by two";
    EXPECT_EQ(list.itemAt({400.f, 300.f}), std::nullopt) << "beyond the lines shown";
}

TEST(MenuList, KeysPadsAndThePointerSteerAndChooseButAGreyedItemIsNeverChosen)
{
    fyr_gd::bindControls(InputManager::getInstance());
    sf::RenderTexture target;
    ASSERT_TRUE(target.create(800, 600));
    // Four items, item 2 greyed; the selection starts at 0.
    MenuList list = listOf(4, 2);

    pressKey(sf::Keyboard::S);
    EXPECT_EQ(list.steer(target, PICTURE), std::nullopt);
    EXPECT_EQ(list.getSelected(), 1u) << "S moves down as W moves up";
    pressKey(sf::Keyboard::Down);
    EXPECT_EQ(list.steer(target, PICTURE), std::nullopt);
    EXPECT_EQ(list.getSelected(), 2u);
    pressKey(sf::Keyboard::Enter);
    EXPECT_EQ(list.steer(target, PICTURE), std::nullopt) << "the greyed item";
    pressKey(sf::Keyboard::Up);
    list.steer(target, PICTURE);
    pressKey(sf::Keyboard::Space);
    // Up moved back to 1, and Space chooses it.
    EXPECT_EQ(list.steer(target, PICTURE), std::optional<std::size_t>(1));

    // A window that opens under a resting pointer is told where it is: that is no move of the player's.
    frameWithMouse(mouseEvent(sf::Event::MouseMoved, 400, 250));
    EXPECT_EQ(list.steer(target, PICTURE), std::nullopt);
    EXPECT_EQ(list.getSelected(), 1u) << "the pointer's first report selects nothing";
    frameWithMouse(mouseEvent(sf::Event::MouseMoved, 400, 350));
    EXPECT_EQ(list.steer(target, PICTURE), std::nullopt);
    // y 350 is three lines below 200, item 3.
    EXPECT_EQ(list.getSelected(), 3u) << "the pointer selects what it is moved over";
    frameWithMouse(mouseEvent(sf::Event::MouseButtonPressed, 400, 205));
    EXPECT_EQ(list.steer(target, PICTURE), std::optional<std::size_t>(0)) << "a click chooses";
    frameWithMouse(mouseEvent(sf::Event::MouseButtonPressed, 400, 300));
    EXPECT_EQ(list.steer(target, PICTURE), std::nullopt) << "a click on the greyed item";
    frameWithMouse(mouseEvent(sf::Event::MouseButtonPressed, 400, 20));
    EXPECT_EQ(list.steer(target, PICTURE), std::nullopt) << "a click beside the list";
    // The click on greyed item 2 still selected it, and the click beside the list left that
    // unchanged.
    EXPECT_EQ(list.getSelected(), 2u);

    // The pad: the d-pad moves, A chooses.
    InputManager& input = InputManager::getInstance();
    // Replaces the joystick state the input manager uses with a NoJoystickState before the pad
    // events are processed.
    input.setJoystickState(std::make_unique<fyr_gd::NoJoystickState>());
    sf::Event pov{};
    pov.type = sf::Event::JoystickMoved;
    pov.joystickMove = {0, sf::Joystick::PovY, 100.f * fyr_gd::SFML_POV_UP};
    input.process(pov);
    input.update();
    EXPECT_EQ(list.steer(target, PICTURE), std::nullopt);
    EXPECT_EQ(list.getSelected(), 1u) << "the d-pad's up";
    // The hat goes back to rest, so the next update does not move again, and button 0 is pressed
    // in the same frame.
    pov.joystickMove.position = 0.f;
    input.process(pov);
    sf::Event button{};
    button.type = sf::Event::JoystickButtonPressed;
    button.joystickButton = {0, 0};
    input.process(button);
    input.update();
    EXPECT_EQ(list.steer(target, PICTURE), std::optional<std::size_t>(1)) << "the pad's A";

    // The picture fills the right half of a wider window: the pointer's pixels are mapped through it.
    sf::View letterboxed = PICTURE;
    letterboxed.setViewport(sf::FloatRect(0.5f, 0.f, 0.5f, 1.f));
    frameWithMouse(mouseEvent(sf::Event::MouseButtonPressed, 600, 250));
    EXPECT_EQ(list.steer(target, letterboxed), std::optional<std::size_t>(1));
}
