#pragma once

#include "app/Game.h"
#include "replay/RunOutcome.h"
#include "screens/GameStateManager.h"

#include <filesystem>
#include <functional>
#include <istream>
#include <memory>
#include <string>

namespace fyr_gd
{

class MainState;
class ReplayLoop;

/// Plays a recording against the gameplay state as fast as it can, with no window shown and no sound:
/// each recorded frame's events go to the InputManager, then the state updates with the recorded frame
/// time, until the run ends or the recording does. Nothing is drawn and no score is saved. The level's
/// textures still need an OpenGL context, so SFML needs a display (Xvfb is enough) to load them.
class HeadlessRun
{
public:
    /// mapFile is the level the recording was made on; empty for the shipped one in the game's assets.
    explicit HeadlessRun(std::filesystem::path mapFile = {});
    ~HeadlessRun();
    HeadlessRun(const HeadlessRun&) = delete;
    HeadlessRun& operator=(const HeadlessRun&) = delete;

    /// Plays the recording file. False, with the reason in getError(), when it cannot be read, was made by
    /// another version of the game or on another map, or turns out broken part way (the outcome then
    /// holds the frames played up to there).
    bool play(const std::filesystem::path& recording);
    /// The same from a stream.
    bool play(std::istream& recording);

    /// The outcome of the last play.
    const RunOutcome& getOutcome() const { return m_outcome; }
    /// Why the last play failed, beginning with the recording's name; empty after one that succeeded.
    const std::string& getError() const { return m_error; }
    /// What was left out at the end of the recording (a last line cut off); usually empty.
    const std::string& getNote() const { return m_note; }
    /// Called after each frame's update with the run, for a caller that follows more of the run than its
    /// outcome; none at first.
    void setFrameObserver(std::function<void(const MainState& run)> observer)
    {
        m_observer = std::move(observer);
    }

    /// How the outcome differs from the one the recording ends with (see RunReplay::mismatch); empty when
    /// they agree or the recording names none.
    const std::string& getMismatch() const { return m_mismatch; }

private:
    /// Plays replay when it opened; the result of play.
    bool playOpened(ReplayLoop& replay, bool opened);
    /// Plays the frames of a replay that opened.
    void playFrames(ReplayLoop& replay);

    std::filesystem::path m_mapFile;
    Game m_game;
    GameStateManager m_states;
    std::shared_ptr<MainState> m_main;
    RunOutcome m_outcome;
    std::string m_error;
    std::string m_note;
    std::string m_mismatch;
    std::function<void(const MainState& run)> m_observer;
};

} // namespace fyr_gd
