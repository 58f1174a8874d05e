/*
 * Drives a RecordingWriter from the game loop. beginFrame opens a recording in the frame that
 * enters the run, with a header of version, map hash, a fresh seed and the keys held. Events and
 * release-all markers go into the open frame, and endFrame writes the frame and closes the
 * recording once a state switch is pending.
 */
#include "core/RunRecorder.h"

#include "core/CommandLine.h"
#include "core/FileHash.h"
#include "core/GameStateManager.h"
#include "core/InputManager.h"
#include "core/PathText.h"
#include "screens/MainState.h"

#include <SFML/System/Err.hpp>

#include <random>

namespace fyr_gd
{

RunRecorder::RunRecorder(std::filesystem::path file) : m_file(std::move(file)) {}

void RunRecorder::beginFrame(const GameStateManager& states, MainState& run)
{
    // Only one recording at a time: while one is open, nothing is restarted.
    if (m_writer.isOpen() || !states.isEntering(run))
        return;
    const std::filesystem::path map = run.mapFile();
    const std::optional<std::uint64_t> hash = fnv1a64OfFile(map);
    if (!hash)
    {
        sf::err() << "The run is not recorded: its map " << pathText(map) << " cannot be read\n";
        return;
    }
    // The run draws no seed of its own, so the header can name it before the run starts.
    const std::uint32_t seed = std::random_device()();
    // The seed is handed to the run before the writer opens, so the run and the header hold the
    // same number.
    run.setRunSeed(seed);
    m_writer.open(m_file,
                  {CommandLine::gameVersion(), *hash, seed, InputManager::getInstance().getKeysDown()});
}

void RunRecorder::addReleaseAll()
{
    sf::Event releaseAll{};
    releaseAll.type = recording::RELEASE_ALL_EVENT;
    m_writer.addEvent(releaseAll);
}

void RunRecorder::endFrame(float frameTime, const GameStateManager& states)
{
    if (!m_writer.isOpen())
        return;
    m_writer.endFrame(frameTime);
    // The frame in which the run asked to be left is still written before the file closes.
    if (states.isSwitchPending())
        m_writer.close();
}

} // namespace fyr_gd
