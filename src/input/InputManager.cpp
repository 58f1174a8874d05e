/*
 * Turns SFML events into per-frame action states for PLAYER_COUNT players. process records key
 * events into m_eventFrameKeys and pad events into m_pads. update, once a frame, moves this
 * frame's snapshot to last frame, copies in the event keys and works out which pad-bound actions
 * are down, so isKeyDown, isKeyPressed and isKeyReleased compare two fixed snapshots. An action
 * has one main key plus extra keys, and lists of buttons and axes matched against every connected
 * pad.
 */
#include "input/InputManager.h"

#include "input/SfmlJoystickState.h"

namespace fyr_gd
{

InputManager& InputManager::getInstance()
{
    static InputManager instance;
    return instance;
}

namespace
{
// Guards each per-player table: for a playerIdx outside 0 .. PLAYER_COUNT-1, binding calls do
// nothing.
bool hasBindingTable(int playerIdx)
{
    return playerIdx >= 0 && playerIdx < PLAYER_COUNT;
}
} // namespace

// The real pads answer until setJoystickState swaps in another source.
InputManager::InputManager() : m_joystickState(std::make_unique<SfmlJoystickState>()) {}

bool InputManager::isPadEvent(const sf::Event& event)
{
    return event.type == sf::Event::JoystickConnected || event.type == sf::Event::JoystickDisconnected ||
           event.type == sf::Event::JoystickMoved || event.type == sf::Event::JoystickButtonPressed ||
           event.type == sf::Event::JoystickButtonReleased;
}

void InputManager::bindButton(const std::string& action, unsigned int button, int playerIdx)
{
    if (hasBindingTable(playerIdx))
        m_buttonBinding[playerIdx][action].push_back(button);
}

void InputManager::bindAxis(const std::string& action, sf::Joystick::Axis axis, float direction,
                            int playerIdx)
{
    if (hasBindingTable(playerIdx))
        m_axisBinding[playerIdx][action].push_back({axis, direction});
}

// Replaces the action's keys: the first becomes the main key that keyOf returns, the rest become
// extra keys. An empty list removes both, so keyOf then gives 0.
void InputManager::bindKeys(const std::string& action, const std::vector<sf::Keyboard::Key>& keys,
                            int playerIdx)
{
    if (!hasBindingTable(playerIdx))
        return;
    m_otherKeys[playerIdx].erase(action);
    if (keys.empty())
    {
        m_actionBinding[playerIdx].erase(action);
        return;
    }
    bind(action, keys.front(), playerIdx);
    for (auto key = keys.begin() + 1; key != keys.end(); ++key)
        m_otherKeys[playerIdx][action].push_back(*key);
}

void InputManager::bindButtons(const std::string& action, const std::vector<unsigned int>& buttons,
                               int playerIdx)
{
    // Replaces the whole list, whereas bindButton appends to it.
    if (hasBindingTable(playerIdx))
        m_buttonBinding[playerIdx][action] = buttons;
}

void InputManager::setBindings(const Bindings& bindings)
{
    m_bindings = bindings;
    bindings.applyTo(*this);
}

void InputManager::setJoystickState(std::unique_ptr<IJoystickState> joystickState)
{
    m_joystickState = std::move(joystickState);
    // Reading every pad at once gives the new source's state without waiting for connection
    // events.
    readAllPads();
}

InputManager::PadState InputManager::readPad(unsigned int id) const
{
    PadState pad;
    pad.connected = true;
    // Every axis and button is read, so a pad plugged in with a button held starts from that
    // state.
    for (int axis = 0; axis < sf::Joystick::AxisCount; ++axis)
        pad.axes[axis] = m_joystickState->axisPosition(id, static_cast<sf::Joystick::Axis>(axis));
    for (unsigned int button = 0; button < sf::Joystick::ButtonCount; ++button)
        pad.buttons[button] = m_joystickState->isButtonPressed(id, button);
    return pad;
}

void InputManager::readAllPads()
{
    for (unsigned int id = 0; id < sf::Joystick::Count; ++id)
        m_pads[id] = m_joystickState->isConnected(id) ? readPad(id) : PadState{};
    m_padsRead = true;
}

void InputManager::processPad(const sf::Event& event)
{
    // Every joystick event starts with the pad's number, whichever member of the union it is.
    const unsigned int id = event.joystickConnect.joystickId;
    // An id out of range is dropped before it can index m_pads.
    if (id >= sf::Joystick::Count)
        return;
    PadState& pad = m_pads[id];
    switch (event.type)
    {
    case sf::Event::JoystickConnected:
        pad = readPad(id);
        break;
    case sf::Event::JoystickDisconnected:
        pad = PadState{};
        break;
    case sf::Event::JoystickMoved:
        if (static_cast<int>(event.joystickMove.axis) >= 0 &&
            static_cast<int>(event.joystickMove.axis) < static_cast<int>(sf::Joystick::AxisCount))
            pad.axes[event.joystickMove.axis] = event.joystickMove.position;
        // A move or button event marks its pad connected, so a pad whose connection event was
        // missed still counts.
        pad.connected = true;
        break;
    default:
        // The remaining pad events are button presses and releases: a press sets the button, a
        // release clears it.
        if (event.joystickButton.button < sf::Joystick::ButtonCount)
            pad.buttons[event.joystickButton.button] = event.type == sf::Event::JoystickButtonPressed;
        pad.connected = true;
        break;
    }
}

void InputManager::bind(const std::string& action, sf::Keyboard::Key key, int playerIdx)
{
    if (hasBindingTable(playerIdx))
        m_actionBinding[playerIdx][action] = key;
}

void InputManager::process(const sf::Event& event)
{
    if (isPadEvent(event))
    {
        processPad(event);
        return;
    }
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
    // Only the latest event per key counts: a press and a release between two updates leave the
    // key up, and that press is never seen.
    m_eventFrameKeys[code] = event.type == sf::Event::KeyPressed;
}

void InputManager::releaseAll()
{
    // Clears all three snapshots so no key reads as pressed or released at the next update; a key
    // still held reads as up until a new press event arrives. The pad states are kept.
    m_lastFrameKeys.fill(false);
    m_thisFrameKeys.fill(false);
    m_eventFrameKeys.fill(false);
}

void InputManager::update()
{
    // Must run once per frame after that frame's events. Pad actions are worked out here rather
    // than per event, so pad presses are edge-detected over frames as keys are.
    if (!m_padsRead)
        readAllPads();
    m_lastFrameKeys = m_thisFrameKeys;
    m_thisFrameKeys = m_eventFrameKeys;
    m_lastFramePads = m_thisFramePads;
    for (int player = 0; player < PLAYER_COUNT; ++player)
    {
        std::unordered_set<std::string>& down = m_thisFramePads[player];
        down.clear();
        for (const auto& [action, buttons] : m_buttonBinding[player])
            if (isPadDown(action, player))
                down.insert(action);
        for (const auto& [action, axes] : m_axisBinding[player])
            if (isPadDown(action, player))
                down.insert(action);
    }
}

bool InputManager::isPadDown(const std::string& action, int playerIdx) const
{
    const auto buttons = m_buttonBinding[playerIdx].find(action);
    const auto axes = m_axisBinding[playerIdx].find(action);
    // A connected pad of any id counts, so each pad works each player's actions.
    for (const PadState& pad : m_pads)
    {
        if (!pad.connected)
            continue;
        if (buttons != m_buttonBinding[playerIdx].end())
            for (const unsigned int button : buttons->second)
                if (button < sf::Joystick::ButtonCount && pad.buttons[button])
                    return true;
        if (axes != m_axisBinding[playerIdx].end())
            for (const AxisDirection& binding : axes->second)
                if (pad.axes[binding.axis] * binding.direction > DEAD_ZONE)
                    return true;
    }
    return false;
}

bool InputManager::isDownIn(const KeyStates& keys, const PadActions& pads, const std::string& action,
                            int playerIdx) const
{
    // Tries the main key first, then the extra keys, then whether update found the action down on
    // a pad.
    if (isSet(keys, keyOf(action, playerIdx)))
        return true;
    if (!hasBindingTable(playerIdx))
        return false;
    const auto others = m_otherKeys[playerIdx].find(action);
    if (others != m_otherKeys[playerIdx].end())
        for (const int key : others->second)
            if (isSet(keys, key))
                return true;
    return pads[playerIdx].count(action) > 0;
}

std::vector<sf::Keyboard::Key> InputManager::getKeysDown() const
{
    // Keys down at the last update, in key-code order, whatever they are bound to.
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
    // Any code outside 0 .. KeyCount-1 reads as up instead of indexing past the array.
    return key >= 0 && key < sf::Keyboard::KeyCount && states[key];
}

bool InputManager::isKeyDown(const std::string& action, int playerIdx) const
{
    return isDownIn(m_thisFrameKeys, m_thisFramePads, action, playerIdx);
}

bool InputManager::isKeyPressed(const std::string& action, int playerIdx) const
{
    // Down this frame and not last: a key held across three updates is pressed only at the first.
    return isDownIn(m_thisFrameKeys, m_thisFramePads, action, playerIdx) &&
           !isDownIn(m_lastFrameKeys, m_lastFramePads, action, playerIdx);
}

bool InputManager::isKeyReleased(const std::string& action, int playerIdx) const
{
    // Up this frame but down last frame, so true for exactly one frame after the release.
    return !isDownIn(m_thisFrameKeys, m_thisFramePads, action, playerIdx) &&
           isDownIn(m_lastFrameKeys, m_lastFramePads, action, playerIdx);
}

} // namespace fyr_gd
