#pragma once

#include "input/IJoystickState.h"

namespace fyr_gd
{

/// No pad at all. A replay reads the pads only from its recording, never from the pads plugged in now.
class NoJoystickState : public IJoystickState
{
public:
    bool isConnected(unsigned int) const override { return false; }
    float axisPosition(unsigned int, sf::Joystick::Axis) const override { return 0.f; }
    bool isButtonPressed(unsigned int, unsigned int) const override { return false; }
};

} // namespace fyr_gd
