/*
 * Tests that TraceProfiler writes a byte-exact JSON trace: a fixed header, complete events
 * separated by commas in the order they are written, and a footer added by endSession, by the next
 * beginSession or by the destructor. Events written outside an open session, or to a file that
 * could not be opened, are dropped without error. The ProfileScope tests go through the
 * getInstance singleton, because scopes write there; they check the event count, the order, the
 * thread hash and the steady-clock times. The helpers rebuild the expected text with the
 * profiler's own key order.
 */
#include "core/TraceProfiler.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <unistd.h>
#endif

using fyr_gd::ProfileResult;
using fyr_gd::ProfileScope;
using fyr_gd::TraceProfiler;

namespace
{

// The calling thread's id straight from the system, to check the profiler's against.
uint32_t systemThreadId()
{
#ifdef _WIN32
    // The DWORD id, kept as the same 32 bits that hashThreadId takes.
    return static_cast<uint32_t>(GetCurrentThreadId());
#else
    // The kernel's thread id, narrowed to 32 bits in the same way.
    return static_cast<uint32_t>(gettid());
#endif
}

// The exact opening of every session. The space after "otherData": matters, because every
// comparison is byte for byte.
const std::string HEADER = "{\"otherData\": {},\"traceEvents\":[";
const std::string FOOTER = "]}";

// Binary mode keeps line endings untranslated. A file that does not exist reads as an empty
// string.
std::string readFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

// Keys are in alphabetical order, as the profiler writes them. The arguments are ordered dur, tid,
// ts, unlike ProfileResult's name, start, end, tid; for example, event("a", 1, 9u, 1) expects
// ProfileResult {"a", 1, 2, 9u}.
std::string event(const std::string& name, long long dur, unsigned tid, long long ts)
{
    return "{\"cat\":\"function\",\"dur\":" + std::to_string(dur) + ",\"name\":\"" + name +
           "\",\"ph\":\"X\",\"pid\":0,\"tid\":" + std::to_string(tid) + ",\"ts\":" + std::to_string(ts) + "}";
}

/// Counts the events of a trace file's text (each begins with the fixed category).
int eventCount(const std::string& text)
{
    int count = 0;
    // Restarting the search at pos + 1 steps past the current match, so each event is counted
    // once.
    for (auto pos = text.find("{\"cat\""); pos != std::string::npos; pos = text.find("{\"cat\"", pos + 1))
        ++count;
    return count;
}

} // namespace

TEST(TraceProfiler, AnEmptySessionIsTheHeaderFollowedByTheFooter)
{
    TraceProfiler profiler;
    profiler.beginSession("empty", "empty.json");
    profiler.endSession();
    // With no events, nothing stands between the header and the footer.
    EXPECT_EQ(readFile("empty.json"), HEADER + FOOTER);
}

TEST(TraceProfiler, WritesEventsByteExactInStoppingOrderSeparatedByCommas)
{
    TraceProfiler profiler;
    profiler.beginSession("two", "two.json");
    // The fields are name, start, end and thread id, so ts is 1000 and dur is 1250 - 1000 = 250.
    profiler.writeProfile({"Frame", 1000, 1250, 7u});
    // Stopped in the same microsecond as the first: both are written, in this order.
    profiler.writeProfile({"fyr_gd::Game::update", 1000, 1000, 4294967295u});
    profiler.endSession();
    // 4294967295 is the largest uint32_t, and it is written unsigned, not wrapped to -1.
    EXPECT_EQ(
        readFile("two.json"),
        "{\"otherData\": {},\"traceEvents\":["
        "{\"cat\":\"function\",\"dur\":250,\"name\":\"Frame\",\"ph\":\"X\",\"pid\":0,\"tid\":7,\"ts\":1000},"
        "{\"cat\":\"function\",\"dur\":0,\"name\":\"fyr_gd::Game::update\",\"ph\":\"X\",\"pid\":0,"
        "\"tid\":4294967295,\"ts\":1000}"
        "]}");
}

TEST(TraceProfiler, WritesLargeAndNegativeTimesAsSignedDecimals)
{
    TraceProfiler profiler;
    profiler.beginSession("times", "times.json");
    // dur is end minus start without a check, 9000000000100 - 9000000000123 = -23. The ts goes
    // beyond 32 bits and is still written exactly.
    profiler.writeProfile({"late", 9000000000123LL, 9000000000100LL, 1u});
    profiler.endSession();
    EXPECT_EQ(readFile("times.json"), HEADER + event("late", -23, 1u, 9000000000123LL) + FOOTER);
}

TEST(TraceProfiler, ReplacesDoubleQuotesInNamesWithSingleQuotesAndEscapesNothingElse)
{
    TraceProfiler profiler;
    profiler.beginSession("quotes", "quotes.json");
    profiler.writeProfile({"say \"hi\" \\ now", 5, 6, 3u});
    profiler.endSession();
    EXPECT_EQ(readFile("quotes.json"), HEADER + event("say 'hi' \\ now", 1, 3u, 5) + FOOTER);
}

TEST(TraceProfiler, BeginningASessionWhileOneIsOpenClosesTheFirstWithItsFooter)
{
    TraceProfiler profiler;
    profiler.beginSession("first", "first.json");
    profiler.writeProfile({"a", 1, 2, 9u});
    // The first file is complete at this point, before any endSession call.
    profiler.beginSession("second", "second.json");
    EXPECT_EQ(readFile("first.json"), HEADER + event("a", 1, 9u, 1) + FOOTER);
    // The count starts again: the new file's first event has no leading comma.
    profiler.writeProfile({"b", 3, 4, 9u});
    profiler.endSession();
    EXPECT_EQ(readFile("second.json"), HEADER + event("b", 1, 9u, 3) + FOOTER);
}

TEST(TraceProfiler, BeginningASessionReplacesTheFilesEarlierContent)
{
    {
        // The inner scope closes the stream before the profiler opens the same file.
        std::ofstream old("again.json");
        old << "an earlier run's trace that is much longer than the new one";
    }
    TraceProfiler profiler;
    profiler.beginSession("again", "again.json");
    profiler.endSession();
    // The old, longer content is truncated, not overwritten in part.
    EXPECT_EQ(readFile("again.json"), HEADER + FOOTER);
}

TEST(TraceProfiler, DropsEventsWrittenWhileNoSessionIsOpen)
{
    TraceProfiler profiler;
    // No session is open yet, so this event is dropped.
    profiler.writeProfile({"before", 1, 2, 1u});
    profiler.beginSession("gap", "gap.json");
    profiler.writeProfile({"inside", 3, 4, 1u});
    profiler.endSession();
    // After endSession this event is dropped, and the second endSession adds nothing more to
    // gap.json.
    profiler.writeProfile({"after", 5, 6, 1u});
    profiler.endSession();
    EXPECT_EQ(readFile("gap.json"), HEADER + event("inside", 1, 1u, 3) + FOOTER);
}

TEST(TraceProfiler, WritesTheFooterOfAnOpenSessionWhenDestroyed)
{
    {
        TraceProfiler profiler;
        profiler.beginSession("runtime", "destroyed.json");
        profiler.writeProfile({"Frame", 10, 20, 2u});
        // The footer is still absent at this point, so it comes from the destructor and not from
        // each write.
        EXPECT_EQ(readFile("destroyed.json").find(FOOTER), std::string::npos);
    }
    EXPECT_EQ(readFile("destroyed.json"), HEADER + event("Frame", 10, 2u, 10) + FOOTER);
}

TEST(TraceProfiler, AFileThatCannotBeOpenedLosesItsEventsSilently)
{
    TraceProfiler profiler;
    // The folder does not exist, so the open fails. The next session must still work normally.
    profiler.beginSession("lost", "no-such-folder/lost.json");
    profiler.writeProfile({"Frame", 1, 2, 1u});
    profiler.endSession();
    profiler.beginSession("found", "found.json");
    profiler.writeProfile({"Frame", 1, 2, 1u});
    profiler.endSession();
    EXPECT_EQ(readFile("found.json"), HEADER + event("Frame", 1, 1u, 1) + FOOTER);
}

TEST(ProfileScope, StoppedByHandAndThenDestroyedWritesOneEvent)
{
    // ProfileScope writes to the singleton, so the session is opened on getInstance and not on a
    // local profiler.
    TraceProfiler& profiler = TraceProfiler::getInstance();
    profiler.beginSession("scope", "scope.json");
    {
        ProfileScope scope("by hand");
        // stop writes the event, and the later destruction must not write a second one.
        scope.stop();
    }
    profiler.endSession();
    const std::string text = readFile("scope.json");
    EXPECT_EQ(eventCount(text), 1) << text;
    EXPECT_NE(text.find("\"name\":\"by hand\""), std::string::npos) << text;
}

TEST(ProfileScope, DestroyedScopesWriteInnerBeforeOuterWithTheCallingThreadsHash)
{
    TraceProfiler& profiler = TraceProfiler::getInstance();
    profiler.beginSession("nested", "nested.json");
    {
        ProfileScope outer("outer");
        // Locals are destroyed in reverse order, so inner stops and writes its event first.
        ProfileScope inner("inner");
    }
    profiler.endSession();
    const std::string text = readFile("nested.json");
    const std::string tid = "\"tid\":" + std::to_string(fyr_gd::hashThreadId(systemThreadId()));
    ASSERT_EQ(eventCount(text), 2) << text;
    EXPECT_LT(text.find("\"name\":\"inner\""), text.find("\"name\":\"outer\"")) << text;
    int withTid = 0;
    // The trailing comma ends the number, so a tid that is a prefix of a longer one does not
    // match.
    for (auto pos = text.find(tid + ","); pos != std::string::npos; pos = text.find(tid + ",", pos + 1))
        ++withTid;
    EXPECT_EQ(withTid, 2) << "both events carry " << tid << ": " << text;
}

TEST(ProfileScope, StopTruncatesStartAndEndToMicrosecondsOfTheSteadyClock)
{
    using namespace std::chrono;
    TraceProfiler& profiler = TraceProfiler::getInstance();
    profiler.beginSession("times", "clock.json");
    // Taken before construction; after is taken after destruction. The event's span must fall
    // between them once it is truncated to microseconds.
    const auto before = duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
    {
        ProfileScope scope("timed");
    }
    const auto after = duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
    profiler.endSession();

    const std::string text = readFile("clock.json");
    const auto number = [&text](const std::string& key)
    {
        const auto pos = text.find("\"" + key + "\":");
        // Skips the opening quote, the key, the closing quote and the colon (key.size() + 3).
        // stoll stops at the comma that follows.
        return std::stoll(text.substr(pos + key.size() + 3));
    };
    EXPECT_GE(number("ts"), before);
    EXPECT_LE(number("ts") + number("dur"), after);
    EXPECT_GE(number("dur"), 0);
}

TEST(ProfileScope, AScopeStoppedOnAnotherThreadCarriesThatThreadsHash)
{
    TraceProfiler& profiler = TraceProfiler::getInstance();
    profiler.beginSession("threads", "threads.json");
    // Written by the worker and read only after join, which orders the two accesses.
    uint32_t workerId = 0;
    std::thread worker(
        [&workerId]
        {
            workerId = systemThreadId();
            ProfileScope scope("worker");
        });
    worker.join();
    profiler.endSession();
    // If the two ids were the same, the test would prove nothing about the other thread.
    ASSERT_NE(workerId, systemThreadId());
    EXPECT_NE(
        readFile("threads.json").find("\"tid\":" + std::to_string(fyr_gd::hashThreadId(workerId)) + ","),
        std::string::npos);
}

TEST(TraceProfiler, HashesThreadIdsWithFnv1aLeastSignificantByteFirst)
{
    struct Case
    {
        uint32_t id;
        uint32_t hash;
    };
    // Reference values of 32-bit FNV-1a over the id's bytes in little-endian order.
    const Case cases[] = {
        {0u, 1268118805u},          // 0x4b95f515, FNV-1a of four zero bytes
        {1u, 4218009092u},          // bytes 01 00 00 00 (big-endian order would give 1251341186)
        {0x04030201u, 1463068797u}, // bytes 01 02 03 04
        {12345u, 3117802412u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fyr_gd::hashThreadId(c.id), c.hash) << "id " << c.id;
    // currentThreadHash must equal hashing the system's id for the calling thread.
    EXPECT_EQ(fyr_gd::currentThreadHash(), fyr_gd::hashThreadId(systemThreadId()));
}

TEST(TraceProfiler, GetInstanceReturnsTheSameInstance)
{
    // Repeated calls give the same address, so every ProfileScope and test shares one profiler.
    EXPECT_EQ(&TraceProfiler::getInstance(), &TraceProfiler::getInstance());
}
