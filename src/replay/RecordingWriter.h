#pragma once

#include "input/Controls.h"
#include "replay/Recording.h"
#include "replay/RunOutcome.h"

#include <SFML/Window/Event.hpp>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

namespace fyr_gd
{

/// Writes a recording (see Recording.h) while the run goes on: the header when opened, then one line a
/// frame, flushed at once, so a crash leaves every whole frame readable. A failure is reported once on
/// sf::err() and ends the recording; the run itself goes on.
class RecordingWriter
{
public:
    /// povUp: the end of PovY at which the pads report the d-pad's up (see recordedAxisPosition).
    explicit RecordingWriter(float povUp = SFML_POV_UP) : m_povUp(povUp) {}
    RecordingWriter(const RecordingWriter&) = delete;
    RecordingWriter& operator=(const RecordingWriter&) = delete;

    /// Creates or empties file and writes header. False, with the reason reported, when the file cannot be
    /// written or the header cannot be recorded (a version with spaces, no map or a file without a name,
    /// more than MAX_USED_FILES used files, a key outside the keyboard, a pad event beyond SFML's pads or
    /// no pad event at all).
    bool open(const std::filesystem::path& file, const RecordingHeader& header);
    /// The same into out, which must outlive the writer or the next open.
    bool open(std::ostream& out, const RecordingHeader& header);
    /// Open and no write has failed.
    bool isOpen() const { return m_out != nullptr; }

    /// Notes an event of the frame under way. Only key, focus and joystick events are kept, and only values
    /// SFML can produce, besides RELEASE_ALL_EVENT and FOCUS_AWAY_EVENT; a frame keeps at most
    /// MAX_EVENTS_PER_FRAME of them (the first excess is reported: such a recording no longer replays
    /// exactly).
    void addEvent(const sf::Event& event);
    /// Writes the frame of frameTime seconds with the events noted since the last one, and flushes. A time
    /// outside 0 .. MAX_FRAME_TIME (or NaN) is reported and ends the recording.
    void endFrame(float frameTime);
    /// Frames written since open.
    std::uint64_t getFrameCount() const { return m_frameCount; }

    /// Writes how the run ended (its reason must be HEALTH or ESCAPE) and closes the recording.
    void end(const RunOutcome& outcome);
    /// Ends the recording; the file keeps every frame written.
    void close();

private:
    bool start(const RecordingHeader& header);
    /// The event as the file writes it, or empty for an event a recording does not keep.
    std::string eventText(const sf::Event& event) const;
    /// Reports what went wrong with the recording and closes it.
    void fail(const std::string& why);

    float m_povUp;
    std::ofstream m_file;
    std::ostream* m_out = nullptr;
    std::string m_name;
    std::string m_line;
    std::size_t m_eventCount = 0;
    bool m_reportedExcess = false;
    std::uint64_t m_frameCount = 0;
};

} // namespace fyr_gd
