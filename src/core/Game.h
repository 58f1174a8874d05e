#pragma once

#include "core/GameStateManager.h"
#include "core/Gui.h"
#include "core/Letterbox.h"
#include "core/RunRecorder.h"

#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/System/Clock.hpp>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace fyr_gd
{

class InputManager;
class DebugDraw;
class MainState;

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

    /// Records every run into file from now on (see RunRecorder); call before run().
    void recordRunsTo(const std::filesystem::path& file) { m_recorder = std::make_unique<RunRecorder>(file); }

    /// The window states draw onto; open from the end of init() until the window is closed.
    sf::RenderWindow& getWindow() { return m_window; }
    /// The GUI layer, drawn above the state every frame.
    tgui::Gui& getGui() { return m_gui; }

private:
    friend class GameFrameAccess;
    /// Binds the game's keys through setupInput, so a replay reads the keys as the game does.
    friend class HeadlessRun;

    /// Binds the input actions, registers the states, opens the window, binds the GUI and requests the
    /// first state (entered in the first update). Always returns true.
    bool init();
    /// Fetches the InputManager and binds the ten actions for player 0.
    void setupInput();
    /// One frame of logic: input, pending state switch, current state, debug-draw toggle, FPS title.
    void update();
    /// One frame of drawing: clear, letterbox, current state, debug shapes (when on), GUI, display.
    void draw();
    /// Switches between the window and full screen on the desktop's current mode. SFML has to recreate the
    /// window for that; the view and the title carry over, and key states are cleared because the releases
    /// of keys held now would reach only the old window.
    void toggleFullScreen();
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
    std::shared_ptr<MainState> m_mainState;
    /// Set by recordRunsTo.
    std::unique_ptr<RunRecorder> m_recorder;
};

} // namespace fyr_gd
