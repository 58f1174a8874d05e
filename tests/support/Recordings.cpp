/*
 * Builds the SFML events and texts that replay tests compare. Small factories fill only the union
 * member that an event type uses. describe turns events and recorded frames into lines that can be
 * compared, and recordingText runs frames through RecordingWriter to get the exact text a
 * recording holds.
 */
#include "support/Recordings.h"

#include "replay/RecordingWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <sstream>

namespace quagmoor_test
{

sf::Event keyEvent(sf::Event::EventType type, sf::Keyboard::Key key)
{
    sf::Event event{};
    event.type = type;
    // Clearing key zeroes alt, control, shift and system; the brace initialization above only
    // reaches the union's first member.
    event.key = {};
    event.key.code = key;
    return event;
}

sf::Event focusEvent(sf::Event::EventType type)
{
    sf::Event event{};
    event.type = type;
    return event;
}

sf::Event joystickButtonEvent(sf::Event::EventType type, unsigned joystick, unsigned button)
{
    sf::Event event{};
    event.type = type;
    // The braces follow the member order: joystickId, then button.
    event.joystickButton = {joystick, button};
    return event;
}

sf::Event joystickMoveEvent(unsigned joystick, sf::Joystick::Axis axis, float position)
{
    sf::Event event{};
    event.type = sf::Event::JoystickMoved;
    // The braces follow the member order: joystickId, axis, position.
    event.joystickMove = {joystick, axis, position};
    return event;
}

sf::Event releaseAllEvent()
{
    // This mark and the focus-away mark carry no payload, so only the type is set.
    return focusEvent(fyr_gd::recording::RELEASE_ALL_EVENT);
}

sf::Event focusAwayEvent()
{
    return focusEvent(fyr_gd::recording::FOCUS_AWAY_EVENT);
}

sf::Event padEvent(sf::Event::EventType type, unsigned joystick)
{
    sf::Event event{};
    event.type = type;
    // Only joystickId is set; the rest of the union stays as the brace initialization left it.
    event.joystickConnect.joystickId = joystick;
    return event;
}

namespace
{
std::uint32_t bitsOf(float value)
{
    // Copies the float's bytes rather than its value, so descriptions compare exactly: 0.5f gives
    // 3f000000, and -0.0f gives 80000000 where 0.0f gives 0.
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}
} // namespace

std::string describe(const sf::Event& event)
{
    std::ostringstream text;
    // The type prints as its enum number; types not listed below, such as the release and focus
    // marks, show only this number.
    text << "type " << event.type;
    switch (event.type)
    {
    case sf::Event::KeyPressed:
    case sf::Event::KeyReleased:
        text << " key " << event.key.code;
        break;
    case sf::Event::JoystickButtonPressed:
    case sf::Event::JoystickButtonReleased:
        text << " joystick " << event.joystickButton.joystickId << " button " << event.joystickButton.button;
        break;
    case sf::Event::JoystickConnected:
    case sf::Event::JoystickDisconnected:
        text << " joystick " << event.joystickConnect.joystickId;
        break;
    case sf::Event::JoystickMoved:
        text << " joystick " << event.joystickMove.joystickId << " axis " << event.joystickMove.axis
             << " position bits " << std::hex << bitsOf(event.joystickMove.position);
        break;
    default:
        break;
    }
    return text.str();
}

std::string describe(const std::vector<fyr_gd::RecordedFrame>& frames)
{
    std::string text;
    for (const fyr_gd::RecordedFrame& frame : frames)
    {
        std::ostringstream line;
        // Each line starts with the time's bits in hex, e.g. 1.0f as 3f800000. The events are
        // described on their own streams, so they still print in decimal.
        line << std::hex << bitsOf(frame.time);
        for (const sf::Event& event : frame.events)
            line << " | " << describe(event);
        text += line.str() + "\n";
    }
    return text;
}

std::string recordingText(const fyr_gd::RecordingHeader& header,
                          const std::vector<fyr_gd::RecordedFrame>& frames)
{
    std::ostringstream out;
    fyr_gd::RecordingWriter writer;
    // A failed open marks the test failed, but the frames are still fed and whatever reached out
    // is returned.
    EXPECT_TRUE(writer.open(out, header));
    for (const fyr_gd::RecordedFrame& frame : frames)
    {
        for (const sf::Event& event : frame.events)
            writer.addEvent(event);
        // Events are added before endFrame, so each frame's events are written with that frame's
        // time.
        writer.endFrame(frame.time);
    }
    return out.str();
}

} // namespace quagmoor_test
