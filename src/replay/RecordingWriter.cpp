/*
 * Turns a run's header and its input events into the text lines of a recording. Either open picks
 * a file or a caller's stream and hands over to start, which checks the header, writes it in one
 * piece and flushes. addEvent then appends each kept event's text to m_line, and endFrame puts the
 * frame tag and time in front, writes and flushes the line, and resets the frame's counters. end
 * writes the outcome line and closes. Any check or write that fails goes through fail, which
 * reports on sf::err() and closes, so isOpen turns false and every later call returns at once.
 */
#include "replay/RecordingWriter.h"

#include "core/PathText.h"
#include "input/InputManager.h"

#include <SFML/System/Err.hpp>
#include <SFML/Window/Joystick.hpp>

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace fyr_gd
{

namespace
{

/// The float's bits as eight hex digits: the one form that reads back as exactly the same float.
std::string floatBits(float value)
{
    // memcpy copies the float's bytes rather than reading them through a cast pointer; 1.0f, for
    // example, has the bits 0x3F800000 and is written "3f800000", eight lowercase digits plus the
    // terminator in the nine-byte buffer.
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    char text[9];
    std::snprintf(text, sizeof text, "%08" PRIx32, bits);
    return text;
}

// Unlike eventText, this refuses sf::Keyboard::Unknown (-1): a held key in the header must be a
// real key of the keyboard.
bool isKeyboardKey(int code)
{
    return code >= 0 && code < sf::Keyboard::KeyCount;
}

/// The name as a header writes it: one word of printable ASCII and bytes beyond it.
std::string fileNameText(const std::string& name)
{
    std::string text;
    for (const char c : name)
    {
        const unsigned char byte = static_cast<unsigned char>(c);
        // Spaces and control bytes would split or break the line, and '%' itself is escaped so an
        // escape cannot be misread; bytes from 0x80 up pass through unchanged. For example, "my
        // map.tmx" becomes "my%20map.tmx" and "50%" becomes "50%25".
        if (byte > ' ' && byte != '%' && byte != 0x7f)
        {
            text += c;
            continue;
        }
        // The buffer of four holds '%', two uppercase hex digits and the terminator.
        char escaped[4];
        std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
        text += escaped;
    }
    return text;
}

std::string fingerprintText(const char* tag, const FileFingerprint& file)
{
    // The 64-bit hash is written as sixteen zero-padded lowercase hex digits, so the line reads
    // "tag kind:hash name" followed by its '\n'.
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016" PRIx64, file.hash);
    return std::string(tag) + ' ' + recording::MAP_HASH_KIND + ':' + hash + ' ' + fileNameText(file.name) +
           '\n';
}

} // namespace

// An empty result means the event is not kept: addEvent drops it, and start refuses a header pad
// that gives it.
std::string RecordingWriter::eventText(const sf::Event& event) const
{
    // Beyond SFML's own event types, so no case of the switch.
    if (event.type == recording::FOCUS_AWAY_EVENT)
        return recording::FOCUS_AWAY_TAG;
    switch (event.type)
    {
    case sf::Event::KeyPressed:
    case sf::Event::KeyReleased:
        // Unknown keys (-1) reach the input too, which ignores them; they are kept as it saw them.
        if (event.key.code < sf::Keyboard::Unknown || event.key.code >= sf::Keyboard::KeyCount)
            return {};
        return std::string(event.type == sf::Event::KeyPressed ? recording::KEY_PRESSED_TAG
                                                               : recording::KEY_RELEASED_TAG) +
               ' ' + std::to_string(event.key.code);
    case sf::Event::LostFocus:
        return recording::LOST_FOCUS_TAG;
    case sf::Event::GainedFocus:
        return recording::GAINED_FOCUS_TAG;
    case recording::RELEASE_ALL_EVENT:
        return recording::RELEASE_ALL_TAG;
    case sf::Event::JoystickConnected:
    case sf::Event::JoystickDisconnected:
        // An id at or beyond sf::Joystick::Count is one SFML never reports, so the event is
        // dropped.
        if (event.joystickConnect.joystickId >= sf::Joystick::Count)
            return {};
        return std::string(event.type == sf::Event::JoystickConnected
                               ? recording::JOYSTICK_CONNECTED_TAG
                               : recording::JOYSTICK_DISCONNECTED_TAG) +
               ' ' + std::to_string(event.joystickConnect.joystickId);
    case sf::Event::JoystickButtonPressed:
    case sf::Event::JoystickButtonReleased:
        if (event.joystickButton.joystickId >= sf::Joystick::Count ||
            event.joystickButton.button >= sf::Joystick::ButtonCount)
            return {};
        return std::string(event.type == sf::Event::JoystickButtonPressed
                               ? recording::JOYSTICK_PRESSED_TAG
                               : recording::JOYSTICK_RELEASED_TAG) +
               ' ' + std::to_string(event.joystickButton.joystickId) + ' ' +
               std::to_string(event.joystickButton.button);
    case sf::Event::JoystickMoved:
        // The negated comparison also refuses NaN, since every comparison with NaN is false; the
        // position kept is recordedAxisPosition's, under this writer's m_povUp, written as float
        // bits.
        if (event.joystickMove.joystickId >= sf::Joystick::Count ||
            static_cast<int>(event.joystickMove.axis) < 0 ||
            static_cast<int>(event.joystickMove.axis) >= static_cast<int>(sf::Joystick::AxisCount) ||
            !(std::fabs(event.joystickMove.position) <= recording::MAX_AXIS_POSITION))
            return {};
        return std::string(recording::JOYSTICK_MOVED_TAG) + ' ' +
               std::to_string(event.joystickMove.joystickId) + ' ' + std::to_string(event.joystickMove.axis) +
               ' ' +
               floatBits(recording::recordedAxisPosition(event.joystickMove.axis, event.joystickMove.position,
                                                         m_povUp));
    // Every other event type gives empty text and is not recorded.
    default:
        return {};
    }
}

bool RecordingWriter::open(const std::filesystem::path& file, const RecordingHeader& header)
{
    // Closing first releases any file or stream still open and drops the unfinished frame's events
    // before the new recording starts.
    close();
    m_name = pathText(file);
    // Binary: the lines end in '\n' on every system.
    m_file.open(file, std::ios::binary | std::ios::trunc);
    if (!m_file)
    {
        sf::err() << "Could not write the recording " << m_name << "\n";
        return false;
    }
    // m_out is set only after the file opened, so a failed open leaves isOpen false.
    m_out = &m_file;
    return start(header);
}

bool RecordingWriter::open(std::ostream& out, const RecordingHeader& header)
{
    close();
    // This stands as the recording's name in every message, since a stream has no path.
    m_name = "(stream)";
    m_out = &out;
    return start(header);
}

bool RecordingWriter::start(const RecordingHeader& header)
{
    // Every check runs before anything is written, so a refused header puts nothing into the
    // output.
    if (!recording::isVersionText(header.gameVersion))
    {
        fail("the game version \"" + header.gameVersion + "\" cannot be recorded");
        return false;
    }
    if (header.heldKeys.size() > static_cast<std::size_t>(sf::Keyboard::KeyCount))
    {
        fail("more keys held than the keyboard has");
        return false;
    }
    if (header.levelFiles.empty())
    {
        fail("no map is named");
        return false;
    }
    // levelFiles holds the map first and then its tilesets and templates, hence one more than
    // MAX_USED_FILES.
    if (header.levelFiles.size() > recording::MAX_USED_FILES + 1)
    {
        fail("the map uses more than " + std::to_string(recording::MAX_USED_FILES) +
             " tilesets and templates");
        return false;
    }
    // The header's lines come in this order: magic word and format version, game, map, each used
    // file, seed, held keys, pads, then one bind line per action.
    std::string text = std::string(recording::MAGIC) + ' ' + std::to_string(recording::FORMAT_VERSION) +
                       "\ngame " + header.gameVersion + '\n';
    for (std::size_t i = 0; i < header.levelFiles.size(); ++i)
    {
        if (header.levelFiles[i].name.empty())
        {
            fail("a file of the level has no name");
            return false;
        }
        text += fingerprintText(i == 0 ? recording::MAP_TAG : recording::USES_TAG, header.levelFiles[i]);
    }
    text += "seed " + std::to_string(header.seed) + "\nheld";
    for (const sf::Keyboard::Key key : header.heldKeys)
    {
        if (!isKeyboardKey(key))
        {
            fail("the held key " + std::to_string(key) + " is not a key of the keyboard");
            return false;
        }
        text += ' ' + std::to_string(key);
    }
    // The '\n' ends the held line, which may have no keys after its word.
    text += std::string("\n") + recording::PADS_TAG;
    for (const sf::Event& event : header.pads)
    {
        // A pad event must pass both isPadEvent and eventText's range checks.
        const std::string padText = InputManager::isPadEvent(event) ? eventText(event) : std::string();
        if (padText.empty())
        {
            fail("the pads at the start hold an event that is no pad's");
            return false;
        }
        text += ' ' + padText;
    }
    text += '\n';
    // Each action, in actions() order, gives BIND_TAG and its id, its set keys (empty slots are
    // skipped), BIND_PAD_WORD, then its buttons.
    for (std::size_t i = 0; i < Bindings::actions().size(); ++i)
    {
        const Bindings::Binding& binding = header.bindings.get(i);
        text += std::string(recording::BIND_TAG) + ' ' + Bindings::actions()[i].id;
        for (const std::optional<sf::Keyboard::Key>& key : binding.keys)
            if (key)
                text += ' ' + std::to_string(*key);
        text += std::string(" ") + recording::BIND_PAD_WORD;
        for (const unsigned int button : binding.buttons)
            text += ' ' + std::to_string(button);
        text += '\n';
    }
    *m_out << text;
    // The stream is tested after the flush, so a failure in either the write or the flush is
    // caught.
    m_out->flush();
    if (!*m_out)
    {
        fail("the header could not be written");
        return false;
    }
    // The frame's counters start over only once the header is written.
    m_line.clear();
    m_eventCount = 0;
    m_reportedExcess = false;
    m_frameCount = 0;
    return true;
}

void RecordingWriter::addEvent(const sf::Event& event)
{
    if (!isOpen())
        return;
    const std::string text = eventText(event);
    if (text.empty())
        return;
    // Events over the limit are dropped; m_reportedExcess is reset only in start, so one report
    // covers the whole recording. It names frame m_frameCount + 1 because the current frame is not
    // yet written.
    if (m_eventCount == recording::MAX_EVENTS_PER_FRAME)
    {
        if (!m_reportedExcess)
            sf::err() << "The recording " << m_name << " keeps only " << recording::MAX_EVENTS_PER_FRAME
                      << " events of frame " << m_frameCount + 1 << "; it will not replay exactly\n";
        m_reportedExcess = true;
        return;
    }
    m_line += ' ';
    m_line += text;
    ++m_eventCount;
}

void RecordingWriter::endFrame(float frameTime)
{
    if (!isOpen())
        return;
    // The time is checked before the line is built, so a bad time writes nothing of the frame.
    if (!recording::isValidFrameTime(frameTime))
    {
        fail("frame " + std::to_string(m_frameCount + 1) + " has the time " + std::to_string(frameTime) +
             " s, outside 0 .. 1 s");
        return;
    }
    // The whole line is written and flushed at once: a crash cuts at most this line, which then lacks its
    // '\n' and is left out by the reader.
    const std::string line = std::string(recording::FRAME_TAG) + ' ' + floatBits(frameTime) + m_line + '\n';
    // Every event in m_line begins with its own space, so the line reads "tag time event event\n".
    m_out->write(line.data(), static_cast<std::streamsize>(line.size()));
    m_out->flush();
    m_line.clear();
    // The counters are cleared even when the write failed; fail then closes the recording.
    m_eventCount = 0;
    if (!*m_out)
    {
        fail("frame " + std::to_string(m_frameCount + 1) + " could not be written");
        return;
    }
    // Counted only after a successful write, so getFrameCount always matches the whole frames in
    // the output.
    ++m_frameCount;
}

void RecordingWriter::end(const RunOutcome& outcome)
{
    if (!isOpen())
        return;
    // RECORDING_ENDED is refused: only a replay can report a run cut off by its recording's end.
    if (outcome.endReason != RunOutcome::HEALTH && outcome.endReason != RunOutcome::ESCAPE)
    {
        fail("a run cannot end by \"" + outcome.endReason + "\"");
        return;
    }
    // Points, health and frames are written as decimal numbers, the position as float bits, so the
    // replay can compare the position exactly.
    const std::string line = std::string(recording::END_TAG) + ' ' + std::to_string(outcome.points) + ' ' +
                             std::to_string(outcome.health) + ' ' + std::to_string(outcome.frames) + ' ' +
                             outcome.endReason + ' ' + floatBits(outcome.playerPosition.x) + ' ' +
                             floatBits(outcome.playerPosition.y) + '\n';
    m_out->write(line.data(), static_cast<std::streamsize>(line.size()));
    m_out->flush();
    if (!*m_out)
        fail("the end of the run could not be written");
    else
        close();
}

void RecordingWriter::fail(const std::string& why)
{
    sf::err() << "The recording " << m_name << " stops: " << why << "\n";
    close();
}

void RecordingWriter::close()
{
    // For a caller's stream only m_out is cleared; the stream itself stays open. m_frameCount and
    // m_name are kept, while events of an unfinished frame are dropped unwritten.
    if (m_file.is_open())
        m_file.close();
    m_out = nullptr;
    m_line.clear();
    m_eventCount = 0;
}

} // namespace fyr_gd
