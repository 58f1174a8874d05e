/*
 * Decides when the frame loop idles and whether an idle frame is drawn, and runs the wait that
 * ends each idle frame.
 */
#include "app/IdlePolicy.h"

#include "screens/GameStateManager.h"

namespace fyr_gd
{

const sf::Time IdlePolicy::FRAME_TIME = sf::milliseconds(100);
const sf::Time IdlePolicy::REDRAW_PERIOD = sf::seconds(1);

bool IdlePolicy::isIdle(const GameStateManager& states, const sf::Window& window)
{
    if (states.isPaused())
        return true;
    // A paused state idles whatever the focus; without the focus, a state that is playing keeps
    // running.
    return !window.hasFocus() && !states.isPlaying();
}

bool IdlePolicy::takeDrawTurn(bool idle, bool hadEvents, bool noticeDue)
{
    // Idle, with no events, no notice and 0.4 s since the last draw: the frame is skipped. Once 1
    // s has passed, it draws and the clock restarts.
    if (idle && !hadEvents && !noticeDue && m_drawClock.getElapsedTime() < REDRAW_PERIOD)
        return false;
    m_drawClock.restart();
    return true;
}

void IdlePolicy::waitAfterFrame(sf::Window& window, bool idle)
{
    if (idle)
        m_wait.wait(window, FRAME_TIME);
}

} // namespace fyr_gd
