/*
 * Forwards each IJoystickState query unchanged to SFML's static joystick functions. This gives
 * InputManager the live pads through the interface a replay replaces.
 */
#include "input/SfmlJoystickState.h"

namespace fyr_gd
{

bool SfmlJoystickState::isConnected(unsigned int id) const
{
    return sf::Joystick::isConnected(id);
}

float SfmlJoystickState::axisPosition(unsigned int id, sf::Joystick::Axis axis) const
{
    return sf::Joystick::getAxisPosition(id, axis);
}

bool SfmlJoystickState::isButtonPressed(unsigned int id, unsigned int button) const
{
    return sf::Joystick::isButtonPressed(id, button);
}

} // namespace fyr_gd
