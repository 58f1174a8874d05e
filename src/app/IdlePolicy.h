#pragma once

#include "app/IdleWait.h"

#include <SFML/System/Clock.hpp>
#include <SFML/System/Time.hpp>
#include <SFML/Window/Window.hpp>

namespace fyr_gd
{

class GameStateManager;

/// Nothing moves while the player is away or has paused, so such a game idles: it waits up to FRAME_TIME
/// between its frames (an event ends the wait at once, see IdleWait) and draws its picture again only when
/// an event may have changed it (an uncovered window, a key, a notice), and once every REDRAW_PERIOD
/// regardless. A few frames a second keep the window answering without keeping a core busy.
class IdlePolicy
{
public:
    /// The longest pause between the frames of an idle game: at least ten frames a second, more while
    /// events come.
    static const sf::Time FRAME_TIME;
    /// The longest an idle game goes without drawing its picture anew.
    static const sf::Time REDRAW_PERIOD;

    /// The state is paused, or the window lacks the focus (another window has it, or it is minimised)
    /// while the state is not playing.
    static bool isIdle(const GameStateManager& states, const sf::Window& window);

    /// The next event of the frame, the one that ended the last wait first.
    bool pollEvent(sf::Window& window, sf::Event& event) { return m_wait.pollEvent(window, event); }
    /// Whether this frame is drawn: every frame of a game that is not idle; of an idle one, a frame that
    /// had events or shows a notice, or the first after REDRAW_PERIOD. Restarts the period when true.
    bool takeDrawTurn(bool idle, bool hadEvents, bool noticeDue);
    /// Ends the frame of an idle game with the wait for the next one.
    void waitAfterFrame(sf::Window& window, bool idle);

private:
    IdleWait m_wait;
    /// Time since the picture was last drawn.
    sf::Clock m_drawClock;
};

} // namespace fyr_gd
