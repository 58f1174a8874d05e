#include "core/TraceProfiler.h"
#include "support/TextFile.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

using fyr_gd::TraceProfiler;

namespace
{

const std::string HEADER = "{\"otherData\": {},\"traceEvents\":[";
const std::string FOOTER = "]}";

/// An event named "Frame" of 10 us at ts, as the profiler writes it: 81 bytes for a ts of two digits.
std::string frame(long long ts)
{
    return "{\"cat\":\"function\",\"dur\":10,\"name\":\"Frame\",\"ph\":\"X\",\"pid\":0,\"tid\":1,\"ts\":" +
           std::to_string(ts) + "}";
}

} // namespace

TEST(TraceFileCap, EventsPastTheCapAreDroppedAndTheFileStaysValidJson)
{
    const std::size_t oneEvent = frame(10).size();
    // Room for two events and their comma, and one byte short of a third.
    TraceProfiler profiler(2 * oneEvent + 1 + oneEvent);
    profiler.beginSession("runtime", "runtime.json");
    for (long long ts = 10; ts < 15; ++ts)
        profiler.writeProfile({"Frame", ts, ts + 10, 1u});
    profiler.endSession();

    const std::string text = quagmoor_test::readText("runtime.json");
    EXPECT_EQ(text, HEADER + frame(10) + "," + frame(11) + FOOTER);
    const nlohmann::json trace = nlohmann::json::parse(text, nullptr, false);
    ASSERT_FALSE(trace.is_discarded());
    EXPECT_EQ(trace["traceEvents"].size(), 2u);
}

TEST(TraceFileCap, AnEventThatFitsExactlyIsWrittenAndNothingAfterTheFirstDroppedOne)
{
    const std::size_t oneEvent = frame(10).size();
    TraceProfiler profiler(oneEvent + 1 + oneEvent);
    profiler.beginSession("runtime", "exact.json");
    profiler.writeProfile({"Frame", 10, 20, 1u});
    profiler.writeProfile({"Frame", 11, 21, 1u});
    // Once full, even an event small enough for the room left is dropped, as on a full disk.
    profiler.writeProfile({"Frame", 12, 22, 1u});
    profiler.writeProfile({"", 1, 1, 1u});
    profiler.endSession();
    EXPECT_EQ(quagmoor_test::readText("exact.json"), HEADER + frame(10) + "," + frame(11) + FOOTER);
}

TEST(TraceFileCap, ANewSessionStartsWithTheWholeCapAgain)
{
    TraceProfiler profiler(frame(10).size());
    profiler.beginSession("startup", "startup.json");
    profiler.writeProfile({"Frame", 10, 20, 1u});
    profiler.writeProfile({"Frame", 11, 21, 1u});
    profiler.beginSession("runtime", "runtime.json");
    profiler.writeProfile({"Frame", 12, 22, 1u});
    profiler.endSession();
    EXPECT_EQ(quagmoor_test::readText("startup.json"), HEADER + frame(10) + FOOTER);
    EXPECT_EQ(quagmoor_test::readText("runtime.json"), HEADER + frame(12) + FOOTER);
}

TEST(TraceFileCap, TheGameCapsEachTraceFileAt256MiBOfEvents)
{
    EXPECT_EQ(TraceProfiler::MAX_EVENT_BYTES, 268435456u);
}

TEST(TraceFileCap, TheGamesOwnProfilerHasTheCap)
{
    // The game writes through the one instance: a long run must not fill the player's disk.
    EXPECT_EQ(TraceProfiler::getInstance().getMaxEventBytes(), TraceProfiler::MAX_EVENT_BYTES);
    EXPECT_LE(TraceProfiler::MAX_EVENT_BYTES, std::uint64_t{1024} * 1024 * 1024);
}
