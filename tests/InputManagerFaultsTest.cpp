/*
 * Checks that InputManager answers false, rather than reading or writing outside its tables, for
 * player indexes other than 0 and for an action bound to the Unknown key. holdKey presses a key
 * through the singleton and runs one update, so the key reads as down.
 */
#include "input/InputManager.h"

#include <SFML/Window/Event.hpp>
#include <gtest/gtest.h>

using fyr_gd::InputManager;

namespace
{
void holdKey(sf::Keyboard::Key key)
{
    sf::Event event;
    event.type = sf::Event::KeyPressed;
    event.key = {};
    event.key.code = key;
    InputManager::getInstance().process(event);
    InputManager::getInstance().update();
}
} // namespace

TEST(InputManagerFaults, PlayerIndexesWithoutABindingTableHaveNoKeys)
{
    // A map's "InputPlayerIdx" may name any player; the game binds only player 0.
    InputManager& input = InputManager::getInstance();
    input.bind("up", sf::Keyboard::W, 0);
    input.bind("up", sf::Keyboard::W, 7);
    input.bind("up", sf::Keyboard::W, -1);
    holdKey(sf::Keyboard::W);
    EXPECT_TRUE(input.isKeyDown("up", 0));
    // Indexes 7 and -1 had bindings attempted above, and 1 << 30 lies far out of range; all must
    // answer false for every query.
    for (int playerIdx : {1, 7, -1, 1 << 30})
    {
        EXPECT_FALSE(input.isKeyDown("up", playerIdx)) << playerIdx;
        EXPECT_FALSE(input.isKeyPressed("up", playerIdx)) << playerIdx;
        EXPECT_FALSE(input.isKeyReleased("up", playerIdx)) << playerIdx;
    }
}

TEST(InputManagerFaults, AnActionBoundToTheUnknownKeyIsNeverDown)
{
    InputManager& input = InputManager::getInstance();
    // Unknown is key code -1, so its lookup must not land on any real key's state.
    input.bind("odd", sf::Keyboard::Unknown, 0);
    holdKey(sf::Keyboard::W);
    EXPECT_FALSE(input.isKeyDown("odd", 0));
    EXPECT_FALSE(input.isKeyPressed("odd", 0));
}
