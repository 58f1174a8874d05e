#pragma once

#include "app/FpsCounter.h"
#include "app/GameOptions.h"
#include "app/GameWindow.h"
#include "app/IdlePolicy.h"
#include "app/Notice.h"
#include "app/Settings.h"
#include "app/SoundKeys.h"
#include "replay/ReplayLoop.h"
#include "replay/RunOutcome.h"
#include "replay/RunRecorder.h"
#include "screens/GameStateManager.h"
#include "screens/Gui.h"

#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Window/Event.hpp>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace fyr_gd
{

class InputManager;
class DebugDraw;
class MainState;
class EndState;
struct LevelEntry;

/// The application: owns the window, the states and the GUI, and runs the frame loop until the window is
/// closed; each concern of the loop has a class of its own (GameWindow, IdlePolicy, SoundKeys, Notice,
/// FpsCounter, RunRecorder, ReplayLoop). Build exactly one, as a local object of the program entry.
class Game
{
public:
    /// mapFile is the level every run plays; empty for the shipped one in the game's assets.
    Game(uint32_t width, uint32_t height, const std::string& title, std::filesystem::path mapFile = {});
    ~Game();

    /// Runs start-up, then the frame loop until the window has been closed (see IdlePolicy for the frames
    /// of an idle game). With writeTraces() start-up is traced in the session "startup" and the loop in
    /// "runtime" (its footer is written when the TraceProfiler is destroyed at process exit).
    void run();
    /// Makes run() write the trace files "startup.json" and "runtime.json" into the working folder.
    void writeTraces();

    /// For this start only: opens the window in full screen (true) or not, whatever the settings say. The
    /// choice is saved only when the player switches with F11. Call before run().
    void chooseFullScreen(bool fullScreen);

    /// Draws at most framesPerSecond frames a second from now on (0: as many as the machine can), with
    /// SFML's sleep between frames: recordings made at a steady rate. Call before run().
    void limitFrameRate(unsigned int framesPerSecond) { m_window.limitFrameRate(framesPerSecond); }

    /// Records every run into file from now on (see RunRecorder); call before run().
    void recordRunsTo(const std::filesystem::path& file) { m_recorder = std::make_unique<RunRecorder>(file); }
    /// Makes run() replay the recording file instead of a run played now: the window opens on the run and
    /// the recorded input, frame times and focus changes drive it at the recorded pace; the keyboard, the
    /// pads and the focus of now are not played, but Escape or closing the window quits. A replay is no run
    /// of the player's and saves no score: a run that ends goes to the end screen, which shows its points
    /// beside the table as it stands; a recording that ran out during its run leaves the run standing. Call
    /// before run().
    void replayRunFrom(const std::filesystem::path& file) { m_replayFile = file; }
    /// After run(): why the recording could not be replayed (to the end); empty when it could.
    const std::string& getReplayError() const;
    /// After run(): how the replayed run ended, once it ended or its recording ran out.
    const std::optional<RunOutcome>& getReplayOutcome() const;
    /// After run(): how that differs from the end the recording names (RunReplay::mismatch).
    std::string getReplayMismatch() const;

    /// The window states draw onto; open from the end of init() until the window is closed.
    sf::RenderWindow& getWindow() { return m_window.getWindow(); }
    /// The GUI layer, drawn above the state every frame.
    tgui::Gui& getGui() { return m_gui; }

private:
    friend class GameFrameAccess;

    /// Binds the input actions, registers the states, opens the window, binds the GUI and requests the
    /// first state (entered in the first update): the title screen, or the replayed run. False only for a
    /// recording that cannot be replayed, before the window opens.
    bool init();
    /// Starts a run on a level chosen on the Levels screen; the end screen shows that level's table.
    void playLevel(const LevelEntry& level);
    /// Opens the recording of replayRunFrom and sets its run going instead of the title screen; false,
    /// with the reason kept, when it cannot be played.
    bool startReplay();
    /// Handles one window event: Closed shuts the states down and closes the window (false: stop the
    /// loop); F11 switches full screen; a lost focus releases every key and, unless the window still has
    /// the focus, is told to the state; keys and pads reach the InputManager; every other event goes to
    /// the GUI.
    bool handleEvent(const sf::Event& event);
    /// In a replay: Closed and Escape quit (false), the sound keys work, every other event is dropped.
    bool handleReplayEvent(const sf::Event& event);
    /// Shuts the states down and closes the window.
    void quit();
    /// One frame of logic: input, pending state switch, current state (or the replay's next frame),
    /// debug-draw toggle, FPS title.
    void update();
    /// One frame of drawing: clear, letterbox, current state, debug shapes (when on), notice, GUI, display.
    void draw();
    /// Reads the settings (defaultFile()) and takes the full screen (unless chosen for this start) and the
    /// sound from them.
    void applySettings();
    /// Switches between the window and full screen and saves the choice. Key states are cleared, because
    /// the releases of keys held now would reach only the old window.
    void toggleFullScreen();
    /// The replay plays its frames (it keeps the recorded pace and is never idle).
    bool isReplaying() const { return m_replay && !m_replay->isOver(); }
    /// Nothing moves now (IdlePolicy::isIdle); never while a replay plays its frames.
    bool isIdle() const;

    std::string m_title;
    std::filesystem::path m_mapFile;
    GameWindow m_window;
    GameStateManager m_gameStateManager;
    InputManager* m_inputManager = nullptr;
    DebugDraw* m_debugDraw = nullptr;
    FpsCounter m_fpsCounter;
    tgui::Gui m_gui;
    std::shared_ptr<MainState> m_mainState;
    std::shared_ptr<EndState> m_endState;
    /// Set by recordRunsTo.
    std::unique_ptr<RunRecorder> m_recorder;
    /// Set by replayRunFrom; m_replay is made by init().
    std::filesystem::path m_replayFile;
    std::unique_ptr<ReplayLoop> m_replay;
    /// Read at start, saved at every change of full screen or sound.
    Settings m_settings;
    std::optional<bool> m_fullScreenChoice;
    bool m_writeTraces = false;
    Notice m_notice;
    SoundKeys m_soundKeys;
    /// What the Options screen changes.
    GameOptions m_options;
    IdlePolicy m_idlePolicy;
};

} // namespace fyr_gd
