/*
 * Counts frames against a clock; once a second has passed, the count becomes the shown rate and
 * starts again.
 */
#include "app/FpsCounter.h"

namespace fyr_gd
{

void FpsCounter::countFrame()
{
    if (m_clock.getElapsedTime().asSeconds() >= 1.0f)
    {
        m_fps = m_frameCount;
        m_frameCount = 0;
        m_clock.restart();
    }
    ++m_frameCount;
}

std::string FpsCounter::title(const std::string& title) const
{
    return title + " | FPS: " + std::to_string(m_fps);
}

} // namespace fyr_gd
