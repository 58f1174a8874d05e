#pragma once

#include "input/IJoystickState.h"

namespace fyr_gd
{

/// The pads as SFML sees them. SFML reads them while it takes window events, so the answers are current
/// only once a window exists and its events are being polled.
class SfmlJoystickState : public IJoystickState
{
public:
    bool isConnected(unsigned int id) const override;
    float axisPosition(unsigned int id, sf::Joystick::Axis axis) const override;
    bool isButtonPressed(unsigned int id, unsigned int button) const override;
};

} // namespace fyr_gd
