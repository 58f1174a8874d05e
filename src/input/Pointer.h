#pragma once

#include <SFML/System/Vector2.hpp>
#include <SFML/Window/Event.hpp>

#include <optional>

namespace fyr_gd
{

/// The mouse pointer over the window, for the menus: where it is and whether the left button was clicked,
/// frame by frame as InputManager has the keys. Runs ignore it, and recordings keep nothing of it.
class Pointer
{
public:
    /// The one instance, created on first use.
    static Pointer& getInstance();

    /// Takes mouse moves, left-button presses and the pointer leaving the window; ignores other events.
    void process(const sf::Event& event);
    /// Moves the state on by one frame: a click shows in exactly the frame after it arrived.
    void update();

    /// Where the pointer is, in window pixels; empty before it has moved over the window and after it left.
    const std::optional<sf::Vector2i>& getPosition() const { return m_position; }
    /// The pointer moved over the window during the events of this frame; its first report after it came
    /// over the window (or the window opened under it) is no move.
    bool hasMoved() const { return m_moved; }
    /// Where the left button was pressed this frame; empty when it was not.
    const std::optional<sf::Vector2i>& getClick() const { return m_click; }

private:
    std::optional<sf::Vector2i> m_position;
    bool m_movedSinceUpdate = false;
    bool m_moved = false;
    std::optional<sf::Vector2i> m_clickSinceUpdate;
    std::optional<sf::Vector2i> m_click;
};

} // namespace fyr_gd
