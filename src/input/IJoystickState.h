#pragma once

#include <SFML/Window/Joystick.hpp>

namespace fyr_gd
{

/// What the input asks of the gamepads directly, besides their events: the state of a pad when it is
/// plugged in or already there at start. SfmlJoystickState answers from sf::Joystick; tests give their own.
class IJoystickState
{
public:
    virtual ~IJoystickState() = default;

    /// A pad is connected under id (0 .. sf::Joystick::Count - 1).
    virtual bool isConnected(unsigned int id) const = 0;
    /// The axis's position, -100 .. 100; 0 for an axis the pad lacks.
    virtual float axisPosition(unsigned int id, sf::Joystick::Axis axis) const = 0;
    virtual bool isButtonPressed(unsigned int id, unsigned int button) const = 0;
};

} // namespace fyr_gd
