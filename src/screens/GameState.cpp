/*
 * Default state hooks: init, exit and focusLost do nothing, and isPaused and isPlaying answer
 * false unless a state overrides them.
 */
#include "screens/GameState.h"

namespace fyr_gd
{

GameState::GameState(GameStateManager* gameStateManager, Game* game)
    : m_gameStateManager(gameStateManager), m_game(game)
{
}

GameState::~GameState() = default;

void GameState::init() {}

void GameState::exit() {}

void GameState::focusLost() {}

bool GameState::isPaused() const
{
    return false;
}

bool GameState::isPlaying() const
{
    return false;
}

} // namespace fyr_gd
