#pragma once

#include "core/RecordingWriter.h"

#include <SFML/Window/Event.hpp>

#include <filesystem>

namespace fyr_gd
{

class GameStateManager;
class MainState;

/// Records the runs of the game loop into one file (see Recording.h): from the frame that enters the
/// gameplay state to the frame in which it asks to be left; each run replaces the recording of the one
/// before. The game loop calls beginFrame before a frame's events, addEvent for each event the InputManager
/// gets, and endFrame after the update.
class RunRecorder
{
public:
    explicit RunRecorder(std::filesystem::path file);

    /// Starts a recording when this frame enters run: the run is given a seed drawn from std::random_device,
    /// which the header keeps with the game's version, the hash of run's map and the keys down now. A map
    /// that cannot be read is reported and that run is not recorded.
    void beginFrame(const GameStateManager& states, MainState& run);
    /// Notes an event the InputManager got in this frame.
    void addEvent(const sf::Event& event) { m_writer.addEvent(event); }
    /// Notes that the InputManager let go of every key in this frame (InputManager::releaseAll).
    void addReleaseAll();
    /// Writes the frame of frameTime seconds; the recording ends when the run asked to be left in it.
    void endFrame(float frameTime, const GameStateManager& states);

    /// A run is being recorded.
    bool isRecording() const { return m_writer.isOpen(); }

private:
    std::filesystem::path m_file;
    RecordingWriter m_writer;
};

} // namespace fyr_gd
