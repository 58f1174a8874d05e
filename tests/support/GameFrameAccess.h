#pragma once

#include "app/Game.h"
#include "input/InputManager.h"
#include "physics/DebugDraw.h"
#include "screens/GameState.h"

#include <SFML/Window/Event.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

namespace fyr_gd
{

/// Drives a Game one event and one update at a time, with a state of the test's own as the current state,
/// as its main loop does, without opening the window through init().
class GameFrameAccess
{
public:
    /// Makes state the game's current state (entered in the next update), stored under name.
    static void prepare(Game& game, std::shared_ptr<GameState> state, const std::string& name = "Recorder")
    {
        game.m_inputManager = &InputManager::getInstance();
        game.m_debugDraw = &DebugDraw::getInstance();
        game.m_gameStateManager.addState(name, std::move(state));
        game.m_gameStateManager.setState(name);
    }
    /// The manager the game's states must be built with.
    static GameStateManager& manager(Game& game) { return game.m_gameStateManager; }
    static bool handleEvent(Game& game, const sf::Event& event) { return game.handleEvent(event); }
    static void update(Game& game) { game.update(); }
    static uint32_t fps(const Game& game) { return game.m_fpsCounter.getFps(); }
    static bool isIdle(const Game& game) { return game.isIdle(); }
    static void applySettings(Game& game) { game.applySettings(); }
    static bool isFullScreen(const Game& game) { return game.m_window.isFullScreen(); }
    static const SoundVolume& soundVolume(const Game& game) { return game.m_soundKeys.getVolume(); }
    /// The latest notice shown, whether or not it is still due.
    static const std::string& notice(const Game& game) { return game.m_notice.getText(); }
};

} // namespace fyr_gd
