#pragma once

#include "replay/Recording.h"

#include <SFML/Window/Event.hpp>
#include <SFML/Window/Joystick.hpp>

#include <string>
#include <vector>

namespace quagmoor_test
{

sf::Event keyEvent(sf::Event::EventType type, sf::Keyboard::Key key);
sf::Event focusEvent(sf::Event::EventType type);
sf::Event joystickButtonEvent(sf::Event::EventType type, unsigned joystick, unsigned button);
sf::Event joystickMoveEvent(unsigned joystick, sf::Joystick::Axis axis, float position);
/// The recording's stand-in for InputManager::releaseAll.
sf::Event releaseAllEvent();
/// The recording's note that the focus went to another window (GameStateManager::focusLost).
sf::Event focusAwayEvent();
/// A pad plugged in (JoystickConnected) or pulled out (JoystickDisconnected).
sf::Event padEvent(sf::Event::EventType type, unsigned joystick);

/// The fields of the event that a recording keeps, for comparisons and messages.
std::string describe(const sf::Event& event);
/// The frames, one line each: the time's bits and the described events.
std::string describe(const std::vector<fyr_gd::RecordedFrame>& frames);

/// The text RecordingWriter writes for header and frames.
std::string recordingText(const fyr_gd::RecordingHeader& header,
                          const std::vector<fyr_gd::RecordedFrame>& frames);

} // namespace quagmoor_test
