#pragma once

#include "app/IdleWait.h"
#include "app/Letterbox.h"
#include "app/Settings.h"
#include "app/SoundVolume.h"
#include "replay/RunOutcome.h"
#include "replay/RunRecorder.h"
#include "replay/RunReplay.h"
#include "screens/GameStateManager.h"
#include "screens/Gui.h"

#include <SFML/Graphics/Font.hpp>
#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/System/Clock.hpp>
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

/// The application: owns the window, the states and the GUI, and runs the main loop until the window is
/// closed. Build exactly one, as a local object of the program entry.
class Game
{
public:
    /// mapFile is the level every run plays; empty for the shipped one in the game's assets.
    Game(uint32_t width, uint32_t height, const std::string& title, std::filesystem::path mapFile = {});

    /// Runs start-up, then the main loop until the window has been closed. While idle (see isIdle) the loop
    /// waits up to 100 ms between frames, ending the wait as soon as an event comes (IdleWait), and draws
    /// only after events, while a notice shows, and once a second.
    /// With writeTraces() start-up is traced in the session "startup" and the loop in "runtime" (its footer
    /// is written when the TraceProfiler is destroyed at process exit).
    void run();
    /// Makes run() write the trace files "startup.json" and "runtime.json" into the working folder.
    void writeTraces();

    /// For this start only: opens the window in full screen (true) or not, whatever the settings say. The
    /// choice is saved only when the player switches with F11. Call before run().
    void chooseFullScreen(bool fullScreen);

    /// Draws at most framesPerSecond frames a second from now on (0: as many as the machine can), with
    /// SFML's sleep between frames: recordings made at a steady rate. Call before run().
    void limitFrameRate(unsigned int framesPerSecond) { m_frameLimit = framesPerSecond; }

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
    const std::string& getReplayError() const { return m_replayError; }
    /// After run(): how the replayed run ended, once it ended or its recording ran out.
    const std::optional<RunOutcome>& getReplayOutcome() const { return m_replayOutcome; }
    /// After run(): how that differs from the end the recording names (RunReplay::mismatch).
    const std::string& getReplayMismatch() const { return m_replayMismatch; }

    /// The window states draw onto; open from the end of init() until the window is closed.
    sf::RenderWindow& getWindow() { return m_window; }
    /// The GUI layer, drawn above the state every frame.
    tgui::Gui& getGui() { return m_gui; }

private:
    friend class GameFrameAccess;
    /// Binds the game's keys through setupInput, so a replay reads the keys as the game does.
    friend class HeadlessRun;

    /// Binds the input actions, registers the states, opens the window, binds the GUI and requests the
    /// first state (entered in the first update): the title screen, or the replayed run. False only for a
    /// recording that cannot be replayed, before the window opens.
    bool init();
    /// Fetches the InputManager and binds the game's controls (bindControls).
    void setupInput();
    /// Handles one window event: Closed shuts the states down and closes the window (false: stop the
    /// loop); F11 switches full screen; a lost focus releases every key and, unless the window still has
    /// the focus, is told to the state; keys and pads reach the InputManager; every other event goes to
    /// the GUI.
    bool handleEvent(const sf::Event& event);
    /// Opens the recording of replayRunFrom and sets its run going instead of the title screen; false,
    /// with the reason kept, when it cannot be played.
    bool startReplay();
    /// In a replay: Closed and Escape quit (false), the sound keys work, every other event is dropped.
    bool handleReplayEvent(const sf::Event& event);
    /// Notes how the replayed run ended (ended: it asked to be left) or stood when its recording ran out.
    void endReplay(bool ended);
    /// The replay's recording ran out while its run went on: the run is no longer updated.
    bool isReplayFrozen() const;
    /// One frame of logic: input, pending state switch, current state, debug-draw toggle, FPS title.
    void update();
    /// One frame of drawing: clear, letterbox, current state, debug shapes (when on), GUI, display.
    void draw();
    /// Reads the settings (defaultFile()) and takes the full screen (unless chosen for this start) and the
    /// sound from them.
    void applySettings();
    /// Opens the window with title: full screen on the desktop's current mode, or m_width x m_height.
    void createWindow(const std::string& title);
    /// Switches between the window and full screen on the desktop's current mode, and saves the choice. SFML
    /// has to recreate the window for that; the view and the title carry over, and key states are cleared
    /// because the releases of keys held now would reach only the old window.
    void toggleFullScreen();
    /// M (on release: one switch per stroke), - and + (on each press, so a held key keeps stepping; also the
    /// keypad's and "=", the unshifted + of many layouts) change the sound on every screen. False for every
    /// other event.
    bool handleSoundKey(const sf::Event& event);
    /// Shows text over every screen for NOTICE_SECONDS.
    void showNotice(const std::string& text);
    /// The notice is shown now.
    bool isNoticeDue() const;
    /// Draws the notice while it is due, with the current view.
    void drawNotice();
    /// The state is paused, or the window lacks the focus (another window has it, or it is minimised) while
    /// the state is not playing; never while a replay plays its frames, which keep the recorded pace.
    bool isIdle() const;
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
    unsigned int m_frameLimit = 0;
    std::shared_ptr<MainState> m_mainState;
    /// Set by recordRunsTo.
    std::unique_ptr<RunRecorder> m_recorder;
    /// Set by replayRunFrom; m_replay is open from init() on.
    std::filesystem::path m_replayFile;
    std::unique_ptr<RunReplay> m_replay;
    /// The recorded time of the frame under way, which the replay's loop waits out.
    float m_replayFrameTime = 0.f;
    std::string m_replayError;
    /// Set once the replay's frames are over: the run ended, or the recording ran out.
    std::optional<RunOutcome> m_replayOutcome;
    std::string m_replayMismatch;
    SoundVolume m_soundVolume;
    /// Read at start, saved at every change of full screen or sound.
    Settings m_settings;
    std::optional<bool> m_fullScreenChoice;
    bool m_writeTraces = false;
    /// The screens' font, for the notice; without it no notice is drawn.
    sf::Font m_noticeFont;
    bool m_hasNoticeFont = false;
    std::string m_notice;
    sf::Clock m_noticeClock;
    /// Time since the picture was last drawn.
    sf::Clock m_drawClock;
    /// The idle loop's pause between frames, which keeps the event that ended it.
    IdleWait m_idleWait;
};

} // namespace fyr_gd
