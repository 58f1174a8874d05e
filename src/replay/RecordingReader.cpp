/*
 * Reads a recording in the text format set out in Recording.h. open takes a file or a stream, and
 * start clears the earlier results and parses the header. next then yields one frame at a time
 * until End or Error. readLine pulls bytes straight from the stream buffer, counts lines for
 * fail's messages and caps each line's length. readHeaderLine takes each header line, checks its
 * tag, strips it and leaves the remaining words in m_words for the caller. Once the header or a
 * frame fails, m_failed keeps next returning Error. readAll drives one reader over a whole stream
 * and keeps the frames only when the whole read succeeds.
 */
#include "replay/RecordingReader.h"

#include "core/PathText.h"
#include "input/InputManager.h"

#include <SFML/Window/Joystick.hpp>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace fyr_gd
{

namespace
{

/// value from the decimal digits of text, at most max; no sign, no spaces.
bool parseUnsigned(const std::string& text, std::uint64_t max, std::uint64_t& value)
{
    // 20 digits hold any 64-bit number; more would overflow.
    if (text.empty() || text.size() > 20)
        return false;
    value = 0;
    for (const char c : text)
    {
        if (c < '0' || c > '9')
            return false;
        const std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
        // The check keeps value * 10 + digit within max, and digit > max keeps max - digit from
        // wrapping: for max 255 and "256", value is 25 before the last digit, (255 - 6) / 10 = 24
        // is below 25, so the text is refused, while "255" passes with 25 <= 25.
        if (digit > max || value > (max - digit) / 10)
            return false;
        value = value * 10 + digit;
    }
    return true;
}

/// value from text: an optional '-' and the decimal digits of a number that an int holds.
bool parseInt(const std::string& text, int& value)
{
    // A lone "-" leaves no digits, which parseUnsigned refuses.
    const bool negative = !text.empty() && text[0] == '-';
    std::uint64_t magnitude = 0;
    // The most negative int has no positive counterpart.
    const std::uint64_t max = negative ? std::uint64_t{INT32_MAX} + 1 : std::uint64_t{INT32_MAX};
    if (!parseUnsigned(negative ? text.substr(1) : text, max, magnitude))
        return false;
    // Negating through int64 keeps -2147483648 exact: its magnitude 2147483648 negates without
    // overflow, and the result fits an int.
    value = negative ? static_cast<int>(-static_cast<std::int64_t>(magnitude)) : static_cast<int>(magnitude);
    return true;
}

/// value from exactly digits hex digits.
bool parseHex(const std::string& text, std::size_t digits, std::uint64_t& value)
{
    // Exactly digits characters are taken, so 16 digits at most fill 64 bits and value never
    // overflows; both letter cases are accepted.
    if (text.size() != digits)
        return false;
    value = 0;
    for (const char c : text)
    {
        int digit = 0;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return false;
        value = value * 16 + static_cast<std::uint64_t>(digit);
    }
    return true;
}

bool parseFloatBits(const std::string& text, float& value)
{
    std::uint64_t bits = 0;
    // The float is rebuilt from its bit pattern, so a frame time or position reads back as the
    // very float written; 8 digits always fit in 32 bits.
    if (!parseHex(text, 8, bits))
        return false;
    const std::uint32_t bits32 = static_cast<std::uint32_t>(bits);
    std::memcpy(&value, &bits32, sizeof value);
    return true;
}

/// A key code as the input sees it: a key of the keyboard, or -1 for an unknown key when allowUnknown.
bool parseKey(const std::string& text, bool allowUnknown, sf::Keyboard::Key& key)
{
    std::uint64_t code = 0;
    // -1 is checked before parseUnsigned, which takes no sign; held keys and bindings pass
    // allowUnknown as false, so only events may carry sf::Keyboard::Unknown.
    if (allowUnknown && text == "-1")
    {
        key = sf::Keyboard::Unknown;
        return true;
    }
    // KeyCount - 1 is the highest code taken, so codes run from 0 to KeyCount - 1.
    if (!parseUnsigned(text, sf::Keyboard::KeyCount - 1, code))
        return false;
    key = static_cast<sf::Keyboard::Key>(code);
    return true;
}

// value from decimal text strictly below limit, e.g. a pad id below sf::Joystick::Count; every
// call here passes a limit of at least 1.
bool parseBelow(const std::string& text, unsigned limit, unsigned& value)
{
    std::uint64_t parsed = 0;
    if (!parseUnsigned(text, limit - 1, parsed))
        return false;
    value = static_cast<unsigned>(parsed);
    return true;
}

/// name from its text in a header: '%' and two hex digits stand for a byte.
bool parseFileName(const std::string& text, std::string& name)
{
    name.clear();
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] != '%')
        {
            name += text[i];
            continue;
        }
        std::uint64_t byte = 0;
        // substr stops at the text's end, so a '%' with fewer than two characters after it gives
        // fewer than 2 digits and is refused; "%20" adds a space, and i then skips past the two
        // digits.
        if (!parseHex(text.substr(i + 1, 2), 2, byte))
            return false;
        name += static_cast<char>(byte);
        i += 2;
    }
    // Empty text gives an empty name, which is refused.
    return !name.empty();
}

// Splits at single spaces only: a run of spaces yields no empty words, so "a  b" gives two words,
// and tabs stay inside words.
void splitWords(const std::string& line, std::vector<std::string>& words)
{
    words.clear();
    std::size_t start = 0;
    while (start < line.size())
    {
        // find gives npos for the last word, which min turns into the line's end.
        const std::size_t end = std::min(line.find(' ', start), line.size());
        if (end > start)
            words.push_back(line.substr(start, end - start));
        start = end + 1;
    }
}

} // namespace

// Any earlier file is closed first so one reader can be reused; m_in stays null unless the file
// opens, so a failed open leaves next nothing to read.
bool RecordingReader::open(const std::filesystem::path& file)
{
    m_file.close();
    m_source = pathText(file);
    m_in = nullptr;
    m_file.open(file, std::ios::binary);
    if (!m_file)
    {
        m_error = m_source + ": cannot be opened";
        m_failed = true;
        return false;
    }
    m_in = &m_file;
    return start();
}

// The stream is not owned: m_in points at it, so it must outlive the reading.
bool RecordingReader::open(std::istream& in)
{
    m_file.close();
    m_source = "recording";
    m_in = &in;
    return start();
}

// Clears every result of an earlier recording before the header is read, so the getters never mix
// two files.
bool RecordingReader::start()
{
    m_lineNumber = 0;
    m_header = {};
    m_end.reset();
    m_error.clear();
    m_note.clear();
    m_failed = false;
    if (!readHeader())
    {
        // m_failed makes every later next return Error, and the header's message stays in m_error.
        m_failed = true;
        return false;
    }
    return true;
}

RecordingReader::Line RecordingReader::readLine()
{
    m_line.clear();
    ++m_lineNumber;
    // Bytes come from the stream buffer one at a time rather than through the stream's own
    // reading; a null buffer counts as unreadable.
    std::streambuf* buffer = m_in->rdbuf();
    if (buffer == nullptr)
        return Line::Unreadable;
    for (;;)
    {
        const std::streambuf::int_type c = buffer->sbumpc();
        if (std::streambuf::traits_type::eq_int_type(c, std::streambuf::traits_type::eof()))
            return m_line.empty() ? Line::End : Line::Incomplete;
        if (c == '\n')
            break;
        // Refused before it is read whole, so a line without end never fills the memory.
        if (m_line.size() == recording::MAX_LINE_BYTES)
            return Line::TooLong;
        m_line.push_back(static_cast<char>(c));
    }
    // A '\r' before the '\n' is dropped, so lines ending in "\r\n" read the same.
    if (!m_line.empty() && m_line.back() == '\r')
        m_line.pop_back();
    return Line::Whole;
}

bool RecordingReader::fail(const std::string& why)
{
    // Always returns false so callers can write return fail(...); the line number is that of the
    // last line read.
    m_error = m_source + ": line " + std::to_string(m_lineNumber) + ": " + why;
    return false;
}

bool RecordingReader::readHeaderWords()
{
    // Inside the header any line that is not Whole is an error, unlike in next, where a missing
    // last line only ends the frames.
    switch (readLine())
    {
    case Line::Whole:
        break;
    case Line::End:
    case Line::Incomplete:
        return fail("the recording ends inside its header");
    case Line::TooLong:
        return fail("longer than " + std::to_string(recording::MAX_LINE_BYTES) + " bytes");
    case Line::Unreadable:
        return fail("cannot be read");
    }
    splitWords(m_line, m_words);
    return true;
}

bool RecordingReader::readHeaderLine(const char* word)
{
    if (!readHeaderWords())
        return false;
    if (m_words.empty() || m_words.front() != word)
        return fail(std::string("expected \"") + word + "\"");
    // With the tag removed, m_words[0] is the line's first value.
    m_words.erase(m_words.begin());
    return true;
}

bool RecordingReader::readFingerprint(FileFingerprint& file)
{
    const std::string kind = std::string(recording::MAP_HASH_KIND) + ':';
    // Exactly two words: the kind with its colon followed by exactly 16 hex digits, then the
    // encoded file name.
    return m_words.size() == 2 && m_words[0].compare(0, kind.size(), kind) == 0 &&
           parseHex(m_words[0].substr(std::min(kind.size(), m_words[0].size())), 16, file.hash) &&
           parseFileName(m_words[1], file.name);
}

bool RecordingReader::readLevelFiles()
{
    const std::string kind = std::string(recording::MAP_HASH_KIND) + ':';
    if (!readHeaderLine(recording::MAP_TAG))
        return false;
    FileFingerprint map;
    if (!readFingerprint(map))
        return fail("expected \"map " + kind + "\", 16 hex digits and the map's name");
    m_header.levelFiles.push_back(map);
    // Reads lines until one does not start with "uses"; that line's words stay in m_words for
    // readHeader, which expects the seed there.
    for (;;)
    {
        if (!readHeaderWords())
            return false;
        if (m_words.empty() || m_words.front() != recording::USES_TAG)
            return true;
        // The count includes the map and is checked before the next file is added: after the map
        // and 1024 used files, levelFiles holds 1025, so one more "uses" line is refused.
        if (m_header.levelFiles.size() > recording::MAX_USED_FILES)
            return fail("more than " + std::to_string(recording::MAX_USED_FILES) + " tilesets and templates");
        m_words.erase(m_words.begin());
        FileFingerprint used;
        if (!readFingerprint(used))
            return fail(std::string("expected \"") + recording::USES_TAG + ' ' + kind +
                        "\", 16 hex digits and the name of a tileset or template");
        m_header.levelFiles.push_back(used);
    }
}

bool RecordingReader::readHeader()
{
    // The first line decides whether this is a recording at all, before anything else is said about it.
    const Line first = readLine();
    const std::string magic = std::string(recording::MAGIC) + ' ';
    // The magic is checked before TooLong or Incomplete, so a file of another kind is reported as
    // such rather than by its length.
    if (first == Line::End || first == Line::Unreadable)
        return fail("the file is empty, not a Quagmoor recording");
    if (m_line.compare(0, magic.size(), magic) != 0)
        return fail(std::string("not a Quagmoor recording (it does not begin with \"") + recording::MAGIC +
                    "\")");
    if (first == Line::TooLong)
        return fail("longer than " + std::to_string(recording::MAX_LINE_BYTES) + " bytes");
    if (first == Line::Incomplete)
        return fail("the recording ends inside its header");
    splitWords(m_line, m_words);
    std::uint64_t version = 0;
    // The first line must be exactly the magic and one number; UINT32_MAX caps the digits before
    // the version's range check below.
    if (m_words.size() != 2 || !parseUnsigned(m_words[1], UINT32_MAX, version))
        return fail("the format version is not a number");
    // Format 2 keeps one map hash and no file names, so its header takes the other branch below.
    const bool oneMapHash = version == static_cast<std::uint64_t>(recording::FORMAT_VERSION_ONE_MAP_HASH);
    if (version < static_cast<std::uint64_t>(recording::FORMAT_VERSION_ONE_MAP_HASH) ||
        version > static_cast<std::uint64_t>(recording::FORMAT_VERSION))
        return fail("format version " + m_words[1] + " is not known (this game reads formats " +
                    std::to_string(recording::FORMAT_VERSION_ONE_MAP_HASH) + " to " +
                    std::to_string(recording::FORMAT_VERSION) + ")");
    // These defaults stay for formats 2 and 3, for which readBindings is never called.
    m_header.bindings = Bindings();

    if (!readHeaderLine("game"))
        return false;
    if (m_words.size() != 1 || !recording::isVersionText(m_words[0]))
        return fail("expected \"game\" and the game's version (printable characters, at most " +
                    std::to_string(recording::MAX_VERSION_BYTES) + ")");
    m_header.gameVersion = m_words[0];

    // Format 2: "map fnv1a64:" joined to the hash with no name, then the seed on a line of its
    // own.
    if (oneMapHash)
    {
        if (!readHeaderLine(recording::MAP_TAG))
            return false;
        const std::string kind = std::string(recording::MAP_HASH_KIND) + ':';
        std::uint64_t hash = 0;
        if (m_words.size() != 1 || m_words[0].compare(0, kind.size(), kind) != 0 ||
            !parseHex(m_words[0].substr(std::min(kind.size(), m_words[0].size())), 16, hash))
            return fail("expected \"map " + kind + "\" and 16 hex digits");
        m_header.mapHash = hash;
        if (!readHeaderLine("seed"))
            return false;
    }
    else
    {
        // The line after the level's files must be the seed's.
        if (!readLevelFiles())
            return false;
        if (m_words.empty() || m_words.front() != "seed")
            return fail("expected \"seed\"");
        // Removing "seed" leaves the number in m_words[0], as readHeaderLine does on the format 2
        // path.
        m_words.erase(m_words.begin());
    }
    std::uint64_t seed = 0;
    if (m_words.size() != 1 || !parseUnsigned(m_words[0], UINT32_MAX, seed))
        return fail("expected \"seed\" and a number from 0 to " + std::to_string(UINT32_MAX));
    m_header.seed = static_cast<std::uint32_t>(seed);

    if (!readHeaderLine("held"))
        return false;
    // Each key may be held only once, so more words than KeyCount cannot all be distinct; the
    // limit also bounds the duplicate search below.
    if (m_words.size() > static_cast<std::size_t>(sf::Keyboard::KeyCount))
        return fail("more keys held than the keyboard has");
    for (const std::string& word : m_words)
    {
        sf::Keyboard::Key key = sf::Keyboard::Unknown;
        if (!parseKey(word, false, key))
            return fail("the held key \"" + word + "\" is not a key of the keyboard");
        if (std::find(m_header.heldKeys.begin(), m_header.heldKeys.end(), key) != m_header.heldKeys.end())
            return fail("the key " + word + " is held twice");
        m_header.heldKeys.push_back(key);
    }

    if (!readHeaderLine(recording::PADS_TAG))
        return false;
    // The tag was taken off with the line's first word.
    if (!readEvents(0, true, m_header.pads))
        return false;
    // Formats 2 and 3 end the header with the pads line; format 4 adds one "bind" line per action.
    return version < static_cast<std::uint64_t>(recording::FORMAT_VERSION) || readBindings();
}

bool RecordingReader::readBindings()
{
    // The bind lines must follow the order of Bindings::actions(), each naming its own action's
    // id; keys come before the word "pad" and buttons after it.
    for (std::size_t i = 0; i < Bindings::actions().size(); ++i)
    {
        const std::string id = Bindings::actions()[i].id;
        if (!readHeaderLine(recording::BIND_TAG))
            return false;
        const std::string expected = std::string("expected \"") + recording::BIND_TAG + ' ' + id +
                                     "\", its keys, \"" + recording::BIND_PAD_WORD + "\" and its pad buttons";
        // The first "pad" splits the line; a second "pad" lands among the buttons and fails to
        // parse as one.
        const auto pad = std::find(m_words.begin(), m_words.end(), recording::BIND_PAD_WORD);
        if (m_words.empty() || m_words.front() != id || pad == m_words.end())
            return fail(expected);
        std::vector<sf::Keyboard::Key> keys;
        std::vector<unsigned int> buttons;
        for (auto word = m_words.begin() + 1; word != m_words.end(); ++word)
        {
            if (word == pad)
                continue;
            sf::Keyboard::Key key = sf::Keyboard::Unknown;
            unsigned int button = 0;
            // Example: "bind dash 57 pad 0" gives key 57 and button 0; a line with no keys or no
            // buttons parses here, and readKeysAndButtons decides whether it can be bound.
            if (word < pad ? !parseKey(*word, false, key)
                           : !parseBelow(*word, sf::Joystick::ButtonCount, button))
                return fail(expected);
            if (word < pad)
                keys.push_back(key);
            else
                buttons.push_back(button);
        }
        if (!m_header.bindings.readKeysAndButtons(i, keys, buttons))
            return fail("the keys of \"" + id + "\" cannot be bound");
    }
    return true;
}

RecordingReader::Next RecordingReader::next(RecordedFrame& frame)
{
    // After a failure, or with nothing open, next keeps returning Error; the failure's message is
    // kept, and only a reader that was never opened gets "no recording is open".
    if (m_failed || m_in == nullptr)
    {
        if (m_error.empty())
            m_error = "no recording is open";
        return Next::Error;
    }
    switch (readLine())
    {
    case Line::Whole:
        break;
    case Line::End:
        return Next::End;
    // A last line without '\n' is dropped with a note rather than failing, so a recording cut off
    // during a run still replays up to that line.
    case Line::Incomplete:
        m_note = m_source + ": line " + std::to_string(m_lineNumber) +
                 " is incomplete (the recording was cut off there) and was left out";
        return Next::End;
    case Line::TooLong:
        fail("longer than " + std::to_string(recording::MAX_LINE_BYTES) + " bytes");
        m_failed = true;
        return Next::Error;
    case Line::Unreadable:
        fail("cannot be read");
        m_failed = true;
        return Next::Error;
    }
    // readFrame reads either a frame or the end line; the end line sets m_end and leaves the
    // frame's events cleared.
    if (!readFrame(frame))
    {
        m_failed = true;
        return Next::Error;
    }
    if (!m_end)
        return Next::Frame;
    // How the run ended closes the recording: anything after it is a broken file, not more of the run.
    const Line after = readLine();
    // Only a true end of stream is accepted, so even an Incomplete line counts as going on; m_end
    // is cleared so a broken file reports no outcome.
    if (after != Line::End)
    {
        m_end.reset();
        fail("the recording goes on after its end");
        m_failed = true;
        return Next::Error;
    }
    return Next::End;
}

bool RecordingReader::readFrame(RecordedFrame& frame)
{
    splitWords(m_line, m_words);
    frame.events.clear();
    if (!m_words.empty() && m_words[0] == recording::END_TAG)
        return readEnd();
    // A frame needs at least "f" and its time, and its events begin at word 2.
    if (m_words.size() < 2 || m_words[0] != recording::FRAME_TAG)
        return fail("expected a frame: \"f\" and the frame time");
    if (!parseFloatBits(m_words[1], frame.time))
        return fail("the frame time \"" + m_words[1] + "\" is not a float's 8 hex digits");
    // NaN bits are refused here too, since every comparison with NaN is false.
    if (!recording::isValidFrameTime(frame.time))
        return fail("the frame time is not within 0 .. 1 s");
    return readEvents(2, false, frame.events);
}

bool RecordingReader::readEnd()
{
    RunOutcome end;
    // The health falls below 0 when a hit takes more than is left, as after a heart; the writer writes any
    // int for both.
    if (m_words.size() != 7 || !parseInt(m_words[1], end.points) || !parseInt(m_words[2], end.health) ||
        !parseUnsigned(m_words[3], UINT64_MAX, end.frames) ||
        (m_words[4] != RunOutcome::HEALTH && m_words[4] != RunOutcome::ESCAPE) ||
        !parseFloatBits(m_words[5], end.playerPosition.x) ||
        !parseFloatBits(m_words[6], end.playerPosition.y))
        return fail(std::string("expected \"end\", the points, the health, the frames, \"") +
                    RunOutcome::HEALTH + "\" or \"" + RunOutcome::ESCAPE +
                    "\" and the position's two floats as 8 hex digits each");
    // m_end is set only after every word has parsed, so a bad end line leaves no outcome.
    end.endReason = m_words[4];
    m_end = end;
    return true;
}

bool RecordingReader::readEvents(std::size_t first, bool padsOnly, std::vector<sf::Event>& events)
{
    std::size_t i = first;
    // Words one event takes after its tag.
    const auto take = [&](std::size_t count) { return i + count <= m_words.size(); };
    while (i < m_words.size())
    {
        // The limit is checked before each event, so a line may hold exactly MAX_EVENTS_PER_FRAME
        // events; events is not cleared here, and callers pass an empty vector.
        if (events.size() == recording::MAX_EVENTS_PER_FRAME)
            return fail("more than " + std::to_string(recording::MAX_EVENTS_PER_FRAME) +
                        " events in one frame");
        const std::string& tag = m_words[i++];
        // Value-initialised, so an event's fields left unset read as zero.
        sf::Event event{};
        if (tag == recording::KEY_PRESSED_TAG || tag == recording::KEY_RELEASED_TAG)
        {
            event.type = tag == recording::KEY_PRESSED_TAG ? sf::Event::KeyPressed : sf::Event::KeyReleased;
            event.key = {};
            // take(1) checks that the code's word exists before it is read; i then moves past that
            // word.
            if (!take(1) || !parseKey(m_words[i++], true, event.key.code))
                return fail("\"" + tag + "\" needs a key code from -1 to " +
                            std::to_string(sf::Keyboard::KeyCount - 1));
        }
        else if (tag == recording::LOST_FOCUS_TAG)
            event.type = sf::Event::LostFocus;
        else if (tag == recording::GAINED_FOCUS_TAG)
            event.type = sf::Event::GainedFocus;
        else if (tag == recording::RELEASE_ALL_TAG)
            event.type = recording::RELEASE_ALL_EVENT;
        else if (tag == recording::FOCUS_AWAY_TAG)
            event.type = recording::FOCUS_AWAY_EVENT;
        else if (tag == recording::JOYSTICK_CONNECTED_TAG || tag == recording::JOYSTICK_DISCONNECTED_TAG)
        {
            event.type = tag == recording::JOYSTICK_CONNECTED_TAG ? sf::Event::JoystickConnected
                                                                  : sf::Event::JoystickDisconnected;
            event.joystickConnect = {};
            if (!take(1) || !parseBelow(m_words[i++], sf::Joystick::Count, event.joystickConnect.joystickId))
                return fail("\"" + tag + "\" needs a joystick below " + std::to_string(sf::Joystick::Count));
        }
        else if (tag == recording::JOYSTICK_PRESSED_TAG || tag == recording::JOYSTICK_RELEASED_TAG)
        {
            event.type = tag == recording::JOYSTICK_PRESSED_TAG ? sf::Event::JoystickButtonPressed
                                                                : sf::Event::JoystickButtonReleased;
            event.joystickButton = {};
            if (!take(2) || !parseBelow(m_words[i], sf::Joystick::Count, event.joystickButton.joystickId) ||
                !parseBelow(m_words[i + 1], sf::Joystick::ButtonCount, event.joystickButton.button))
                return fail("\"" + tag + "\" needs a joystick below " + std::to_string(sf::Joystick::Count) +
                            " and a button below " + std::to_string(sf::Joystick::ButtonCount));
            i += 2;
        }
        else if (tag == recording::JOYSTICK_MOVED_TAG)
        {
            event.type = sf::Event::JoystickMoved;
            event.joystickMove = {};
            unsigned axis = 0;
            if (!take(3) || !parseBelow(m_words[i], sf::Joystick::Count, event.joystickMove.joystickId) ||
                !parseBelow(m_words[i + 1], sf::Joystick::AxisCount, axis) ||
                !parseFloatBits(m_words[i + 2], event.joystickMove.position) ||
                !(event.joystickMove.position >= -recording::MAX_AXIS_POSITION &&
                  event.joystickMove.position <= recording::MAX_AXIS_POSITION))
                return fail("\"" + tag + "\" needs a joystick below " + std::to_string(sf::Joystick::Count) +
                            ", an axis below " + std::to_string(sf::Joystick::AxisCount) +
                            " and a position within -100 .. 100 as a float's 8 hex digits");
            // m_povUp is the PovY end at which the pad reports up; when it is not -1, a recorded
            // PovY of -100 becomes 100, undoing the sign change made when writing.
            event.joystickMove.axis = static_cast<sf::Joystick::Axis>(axis);
            event.joystickMove.position = recording::recordedAxisPosition(
                event.joystickMove.axis, event.joystickMove.position, m_povUp);
            i += 3;
        }
        else
            return fail("unknown event \"" + tag + "\"");
        // Only the header's pads line passes padsOnly, so it holds no key or focus events; the
        // check runs after parsing, so a malformed event's own message comes first.
        if (padsOnly && !InputManager::isPadEvent(event))
            return fail("\"" + tag + "\" is no pad's event");
        events.push_back(event);
    }
    return true;
}

RecordingRead RecordingReader::readAll(std::istream& in, std::size_t maxFrames)
{
    // Any error leaves frames empty and ok false, so a caller gets the whole run or none of it;
    // the header is still kept once it has parsed.
    RecordingRead read;
    RecordingReader reader;
    if (!reader.open(in))
    {
        read.error = reader.getError();
        return read;
    }
    read.header = reader.getHeader();
    RecordedFrame frame;
    for (;;)
    {
        const Next next = reader.next(frame);
        if (next == Next::Error)
        {
            read.error = reader.getError();
            read.frames.clear();
            return read;
        }
        if (next == Next::End)
            break;
        // The count is checked before each frame is added, so exactly maxFrames frames are
        // accepted and one more fails; a maxFrames of 0 refuses any frame.
        if (read.frames.size() == maxFrames)
        {
            read.error = "recording: more than " + std::to_string(maxFrames) + " frames";
            read.frames.clear();
            return read;
        }
        read.frames.push_back(frame);
    }
    // The note about a cut-off last line, and the outcome when an end line was read, come only
    // with a successful read.
    read.note = reader.getNote();
    read.end = reader.getEnd();
    read.ok = true;
    return read;
}

} // namespace fyr_gd
