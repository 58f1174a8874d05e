// The recording reader on arbitrary bytes: it must never crash nor keep more than the input holds, every
// frame it hands out must be one a recording can hold, and a recording it read must come back the same when
// written again and read once more.
#include "FuzzSupport.h"

#include "replay/RecordingReader.h"
#include "replay/RecordingWriter.h"

#include <cstring>
#include <optional>
#include <sstream>

using quagmoor_fuzz::require;

namespace
{

bool sameEvent(const sf::Event& a, const sf::Event& b)
{
    if (a.type != b.type)
        return false;
    switch (a.type)
    {
    case sf::Event::KeyPressed:
    case sf::Event::KeyReleased:
        return a.key.code == b.key.code;
    case sf::Event::JoystickButtonPressed:
    case sf::Event::JoystickButtonReleased:
        return a.joystickButton.joystickId == b.joystickButton.joystickId &&
               a.joystickButton.button == b.joystickButton.button;
    case sf::Event::JoystickConnected:
    case sf::Event::JoystickDisconnected:
        return a.joystickConnect.joystickId == b.joystickConnect.joystickId;
    case sf::Event::JoystickMoved:
        return a.joystickMove.joystickId == b.joystickMove.joystickId &&
               a.joystickMove.axis == b.joystickMove.axis &&
               std::memcmp(&a.joystickMove.position, &b.joystickMove.position, sizeof(float)) == 0;
    default:
        return true;
    }
}

bool sameEvents(const std::vector<sf::Event>& a, const std::vector<sf::Event>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!sameEvent(a[i], b[i]))
            return false;
    return true;
}

/// Alike to the bit: a position read from bits may be NaN, which equals nothing.
bool sameEnd(const std::optional<fyr_gd::RunOutcome>& a, const std::optional<fyr_gd::RunOutcome>& b)
{
    if (!a || !b)
        return !a && !b;
    return a->points == b->points && a->health == b->health && a->frames == b->frames &&
           a->endReason == b->endReason &&
           std::memcmp(&a->playerPosition.x, &b->playerPosition.x, sizeof(float)) == 0 &&
           std::memcmp(&a->playerPosition.y, &b->playerPosition.y, sizeof(float)) == 0;
}

bool sameFrames(const std::vector<fyr_gd::RecordedFrame>& a, const std::vector<fyr_gd::RecordedFrame>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
    {
        if (std::memcmp(&a[i].time, &b[i].time, sizeof(float)) != 0 || !sameEvents(a[i].events, b[i].events))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::istringstream in(quagmoor_fuzz::asText(data, size));
    // A frame line takes at least 11 bytes ("f 00000000\n"), so the input's size bounds the frames.
    const fyr_gd::RecordingRead read = fyr_gd::RecordingReader::readAll(in, size / 11 + 1);
    require(read.ok == read.error.empty(), "a refused recording says why, a read one has no error");
    if (!read.ok)
    {
        require(read.frames.empty(), "a refused recording hands out no frames");
        return 0;
    }
    require(read.frames.size() <= size / 11, "every frame comes from a line of its own");
    for (const fyr_gd::RecordedFrame& frame : read.frames)
    {
        require(fyr_gd::recording::isValidFrameTime(frame.time), "frame times are within 0 .. 1 s");
        require(frame.events.size() <= fyr_gd::recording::MAX_EVENTS_PER_FRAME,
                "a frame has at most 1000 events");
    }

    fyr_gd::RecordingHeader header = read.header;
    // The writer writes only the current format, which names the map where format 2 kept one hash.
    if (header.mapHash)
    {
        header.levelFiles = {{"map", *header.mapHash}};
        header.mapHash.reset();
    }
    std::ostringstream out;
    fyr_gd::RecordingWriter writer;
    require(writer.open(out, header), "a header that was read can be written");
    for (const fyr_gd::RecordedFrame& frame : read.frames)
    {
        for (const sf::Event& event : frame.events)
            writer.addEvent(event);
        writer.endFrame(frame.time);
    }
    require(writer.isOpen(), "frames that were read can be written");
    if (read.end)
    {
        writer.end(*read.end);
        require(!writer.isOpen(), "the end that was read can be written, and closes the recording");
    }
    std::istringstream again(out.str());
    const fyr_gd::RecordingRead reread = fyr_gd::RecordingReader::readAll(again, read.frames.size());
    require(reread.ok && reread.note.empty(), "a written recording reads whole");
    require(reread.header.gameVersion == header.gameVersion &&
                reread.header.levelFiles == header.levelFiles && !reread.header.mapHash &&
                reread.header.seed == header.seed && reread.header.heldKeys == header.heldKeys &&
                sameEvents(reread.header.pads, header.pads) && reread.header.bindings == header.bindings,
            "the header comes back the same");
    require(sameFrames(reread.frames, read.frames), "the frames come back the same");
    require(sameEnd(reread.end, read.end), "the run's end comes back the same");
    return 0;
}
