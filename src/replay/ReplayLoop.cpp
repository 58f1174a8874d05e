#include "replay/ReplayLoop.h"

#include "input/InputManager.h"
#include "screens/GameStateManager.h"
#include "screens/MainState.h"

namespace fyr_gd
{

ReplayLoop::ReplayLoop(GameStateManager& states, MainState& run, std::string runState)
    : m_states(states), m_run(run), m_runState(std::move(runState))
{
}

bool ReplayLoop::open(const std::filesystem::path& recording)
{
    return m_replay.open(recording, m_run);
}

bool ReplayLoop::open(std::istream& recording)
{
    return m_replay.open(recording, m_run);
}

void ReplayLoop::start()
{
    m_replay.start(m_run);
    m_outcome.reset();
    m_states.setState(m_runState);
}

bool ReplayLoop::playFrame()
{
    if (m_outcome)
        return false;
    if (!m_replay.nextFrame(m_states, m_frameTime))
    {
        finish(false);
        return false;
    }
    // As the game's main loop: the frame's events (given above), the input's new frame, the update.
    InputManager::getInstance().update();
    m_states.update(m_frameTime);
    // The run asks for the end screen on "Exit" (which leaves that frame untouched) or when the player's
    // health is used up.
    if (m_states.isSwitchPending())
        finish(true);
    return true;
}

bool ReplayLoop::isFrozen() const
{
    return m_outcome && m_outcome->endReason == RunOutcome::RECORDING_ENDED;
}

std::string ReplayLoop::getMismatch() const
{
    return m_outcome ? m_replay.mismatch(*m_outcome) : std::string();
}

void ReplayLoop::finish(bool ended)
{
    if (ended)
        m_replay.skipRest();
    m_outcome = RunOutcome::measure(m_run, m_replay.getFrames(), ended);
}

} // namespace fyr_gd
