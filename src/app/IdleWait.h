#pragma once

#include <SFML/System/Time.hpp>
#include <SFML/Window/Event.hpp>
#include <SFML/Window/Window.hpp>

#include <optional>

namespace fyr_gd
{

/// Waits out the pause between the frames of an idle game without keeping an event waiting: it sleeps in
/// short slices and ends as soon as the window has an event, which it keeps for the next frame. A key tapped
/// while the game idles thus starts a frame within a slice, and its release lands in a later frame.
class IdleWait
{
public:
    /// How soon an event that arrives during a wait ends it, at the latest (plus the system's timer slack).
    static constexpr sf::Int32 SLICE_MILLISECONDS = 4;

    /// Sleeps up to longest; returns early, keeping the event, once the window reports one.
    void wait(sf::Window& window, sf::Time longest);
    /// The next event of the frame: the one the last wait kept, then the window's own.
    bool pollEvent(sf::Window& window, sf::Event& event);

private:
    std::optional<sf::Event> m_kept;
};

} // namespace fyr_gd
