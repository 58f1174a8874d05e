#pragma once

#include "core/GameStateManager.h"
#include "core/Gui.h"
#include "core/Letterbox.h"
#include "core/SoundVolume.h"

#include <SFML/Graphics/Font.hpp>
#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/System/Clock.hpp>
#include <SFML/Window/Event.hpp>

#include <cstdint>
#include <filesystem>
#include <string>

namespace fyr_gd
{

class InputManager;
class DebugDraw;

/// The application: owns the window, the states and the GUI, and runs the main loop until the window is
/// closed. Build exactly one, as a local object of the program entry.
class Game
{
public:
    /// mapFile is the level every run plays; empty for the shipped one in the game's assets.
    Game(uint32_t width, uint32_t height, const std::string& title, std::filesystem::path mapFile = {});

    /// Runs start-up in the trace session "startup", then the main loop in "runtime" (its footer is written
    /// when the TraceProfiler is destroyed at process exit). Returns when the window has been closed.
    void run();

    /// The window states draw onto; open from the end of init() until the window is closed.
    sf::RenderWindow& getWindow() { return m_window; }
    /// The GUI layer, drawn above the state every frame.
    tgui::Gui& getGui() { return m_gui; }

private:
    friend class GameFrameAccess;

    /// Binds the input actions, registers the states, opens the window, binds the GUI and requests the
    /// first state (entered in the first update). Always returns true.
    bool init();
    /// Fetches the InputManager and binds the game's controls (bindControls).
    void setupInput();
    /// Handles one window event: Closed shuts the states down and closes the window (false: stop the
    /// loop); F11 switches full screen; a lost focus releases every key and, unless the window still has
    /// the focus, is told to the state; keys and pads reach the InputManager; every other event goes to
    /// the GUI.
    bool handleEvent(const sf::Event& event);
    /// One frame of logic: input, pending state switch, current state, debug-draw toggle, FPS title.
    void update();
    /// One frame of drawing: clear, letterbox, current state, debug shapes (when on), GUI, display.
    void draw();
    /// Switches between the window and full screen on the desktop's current mode. SFML has to recreate the
    /// window for that; the view and the title carry over, and key states are cleared because the releases
    /// of keys held now would reach only the old window.
    void toggleFullScreen();
    /// M (on release: one switch per stroke), - and + (on each press, so a held key keeps stepping; also the
    /// keypad's and "=", the unshifted + of many layouts) change the sound on every screen. False for every
    /// other event.
    bool handleSoundKey(const sf::Event& event);
    /// Shows text over every screen for NOTICE_SECONDS.
    void showNotice(const std::string& text);
    /// Draws the notice while it is due, with the current view.
    void drawNotice();
    /// The title shown every frame: m_title, " | FPS: " and the last FPS figure.
    std::string fpsTitle() const;

    uint32_t m_width;
    uint32_t m_height;
    std::string m_title;
    std::filesystem::path m_mapFile;
    sf::RenderWindow m_window;
    GameStateManager m_gameStateManager;
    InputManager* m_inputManager = nullptr;
    DebugDraw* m_debugDraw = nullptr;
    uint32_t m_frameCount = 0;
    uint32_t m_fps = 0;
    sf::Clock m_fpsClock;
    tgui::Gui m_gui;
    /// Fits the states' m_width x m_height picture into the window, whatever its size.
    Letterbox m_letterbox;
    bool m_fullScreen = false;
    SoundVolume m_soundVolume;
    /// The screens' font, for the notice; without it no notice is drawn.
    sf::Font m_noticeFont;
    bool m_hasNoticeFont = false;
    std::string m_notice;
    sf::Clock m_noticeClock;
};

} // namespace fyr_gd
