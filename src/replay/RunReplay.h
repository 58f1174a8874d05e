#pragma once

#include "replay/RecordingReader.h"
#include "replay/RunOutcome.h"

#include <filesystem>
#include <istream>
#include <string>

namespace fyr_gd
{

class GameStateManager;
class MainState;

/// Plays a recording's input into the game in place of the keyboard, the pads and the window's focus; the
/// caller updates the states with each frame's recorded time (ReplayLoop does both, for the replay in the
/// window and the one without), so a run is fed exactly as the game loop fed the recorded one.
class RunReplay
{
public:
    /// Opens the recording and checks that it fits this game and run's map. False, with the reason in
    /// getError() (beginning with the recording's name), when it cannot be read, was made by another
    /// version of the game or on another level: the reason names each file of the level that differs (see
    /// levelFingerprints; a recording of format 2 names none, see mapHash).
    bool open(const std::filesystem::path& recording, const MainState& run);
    /// The same from a stream, named "recording" in messages.
    bool open(std::istream& recording, const MainState& run);

    /// Gives run the recording's seed and puts the input as the recording began: its bindings, no pad but
    /// the recorded ones, the held keys down but not pressed. Call after open and before the first frame.
    void start(MainState& run);
    /// Reads the next frame and hands its events to the input, and a lost focus also to states, as the game
    /// loop would; then the caller updates the input and the states with frameTime. False when the
    /// recording is over: getError() then says whether it broke, getEnd() how the recorded run ended.
    bool nextFrame(GameStateManager& states, float& frameTime);

    /// Reads the frames left without playing them, for a run that ended before its recording did, so that
    /// getEnd() says how the recorded run ended.
    void skipRest();

    /// Frames played so far.
    std::uint64_t getFrames() const { return m_frames; }
    const std::optional<RunOutcome>& getEnd() const { return m_reader.getEnd(); }
    /// Why the recording cannot be played (further); empty while it can.
    const std::string& getError() const { return m_error; }
    /// What was left out at the end of the recording (a last line cut off); usually empty.
    const std::string& getNote() const { return m_reader.getNote(); }
    /// Empty when the recording does not say how its run ended or replayed ended alike; otherwise a line
    /// that names both outcomes.
    std::string mismatch(const RunOutcome& replayed) const;

private:
    bool check(bool opened, const std::string& source, const MainState& run);

    RecordingReader m_reader;
    std::string m_error;
    std::uint64_t m_frames = 0;
};

} // namespace fyr_gd
