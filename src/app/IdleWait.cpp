/*
 * Sleeps between idle frames in 4 ms slices and stops as soon as the window reports an event,
 * keeping that event for pollEvent to hand out first.
 */
#include "app/IdleWait.h"

#include <SFML/System/Clock.hpp>
#include <SFML/System/Sleep.hpp>

namespace fyr_gd
{

void IdleWait::wait(sf::Window& window, sf::Time longest)
{
    const sf::Clock clock;
    const sf::Time slice = sf::milliseconds(SLICE_MILLISECONDS);
    // An event still kept from an earlier wait ends the wait at once, so it is never overwritten
    // by a newer one.
    while (!m_kept)
    {
        sf::Event event;
        if (window.pollEvent(event))
        {
            m_kept = event;
            return;
        }
        const sf::Time left = longest - clock.getElapsedTime();
        if (left <= sf::Time::Zero)
            return;
        // The last slice is cut to the time left, so the wait never runs past longest.
        sf::sleep(left < slice ? left : slice);
    }
}

bool IdleWait::pollEvent(sf::Window& window, sf::Event& event)
{
    if (m_kept)
    {
        event = *m_kept;
        m_kept.reset();
        return true;
    }
    return window.pollEvent(event);
}

} // namespace fyr_gd
