#pragma once

#include "input/Controls.h"
#include "replay/Recording.h"
#include "replay/RunOutcome.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <istream>
#include <optional>
#include <string>
#include <vector>

namespace fyr_gd
{

/// A whole recording read at once (RecordingReader::readAll).
struct RecordingRead
{
    bool ok = false;
    RecordingHeader header;
    std::vector<RecordedFrame> frames;
    /// Why the recording was refused; empty when ok.
    std::string error;
    /// What was left out of a readable recording (an incomplete last line); usually empty.
    std::string note;
    /// How the recorded run ended, when the recording says.
    std::optional<RunOutcome> end;
};

/// Reads a recording (see Recording.h) frame by frame, so memory stays bounded by one line whatever the
/// file holds. Anything it cannot use (a wrong magic word, an unknown format version, a malformed line, a
/// value out of range, a line over MAX_LINE_BYTES, over MAX_EVENTS_PER_FRAME events) stops the reading
/// with a message naming the line. A last line without its '\n', as a crash leaves it, is left out with a
/// note. Never throws.
class RecordingReader
{
public:
    /// What next() found.
    enum class Next
    {
        Frame,
        /// The recording is over; getNote() tells what was left out, if anything.
        End,
        /// getError() tells why the recording cannot be read further.
        Error
    };

    /// povUp: the end of PovY at which the pads report the d-pad's up (see recordedAxisPosition); the pad
    /// events read are in that meaning.
    explicit RecordingReader(float povUp = SFML_POV_UP) : m_povUp(povUp) {}
    RecordingReader(const RecordingReader&) = delete;
    RecordingReader& operator=(const RecordingReader&) = delete;

    /// Opens file and reads its header. False, with the reason in getError(), when it cannot.
    bool open(const std::filesystem::path& file);
    /// The same from in, which must outlive the reader or its next open.
    bool open(std::istream& in);

    /// Valid after a successful open.
    const RecordingHeader& getHeader() const { return m_header; }

    /// Reads the next frame into frame. The line of the run's end, which must be the last, gives End.
    Next next(RecordedFrame& frame);
    /// How the recorded run ended, once next() has read it; empty for a recording without it (the game
    /// stopped during the run).
    const std::optional<RunOutcome>& getEnd() const { return m_end; }

    /// Why the last open or next failed: the source, the line and the reason.
    const std::string& getError() const { return m_error; }
    /// What was left out at the end of a readable recording; empty when nothing was.
    const std::string& getNote() const { return m_note; }

    /// Reads the whole recording from in, refusing one of more than maxFrames frames.
    static RecordingRead readAll(std::istream& in, std::size_t maxFrames);

private:
    enum class Line
    {
        Whole,
        End,
        Incomplete,
        TooLong,
        Unreadable
    };

    bool start();
    /// Reads the next line into m_line, without its '\n' (nor a '\r' before it).
    Line readLine();
    /// Reads a header line into m_words.
    bool readHeaderWords();
    /// Reads a header line that must begin with word; its other words land in m_words.
    bool readHeaderLine(const char* word);
    bool readHeader();
    /// Reads the "bind" lines of format 4 into the header's bindings.
    bool readBindings();
    /// Reads the level's files of format 3 up to the seed's line, which is left in m_words.
    bool readLevelFiles();
    /// Reads m_words, the tag taken off, as a file's hash and name into file.
    bool readFingerprint(FileFingerprint& file);
    /// Reads m_line as a frame or as the run's end (into m_end).
    bool readFrame(RecordedFrame& frame);
    bool readEnd();
    /// Reads the events in m_words from first on into events; padsOnly refuses any but pad events.
    bool readEvents(std::size_t first, bool padsOnly, std::vector<sf::Event>& events);
    /// Sets the error about the current line and returns false.
    bool fail(const std::string& why);

    float m_povUp;
    std::ifstream m_file;
    std::istream* m_in = nullptr;
    std::string m_source;
    std::uint64_t m_lineNumber = 0;
    std::string m_line;
    std::vector<std::string> m_words;
    RecordingHeader m_header;
    std::optional<RunOutcome> m_end;
    std::string m_error;
    std::string m_note;
    bool m_failed = false;
};

} // namespace fyr_gd
