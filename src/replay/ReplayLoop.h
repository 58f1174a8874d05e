#pragma once

#include "replay/RunOutcome.h"
#include "replay/RunReplay.h"

#include <filesystem>
#include <istream>
#include <optional>
#include <string>

namespace fyr_gd
{

class GameStateManager;
class MainState;

/// Plays a recorded run frame by frame as the game loop played it: each frame's recorded input, then the
/// input's new frame, then the states' update with the recorded frame time. The replay in the window and
/// the one without (HeadlessRun) both step it; they differ only in what they do between frames (draw and
/// keep the recorded pace, or go on at once).
class ReplayLoop
{
public:
    /// run is the gameplay state registered in states under runState.
    ReplayLoop(GameStateManager& states, MainState& run, std::string runState);

    /// Opens the recording and checks that it fits this game and run's map (see RunReplay::open); false,
    /// with the reason in getError(), when it does not.
    bool open(const std::filesystem::path& recording);
    bool open(std::istream& recording);
    /// Gives the run the recording's seed and the input as the recording began, and asks for the run's
    /// state (entered in the first frame). Call after a successful open.
    void start();

    /// Plays the next recorded frame; false once the replay is over, when no frame is left to play. The
    /// frame in which the run asks to be left (its health used up, or "Exit") ends the replay after it has
    /// been played; a recording that runs out or breaks ends it before.
    bool playFrame();
    /// The run ended or the recording ran out: getOutcome() holds how.
    bool isOver() const { return m_outcome.has_value(); }
    /// The recording ran out while its run went on: the run is no longer updated, and stays as it is.
    bool isFrozen() const;
    /// The recorded time of the frame played last.
    float getFrameTime() const { return m_frameTime; }

    /// How the run ended, or stood when its recording ran out; empty while the replay goes on.
    const std::optional<RunOutcome>& getOutcome() const { return m_outcome; }
    /// Why the recording cannot be played (further), beginning with its name; empty while it can.
    const std::string& getError() const { return m_replay.getError(); }
    /// What was left out at the end of the recording (a last line cut off); usually empty.
    const std::string& getNote() const { return m_replay.getNote(); }
    /// How the outcome differs from the end the recording names (RunReplay::mismatch); empty when they agree,
    /// the recording names none, or the replay is not over.
    std::string getMismatch() const;

private:
    /// Notes the outcome; ended says the run asked to be left, so the rest of the recording is only read.
    void finish(bool ended);

    GameStateManager& m_states;
    MainState& m_run;
    std::string m_runState;
    RunReplay m_replay;
    float m_frameTime = 0.f;
    std::optional<RunOutcome> m_outcome;
};

} // namespace fyr_gd
