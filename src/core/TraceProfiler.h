#pragma once

#include "core/ReplacingFile.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace fyr_gd
{

/// One timed scope as written into a trace file; times are whole microseconds of the steady clock.
struct ProfileResult
{
    std::string name;
    int64_t start = 0;
    int64_t end = 0;
    /// FNV-1a hash of the OS identifier of the thread that stopped the scope.
    uint32_t threadId = 0;
};

/// 32-bit FNV-1a over the four bytes of an OS thread id, least significant byte first.
uint32_t hashThreadId(uint32_t osThreadId);

/// The system's 32-bit id of the calling thread: gettid() on Linux, GetCurrentThreadId() on Windows.
uint32_t currentOsThreadId();

/// The FNV-1a hash of currentOsThreadId(), as written into the "tid" field.
uint32_t currentThreadHash();

/// Writes profile results as a trace-event JSON file (one line) that a trace viewer shows as a timeline.
/// The game uses the one instance from getInstance(); the events go to the file of the open session.
class TraceProfiler
{
public:
    /// The one instance, created on first use; at process exit it writes the open session's footer.
    static TraceProfiler& getInstance();

    /// Events a session may write into its file, in bytes (separators included). Later events are dropped
    /// as if the disk were full, so a long run keeps a bounded file that still gets its footer.
    static constexpr std::uint64_t MAX_EVENT_BYTES = std::uint64_t{256} * 1024 * 1024;

    /// Tests may build their own instance, with a smaller cap; the game uses getInstance().
    explicit TraceProfiler(std::uint64_t maxEventBytes = MAX_EVENT_BYTES) : m_maxEventBytes(maxEventBytes) {}
    /// The cap on the events of a session, in bytes.
    std::uint64_t getMaxEventBytes() const { return m_maxEventBytes; }
    /// Ends an open session as endSession() does.
    ~TraceProfiler();
    TraceProfiler(const TraceProfiler&) = delete;
    TraceProfiler& operator=(const TraceProfiler&) = delete;

    /// Ends an open session first, then writes the header into a new file that replaces filepath when the
    /// session ends (ReplacingFile). A file that cannot be made loses the session's events silently. Not
    /// thread-safe against writers.
    void beginSession(const std::string& name, const std::string& filepath);
    /// Writes the footer, closes the file and puts it in place; does nothing when no session is open.
    void endSession();
    /// Appends one event to the open session's file; with no open session the event is dropped, and so is
    /// every event from the first one that would take the session past the byte cap.
    /// Double quotes in the name are written as single quotes. Thread-safe.
    void writeProfile(const ProfileResult& result);

private:
    std::string m_sessionName = "None";
    /// Open while a session is.
    std::unique_ptr<ReplacingFile> m_file;
    int m_profileCount = 0;
    std::mutex m_lock;
    bool m_activeSession = false;
    std::uint64_t m_maxEventBytes;
    /// Bytes of events written since the session began.
    std::uint64_t m_eventBytes = 0;
    /// Set once an event did not fit under the cap; cleared when a session begins.
    bool m_sessionFull = false;
};

/// Times its own lifetime and writes one complete event to TraceProfiler::getInstance() when stopped or
/// destroyed, whichever comes first: a scope reports exactly once.
class ProfileScope
{
public:
    explicit ProfileScope(const std::string& name);
    ~ProfileScope();
    ProfileScope(const ProfileScope&) = delete;
    ProfileScope& operator=(const ProfileScope&) = delete;

    /// Ends the timing and writes the event now; the destructor then writes nothing. Each call writes an
    /// event, so call it at most once.
    void stop();

private:
    ProfileResult m_result;
    std::chrono::steady_clock::time_point m_startTimepoint;
    bool m_stopped = false;
};

} // namespace fyr_gd
