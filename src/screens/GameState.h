#pragma once

namespace fyr_gd
{

class Game;
class GameStateManager;

/// One screen of the game. A state is built once and entered and left many times: init() must be able to
/// run again after exit(). Constructors run before the window exists and must not use it.
class GameState
{
public:
    GameState(GameStateManager* gameStateManager, Game* game);
    virtual ~GameState();

    /// Called each time the state becomes current, before its first update in that frame.
    virtual void init();
    /// Called each time the state stops being current, and when the window is closed while it is current.
    virtual void exit();
    /// Called once per frame while current; deltaTime is in seconds.
    virtual void update(float deltaTime) = 0;
    /// Called once per frame while current, after update.
    virtual void draw() = 0;
    /// Called when the window loses the focus while the state is current. Does nothing by default.
    virtual void focusLost();
    /// The state is paused: the main loop may then idle. False by default.
    virtual bool isPaused() const;
    /// The state plays a game that moves on its own: the main loop never idles then, not even while another
    /// window has the focus. False by default.
    virtual bool isPlaying() const;

protected:
    /// The manager that owns this state; request switches through it.
    GameStateManager* m_gameStateManager;
    /// The application, for its window and GUI.
    Game* m_game;
};

} // namespace fyr_gd
