/*
 * Records a run through a RecordingWriter. beginFrame opens the recording in the frame the run's
 * state is being entered, drawing a seed and handing it to the run. addEvent passes non-pad events
 * straight on, while pad input is derived in endFrame by comparing the input's pad states with
 * m_pads, the copy kept from the previous frame. endFrame writes the frame, ends the recording
 * with the measured outcome when the states are about to switch away, and starts it afresh with
 * the same seed when the run has begun a new level.
 */
#include "replay/RunRecorder.h"

#include "core/GameVersion.h"
#include "core/PathText.h"
#include "level/MapHash.h"
#include "screens/GameStateManager.h"
#include "screens/MainState.h"

#include <SFML/System/Err.hpp>

#include <random>

namespace fyr_gd
{

namespace
{
sf::Event padEvent(sf::Event::EventType type, unsigned int id)
{
    // Each of SFML's joystick event structs begins with joystickId, so the id set here also serves
    // the move and button events built from it below.
    sf::Event event{};
    event.type = type;
    event.joystickConnect.joystickId = id;
    return event;
}

/// The events that take one connected pad from before to after: its moved axes, then its buttons.
void addPadChanges(unsigned int id, const InputManager::PadState& before, const InputManager::PadState& after,
                   std::vector<sf::Event>& events)
{
    // Axes come before buttons, each in index order, and only values that changed give an event.
    for (unsigned int axis = 0; axis < sf::Joystick::AxisCount; ++axis)
    {
        // Compared by value: the bits of -0 and 0 differ but the input reads them alike.
        if (before.axes[axis] == after.axes[axis])
            continue;
        sf::Event move = padEvent(sf::Event::JoystickMoved, id);
        move.joystickMove.axis = static_cast<sf::Joystick::Axis>(axis);
        move.joystickMove.position = after.axes[axis];
        events.push_back(move);
    }
    for (unsigned int button = 0; button < sf::Joystick::ButtonCount; ++button)
    {
        if (before.buttons[button] == after.buttons[button])
            continue;
        sf::Event press = padEvent(
            after.buttons[button] ? sf::Event::JoystickButtonPressed : sf::Event::JoystickButtonReleased, id);
        press.joystickButton.button = button;
        events.push_back(press);
    }
}
} // namespace

RunRecorder::RunRecorder(std::filesystem::path file) : m_file(std::move(file)) {}

void RunRecorder::beginFrame(const GameStateManager& states, MainState& run)
{
    // A recording already open, or a frame in which the run is not being entered, draws no seed.
    if (m_writer.isOpen() || !states.isEntering(run))
        return;
    // The run draws no seed of its own, so the header can name it before the run starts.
    const std::uint32_t seed = std::random_device()();
    run.setRunSeed(seed);
    start(run, seed);
}

void RunRecorder::start(const MainState& run, std::uint32_t seed)
{
    const std::filesystem::path map = run.mapFile();
    const std::optional<std::vector<FileFingerprint>> files = levelFingerprints(map);
    // An unreadable map leaves the writer closed, so this run's frames are not recorded.
    if (!files)
    {
        sf::err() << "The run is not recorded: its map " << pathText(map) << " cannot be read\n";
        return;
    }
    const InputManager& input = InputManager::getInstance();
    // m_pads is the baseline for the first endFrame; the header's pads are the changes from all
    // pads disconnected, that is a connect event plus each axis and button off its default for
    // every connected pad.
    m_pads = input.getPads();
    m_writer.open(m_file, {gameVersion(), *files, seed, input.getKeysDown(),
                           padChanges(InputManager::Pads{}, m_pads), input.getBindings(), std::nullopt});
}

void RunRecorder::addEvent(const sf::Event& event)
{
    // Pad events are skipped because endFrame derives them from pad states; passing both would
    // write each pad change twice.
    if (!InputManager::isPadEvent(event))
        m_writer.addEvent(event);
}

void RunRecorder::addReleaseAll()
{
    sf::Event releaseAll{};
    releaseAll.type = recording::RELEASE_ALL_EVENT;
    m_writer.addEvent(releaseAll);
}

void RunRecorder::addFocusAway()
{
    sf::Event away{};
    away.type = recording::FOCUS_AWAY_EVENT;
    m_writer.addEvent(away);
}

void RunRecorder::endFrame(float frameTime, const GameStateManager& states, const MainState& run)
{
    if (!m_writer.isOpen())
        return;
    const InputManager::Pads& pads = InputManager::getInstance().getPads();
    // Pad changes are added after the frame's other events and before the frame is written.
    for (const sf::Event& event : padChanges(m_pads, pads))
        m_writer.addEvent(event);
    m_pads = pads;
    m_writer.endFrame(frameTime);
    // Entering the run built its first level during the first frame.
    const bool newLevel = m_writer.getFrameCount() > 1 && run.getLevelStarts() != m_levelStarts;
    m_levelStarts = run.getLevelStarts();
    if (states.isSwitchPending())
        m_writer.end(RunOutcome::measure(run, m_writer.getFrameCount(), true));
    else if (newLevel)
    {
        // The frames so far played a level that is gone; a replay of them would need the old map.
        m_writer.close();
        // open truncates m_file, so the recording now holds only the new level, starting with a
        // fresh header that keeps the run's seed.
        start(run, run.getRunSeed());
    }
}

std::vector<sf::Event> RunRecorder::padChanges(const InputManager::Pads& before,
                                               const InputManager::Pads& after)
{
    std::vector<sf::Event> events;
    // A default PadState is the baseline for a pad that has just connected, so all of its
    // non-default axes and buttons are recorded.
    const InputManager::PadState none;
    for (unsigned int id = 0; id < sf::Joystick::Count; ++id)
    {
        // A disconnect gives only its own event, with no releases of the pad's buttons or axes.
        if (before[id].connected && !after[id].connected)
            events.push_back(padEvent(sf::Event::JoystickDisconnected, id));
        else if (!before[id].connected && after[id].connected)
        {
            events.push_back(padEvent(sf::Event::JoystickConnected, id));
            addPadChanges(id, none, after[id], events);
        }
        else if (after[id].connected)
            addPadChanges(id, before[id], after[id], events);
    }
    return events;
}

} // namespace fyr_gd
