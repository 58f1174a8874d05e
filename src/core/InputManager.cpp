/*
 * Keeps three snapshots of the keyboard. Events write the pending one, and update() shifts pending
 * into this frame and this frame into last frame, so pressed and released come from comparing this
 * frame with last frame. Actions map to key codes per player through the binding tables. Every
 * query goes through keyOf and isSet, which turn a bad player index or key code into not-down. The
 * single instance is a function-local static, built on the first call.
 */
#include "core/InputManager.h"

namespace fyr_gd
{

InputManager& InputManager::getInstance()
{
    static InputManager instance;
    return instance;
}

namespace
{
bool hasBindingTable(int playerIdx)
{
    return playerIdx >= 0 && playerIdx < PLAYER_COUNT;
}
} // namespace

void InputManager::bind(const std::string& action, sf::Keyboard::Key key, int playerIdx)
{
    if (hasBindingTable(playerIdx))
        m_actionBinding[playerIdx][action] = key;
}

void InputManager::process(const sf::Event& event)
{
    if (event.type == sf::Event::LostFocus)
    {
        // The window gets no release for a key let go while another window has the focus.
        m_eventFrameKeys.fill(false);
        return;
    }
    if (event.type != sf::Event::KeyPressed && event.type != sf::Event::KeyReleased)
        return;
    const int code = event.key.code;
    if (code < 0 || code >= sf::Keyboard::KeyCount)
        return;
    // A press and a release within one frame leave false, so such a key is never seen down.
    m_eventFrameKeys[code] = event.type == sf::Event::KeyPressed;
}

void InputManager::releaseAll()
{
    m_lastFrameKeys.fill(false);
    m_thisFrameKeys.fill(false);
    m_eventFrameKeys.fill(false);
}

void InputManager::update()
{
    // Shifting last before this keeps one frame of history; in the other order both would equal
    // the pending states and no press would show.
    m_lastFrameKeys = m_thisFrameKeys;
    m_thisFrameKeys = m_eventFrameKeys;
}

std::vector<sf::Keyboard::Key> InputManager::getKeysDown() const
{
    std::vector<sf::Keyboard::Key> keys;
    for (int key = 0; key < sf::Keyboard::KeyCount; ++key)
        if (m_thisFrameKeys[key])
            keys.push_back(static_cast<sf::Keyboard::Key>(key));
    return keys;
}

int InputManager::keyOf(const std::string& action, int playerIdx) const
{
    // The player index can come from the map ("InputPlayerIdx"), so it is checked, not trusted.
    if (!hasBindingTable(playerIdx))
        return NO_KEY;
    const auto& bindings = m_actionBinding[playerIdx];
    const auto it = bindings.find(action);
    // An unbound action reads key code 0 (A), as a default-constructed binding would.
    return it == bindings.end() ? 0 : it->second;
}

bool InputManager::isSet(const KeyStates& states, int key)
{
    return key >= 0 && key < sf::Keyboard::KeyCount && states[key];
}

bool InputManager::isKeyDown(const std::string& action, int playerIdx) const
{
    return isSet(m_thisFrameKeys, keyOf(action, playerIdx));
}

bool InputManager::isKeyPressed(const std::string& action, int playerIdx) const
{
    const int key = keyOf(action, playerIdx);
    return isSet(m_thisFrameKeys, key) && !isSet(m_lastFrameKeys, key);
}

bool InputManager::isKeyReleased(const std::string& action, int playerIdx) const
{
    const int key = keyOf(action, playerIdx);
    return !isSet(m_thisFrameKeys, key) && isSet(m_lastFrameKeys, key);
}

} // namespace fyr_gd
