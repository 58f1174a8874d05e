/*
 * Drives the input manager singleton as the keyboard would. bindMovementKeys maps the gameplay
 * actions to keys first, and frameWithKeys then sends a press or release for each movement key
 * before ending the frame.
 */
#include "support/MovementKeys.h"

#include "input/InputManager.h"

#include <SFML/Window/Event.hpp>

namespace quagmoor_test
{

using Key = sf::Keyboard::Key;

void bindMovementKeys()
{
    fyr_gd::InputManager& input = fyr_gd::InputManager::getInstance();
    input.bind("up", Key::W);
    input.bind("left", Key::A);
    input.bind("down", Key::S);
    input.bind("right", Key::D);
    input.bind("space", Key::Space);
    input.bind("reload", Key::F5);
}

void frameWithKeys(const std::set<Key>& held)
{
    fyr_gd::InputManager& input = fyr_gd::InputManager::getInstance();
    // F5 is not in this list, so the reload action is never pressed here; every listed key gets an
    // event, so a key missing from held is released.
    for (Key key : {Key::W, Key::A, Key::S, Key::D, Key::Space})
    {
        sf::Event event;
        event.type = held.count(key) != 0 ? sf::Event::KeyPressed : sf::Event::KeyReleased;
        event.key.code = key;
        input.process(event);
    }
    // The update runs after all events, so the whole set lands in one frame.
    input.update();
}

} // namespace quagmoor_test
