#pragma once

#include <SFML/System/Clock.hpp>

#include <cstdint>
#include <string>

namespace fyr_gd
{

/// Counts the frames of each second for the window's title.
class FpsCounter
{
public:
    /// Counts one frame; a frame that closes a second counts toward the next one.
    void countFrame();
    /// The frames of the last whole second; 0 during the first.
    std::uint32_t getFps() const { return m_fps; }
    /// title, " | FPS: " and getFps().
    std::string title(const std::string& title) const;

private:
    std::uint32_t m_frameCount = 0;
    std::uint32_t m_fps = 0;
    sf::Clock m_clock;
};

} // namespace fyr_gd
