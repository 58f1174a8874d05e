#pragma once

#include "input/InputManager.h"
#include "replay/RecordingWriter.h"

#include <SFML/Window/Event.hpp>

#include <cstdint>
#include <filesystem>
#include <vector>

namespace fyr_gd
{

class GameStateManager;
class MainState;

/// Records the runs of the game loop into one file (see Recording.h): from the frame that enters the
/// gameplay state to the frame in which it asks to be left; each run replaces the recording of the one
/// before, also a run that "reload" started on the map read anew. The game loop calls beginFrame before a
/// frame's events, addEvent for each event the InputManager gets, and endFrame after the update.
class RunRecorder
{
public:
    explicit RunRecorder(std::filesystem::path file);

    /// Starts a recording when this frame enters run: the run is given a seed drawn from std::random_device,
    /// which the header keeps with the game's version, the fingerprints of the files of run's level, the
    /// keys and pads as the input has them now and its bindings. A map that cannot be read is reported and
    /// that run is not recorded.
    void beginFrame(const GameStateManager& states, MainState& run);
    /// Notes a key, focus or pad event the InputManager got in this frame. Pad events are noted only as the
    /// change they made, at endFrame: a pad plugged in is read, not told by its events.
    void addEvent(const sf::Event& event);
    /// Notes that the InputManager let go of every key in this frame (InputManager::releaseAll).
    void addReleaseAll();
    /// Notes that the state was told the focus went to another window (GameStateManager::focusLost).
    void addFocusAway();
    /// Writes the frame of frameTime seconds, with the change of the input's pads since the frame before;
    /// when run asked to be left in it, writes how it ended and ends the recording. When run started a new
    /// level in it ("reload"), a new recording replaces this one from the next frame on, as for a run
    /// entered then: the new level's files, the same seed, the keys and pads as they are now.
    void endFrame(float frameTime, const GameStateManager& states, const MainState& run);

    /// A run is being recorded.
    bool isRecording() const { return m_writer.isOpen(); }

    /// Pad events that take the pads before to after, pad by pad: "connected" for a pad that is new, then
    /// its axes and buttons that are off their rest; "disconnected" for a pad that went.
    static std::vector<sf::Event> padChanges(const InputManager::Pads& before,
                                             const InputManager::Pads& after);

private:
    /// Opens the recording of run, which plays with seed, from the next frame on.
    void start(const MainState& run, std::uint32_t seed);

    std::filesystem::path m_file;
    RecordingWriter m_writer;
    /// The run's count of levels built (MainState::getLevelStarts) at the last frame recorded.
    std::uint64_t m_levelStarts = 0;
    /// The pads as the recording left them at its last frame.
    InputManager::Pads m_pads{};
};

} // namespace fyr_gd
