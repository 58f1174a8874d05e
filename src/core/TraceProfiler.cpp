/*
 * Collects timed scopes into a trace-event JSON file. ProfileScope measures steady-clock time and,
 * when stopped, hands a ProfileResult to the shared TraceProfiler, which formats it as one
 * complete event and appends it through a ReplacingFile. endSession writes the footer and commits,
 * so the target is replaced only by a whole file.
 */
#include "core/TraceProfiler.h"

#include "core/ReplacingFile.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace fyr_gd
{

namespace
{
constexpr uint32_t FNV_OFFSET_BASIS = 2166136261u;
constexpr uint32_t FNV_PRIME = 16777619u;

int64_t nanosecondsSinceEpoch(std::chrono::steady_clock::time_point timepoint)
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(timepoint.time_since_epoch()).count();
}
} // namespace

// Each step xors one byte into the low bits and multiplies by the prime modulo 2^32, taking the
// four bytes least significant first.
uint32_t hashThreadId(uint32_t osThreadId)
{
    uint32_t hash = FNV_OFFSET_BASIS;
    for (int byte = 0; byte < 4; ++byte)
    {
        hash ^= (osThreadId >> (8 * byte)) & 0xffu;
        hash *= FNV_PRIME;
    }
    return hash;
}

uint32_t currentOsThreadId()
{
#ifdef _WIN32
    return static_cast<uint32_t>(GetCurrentThreadId());
#else
    return static_cast<uint32_t>(gettid());
#endif
}

uint32_t currentThreadHash()
{
    return hashThreadId(currentOsThreadId());
}

TraceProfiler& TraceProfiler::getInstance()
{
    static TraceProfiler instance;
    return instance;
}

TraceProfiler::~TraceProfiler()
{
    endSession();
}

void TraceProfiler::beginSession(const std::string& name, const std::string& filepath)
{
    if (m_activeSession)
        endSession();
    m_activeSession = true;
    m_eventBytes = 0;
    m_sessionFull = false;
    // The file takes the old one's place when the session ends; a link planted there is replaced, and a
    // second game tracing in the same folder writes a file of its own meanwhile.
    m_file = std::make_unique<ReplacingFile>(filepath);
    // The header leaves the array open; every event but the first adds a leading comma, counted by
    // m_profileCount.
    m_file->write("{\"otherData\": {},\"traceEvents\":[");
    m_sessionName = name;
}

void TraceProfiler::endSession()
{
    if (!m_activeSession)
        return;
    m_activeSession = false;
    m_file->write("]}");
    // The result is ignored: on failure the target stays as it was and the events are lost.
    m_file->commit();
    m_file.reset();
    // Reset here so the next session's first event gets no leading comma.
    m_profileCount = 0;
}

void TraceProfiler::writeProfile(const ProfileResult& result)
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (!m_activeSession)
        return;

    if (m_sessionFull)
        return;

    std::string name = result.name;
    for (char& c : name)
        if (c == '"')
            c = '\'';

    std::string event = m_profileCount > 0 ? "," : "";
    event += "{";
    event += "\"cat\":\"function\",";
    event += "\"dur\":" + std::to_string(result.end - result.start) + ",";
    event += "\"name\":\"" + name + "\",";
    event += "\"ph\":\"X\",";
    event += "\"pid\":0,";
    event += "\"tid\":" + std::to_string(result.threadId) + ",";
    event += "\"ts\":" + std::to_string(result.start);
    event += "}";

    // With a cap of 100 and 90 bytes written, a 15-byte event would reach 105, so it and every
    // later event of the session are dropped.
    if (m_eventBytes + event.size() > m_maxEventBytes)
    {
        m_sessionFull = true;
        return;
    }
    m_eventBytes += event.size();
    ++m_profileCount;
    m_file->write(event);
}

ProfileScope::ProfileScope(const std::string& name) : m_startTimepoint(std::chrono::steady_clock::now())
{
    m_result.name = name;
}

ProfileScope::~ProfileScope()
{
    if (!m_stopped)
        stop();
}

void ProfileScope::stop()
{
    const auto endTimepoint = std::chrono::steady_clock::now();
    // Start and end are truncated to microseconds separately, so dur may be one more than the true duration.
    m_result.start = nanosecondsSinceEpoch(m_startTimepoint) / 1000;
    m_result.end = nanosecondsSinceEpoch(endTimepoint) / 1000;
    // Taken at stop, so a scope stopped on another thread reports that thread.
    m_result.threadId = currentThreadHash();
    TraceProfiler::getInstance().writeProfile(m_result);
    m_stopped = true;
}

} // namespace fyr_gd
