#include "core/InputManager.h"

namespace fyr_gd
{

InputManager& InputManager::getInstance()
{
    static InputManager instance;
    return instance;
}

void InputManager::bind(const std::string& action, sf::Keyboard::Key key, int playerIdx)
{
    m_actionBinding[playerIdx][action] = key;
}

void InputManager::process(const sf::Event& event)
{
    if (event.type != sf::Event::KeyPressed && event.type != sf::Event::KeyReleased)
        return;
    const int code = event.key.code;
    if (code < 0 || code >= sf::Keyboard::KeyCount)
        return;
    m_eventFrameKeys[code] = event.type == sf::Event::KeyPressed;
}

void InputManager::update()
{
    m_lastFrameKeys = m_thisFrameKeys;
    m_thisFrameKeys = m_eventFrameKeys;
}

int InputManager::keyOf(const std::string& action, int playerIdx) const
{
    const auto& bindings = m_actionBinding[playerIdx];
    const auto it = bindings.find(action);
    // An unbound action reads key code 0 (A), as a default-constructed binding would.
    return it == bindings.end() ? 0 : it->second;
}

bool InputManager::isKeyDown(const std::string& action, int playerIdx) const
{
    return m_thisFrameKeys[keyOf(action, playerIdx)];
}

bool InputManager::isKeyPressed(const std::string& action, int playerIdx) const
{
    const int key = keyOf(action, playerIdx);
    return m_thisFrameKeys[key] && !m_lastFrameKeys[key];
}

bool InputManager::isKeyReleased(const std::string& action, int playerIdx) const
{
    const int key = keyOf(action, playerIdx);
    return !m_thisFrameKeys[key] && m_lastFrameKeys[key];
}

} // namespace fyr_gd
