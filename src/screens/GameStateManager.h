#pragma once

#include "screens/GameState.h"

#include <memory>
#include <string>
#include <unordered_map>

namespace fyr_gd
{

/// Owns the states by name and switches between them. A switch requested with setState() is carried out at
/// the start of the next update(), so a state is never left in the middle of its own update or draw.
class GameStateManager
{
public:
    /// Stores state under name, releasing any state stored under that name before.
    void addState(const std::string& name, std::shared_ptr<GameState> state);
    /// Requests a switch for the next update(). Replaces an earlier pending request; an unknown name
    /// cancels it, and requesting the current state does nothing.
    void setState(const std::string& name);
    /// A switch to another state was requested and is not yet carried out.
    bool isSwitchPending() const { return m_futureState != nullptr && m_futureState != m_currentState; }
    /// The next update enters state.
    bool isEntering(const GameState& state) const { return isSwitchPending() && m_futureState == &state; }
    /// Carries out a pending switch (old exit, new init), then updates the current state.
    void update(float deltaTime);
    /// Draws the current state, if any.
    void draw();
    /// Tells the current state, if any, that the window lost the focus.
    void focusLost();
    /// The current state is paused; false without one.
    bool isPaused() const;
    /// The current state plays a game that moves on its own; false without one.
    bool isPlaying() const;
    /// Calls exit on the current state, if any; the state stays current but is not updated again.
    void shutdown();

private:
    std::unordered_map<std::string, std::shared_ptr<GameState>> m_states;
    GameState* m_currentState = nullptr;
    GameState* m_futureState = nullptr;
};

} // namespace fyr_gd
