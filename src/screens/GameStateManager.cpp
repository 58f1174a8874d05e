/*
 * Keeps the states in a map by name, plus pointers to the current state and the requested one.
 * setState only records the request. update carries it out, calling exit on the old state before
 * init on the new one, and then updates the new state in the same call. The other methods forward
 * to the current state and do nothing without one.
 */
#include "screens/GameStateManager.h"

#include <utility>

namespace fyr_gd
{

void GameStateManager::addState(const std::string& name, std::shared_ptr<GameState> state)
{
    m_states[name] = std::move(state);
}

void GameStateManager::setState(const std::string& name)
{
    const auto it = m_states.find(name);
    m_futureState = it == m_states.end() ? nullptr : it->second.get();
}

void GameStateManager::update(float deltaTime)
{
    if (m_futureState != nullptr)
    {
        // A request for the state that is already current is dropped here, without exit or init.
        if (m_futureState != m_currentState)
        {
            if (m_currentState != nullptr)
                m_currentState->exit();
            m_currentState = m_futureState;
            m_currentState->init();
        }
        m_futureState = nullptr;
    }
    if (m_currentState != nullptr)
        m_currentState->update(deltaTime);
}

void GameStateManager::draw()
{
    if (m_currentState != nullptr)
        m_currentState->draw();
}

void GameStateManager::focusLost()
{
    if (m_currentState != nullptr)
        m_currentState->focusLost();
}

bool GameStateManager::isPaused() const
{
    return m_currentState != nullptr && m_currentState->isPaused();
}

bool GameStateManager::isPlaying() const
{
    return m_currentState != nullptr && m_currentState->isPlaying();
}

void GameStateManager::shutdown()
{
    if (m_currentState != nullptr)
        m_currentState->exit();
}

} // namespace fyr_gd
