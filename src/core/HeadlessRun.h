#pragma once

#include "core/Game.h"
#include "core/GameStateManager.h"
#include "core/RecordingReader.h"

#include <SFML/System/Vector2.hpp>

#include <cstdint>
#include <filesystem>
#include <istream>
#include <memory>
#include <string>

namespace fyr_gd
{

class MainState;

/// How a replayed run ended.
struct RunOutcome
{
    int points = 0;
    int health = 0;
    /// Frames played, the frame that ended the run included.
    std::uint64_t frames = 0;
    /// "health" (used up), "escape" ("Exit" pressed) or "recording ended" (the run was still going on).
    std::string endReason;
    /// The player's top-left corner in pixels when the run ended.
    sf::Vector2f playerPosition;

    /// One line of JSON without a line feed:
    /// {"points":P,"health":H,"frames":F,"end":"R","position":{"x":X,"y":Y}}.
    std::string toJson() const;
};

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

private:
    /// Checks that the reader opened and that its header fits this game and map, then plays the frames.
    /// source names the recording in messages, as the reader does.
    bool playFrames(RecordingReader& reader, bool opened, const std::string& source);
    /// The header's refusal, or empty when the recording fits this game and map.
    std::string refusal(const RecordingHeader& header) const;
    /// Fills the outcome from the run's player; true when its health is used up.
    bool takeOutcome();

    std::filesystem::path m_mapFile;
    Game m_game;
    GameStateManager m_states;
    std::shared_ptr<MainState> m_main;
    RunOutcome m_outcome;
    std::string m_error;
    std::string m_note;
};

} // namespace fyr_gd
