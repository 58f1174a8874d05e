// A recording played with no window: the same recording ends the same way every time, in one process as
// in another, and a recording of another game version or another map is refused with the reason.
#include "app/HeadlessRun.h"
#include "core/FileHash.h"
#include "core/GameVersion.h"
#include "gameplay/PlayerMoveComponent.h"
#include "level/MapHash.h"
#include "level/TileMapLoader.h"
#include "replay/RecordingWriter.h"
#include "support/Recordings.h"
#include "support/StreamCapture.h"
#include "support/TestLevel.h"

#include <SFML/System/Err.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

using fyr_gd::HeadlessRun;
using fyr_gd::RecordedFrame;
using fyr_gd::RecordingHeader;
using fyr_gd::RunOutcome;
using namespace quagmoor_test;
using K = sf::Keyboard;
using E = sf::Event;

namespace
{

// Each recorded frame carries this step of 1/60 s, so 60 frames make one second of play.
constexpr float FRAME = 1.0f / 60.0f;
/// The test level's map as the game finds it from level/bin.
const std::filesystem::path LEVEL_MAP = std::filesystem::path("..") / "assets" / fyr_gd::MAP_FILE_NAME;

/// A header that fits this game and the test level.
RecordingHeader levelHeader()
{
    // The version of this build and the fingerprints of the level's files, or none if they cannot
    // be read; 11 is the value the hand-written format-2 header below gives as its seed, and the
    // run starts with no held keys and no pads.
    return {fyr_gd::gameVersion(),
            fyr_gd::levelFingerprints(LEVEL_MAP).value_or(std::vector<fyr_gd::FileFingerprint>{}),
            11,
            {},
            {}};
}

/// D held for walkingFrames frames of 1/60 s, then Escape pressed in the next.
std::vector<RecordedFrame> walkRightThenEscape(int walkingFrames)
{
    // walkingFrames frames with no events, D pressed in the first and one Escape frame appended,
    // so 120 gives 121 frames; walkingFrames must be at least 1 for front().
    std::vector<RecordedFrame> frames(static_cast<std::size_t>(walkingFrames), {FRAME, {}});
    frames.front().events.push_back(keyEvent(E::KeyPressed, K::D));
    frames.push_back({FRAME, {keyEvent(E::KeyPressed, K::Escape)}});
    return frames;
}

/// The last line of a recording whose run ended as end.
std::string endLine(const RunOutcome& end)
{
    std::ostringstream out;
    fyr_gd::RecordingWriter writer;
    EXPECT_TRUE(writer.open(out, levelHeader()));
    writer.end(end);
    const std::string text = out.str();
    // The writer wrote a whole header first; rfind takes the text from the last "end " to its end,
    // the line the writer added for end.
    return text.substr(text.rfind("end "));
}

std::string hex16(std::uint64_t value)
{
    char text[17];
    // Sixteen digits and the terminator fit the buffer; %016llx pads with zeros, so 0x1f becomes
    // "000000000000001f".
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

RunOutcome replay(HeadlessRun& run, const std::string& recording)
{
    std::istringstream in(recording);
    StreamCapture err(sf::err());
    // A failed play shows getError's text in the failure message; the outcome is returned either
    // way.
    EXPECT_TRUE(run.play(in)) << run.getError();
    return run.getOutcome();
}

} // namespace

TEST(HeadlessRun, WalkingRightThenEscapeEndsTheSameWayEveryTime)
{
    InTestLevel level(0, -3000);
    const std::string recording = recordingText(levelHeader(), walkRightThenEscape(120));

    HeadlessRun run;
    const RunOutcome first = replay(run, recording);
    EXPECT_EQ(first.endReason, "escape");
    EXPECT_EQ(first.frames, 121u) << "the frame of Escape counts";
    EXPECT_EQ(first.health, 100);
    EXPECT_EQ(first.points, 1) << "the first movement test, far from (0, 0); none after walking level";
    // Two seconds at the walking speed; only the world's faint gravity moves it down.
    const float walked = PLAYER_START.x + 2.0f * fyr_gd::PlayerMoveComponent::WALK_FACTOR *
                                              fyr_gd::PlayerMoveComponent::REFERENCE_FRAME_TIME;
    // 120 frames of 1/60 s are two seconds, so the player should end two seconds of walking speed,
    // WALK_FACTOR times REFERENCE_FRAME_TIME per second, right of the start, within one unit.
    EXPECT_NEAR(first.playerPosition.x, walked, 1.0f);
    EXPECT_NEAR(first.playerPosition.y, PLAYER_START.y, 1.0f);

    const RunOutcome again = replay(run, recording);
    // The run object is reused, so a second play must start from the same state as the first.
    EXPECT_EQ(again.toJson(), first.toJson()) << "the same run object plays it again";
    HeadlessRun another;
    EXPECT_EQ(replay(another, recording).toJson(), first.toJson()) << "another run object";
    // operator== on the position, not the JSON text, so the two runs must agree to the last bit.
    EXPECT_EQ(first.playerPosition, again.playerPosition) << "to the last bit";
    EXPECT_FALSE(std::filesystem::exists("highscores.txt")) << "a replay saves no score";
    EXPECT_FALSE(std::filesystem::exists("score.txt")) << "a replay saves no score";
}

TEST(HeadlessRun, TheOutcomeIsOneLineOfJson)
{
    RunOutcome outcome;
    outcome.points = 12;
    outcome.health = 0;
    outcome.frames = 4321;
    outcome.endReason = "health";
    outcome.playerPosition = {1833.5f, -2.25f};
    // Fields come out in the order points, health, frames, end, position, with no spaces, and
    // 1833.5 and -2.25 print without trailing zeros.
    EXPECT_EQ(outcome.toJson(),
              R"({"points":12,"health":0,"frames":4321,"end":"health","position":{"x":1833.5,"y":-2.25}})");
}

TEST(HeadlessRun, ARecordingThatEndsDuringTheRunSaysSo)
{
    InTestLevel level(0, -3000);
    std::vector<RecordedFrame> frames = walkRightThenEscape(30);
    // Dropping the Escape frame leaves 30 walking frames, so the recording runs out before
    // anything ends the run.
    frames.pop_back();
    HeadlessRun run;
    const RunOutcome outcome = replay(run, recordingText(levelHeader(), frames));
    EXPECT_EQ(outcome.endReason, "recording ended");
    EXPECT_EQ(outcome.frames, 30u);
    EXPECT_GT(outcome.playerPosition.x, PLAYER_START.x + 100.0f);
}

TEST(HeadlessRun, HeldKeysOfTheRecordingsStartAreDownButNotPressed)
{
    InTestLevel level(0, -3000);
    RecordingHeader header = levelHeader();
    // Held keys are down from the first frame but were never pressed: D walks, while Escape cannot
    // end the run because its press never happens.
    header.heldKeys = {K::D, K::Escape};
    HeadlessRun run;
    const RunOutcome outcome =
        replay(run, recordingText(header, std::vector<RecordedFrame>(30, {FRAME, {}})));
    EXPECT_EQ(outcome.endReason, "recording ended") << "Escape was already down: no press ends the run";
    EXPECT_GT(outcome.playerPosition.x, PLAYER_START.x + 100.0f) << "D is down from the first frame";
}

TEST(HeadlessRun, PadsOfTheRecordingsStartAreDownButNotPressedAndPadsPluggedInNowAreNotRead)
{
    InTestLevel level(0, -3000);
    RecordingHeader header = levelHeader();
    // The left stick pushed right and B (the pad's Escape) held when the recording began.
    header.pads = {padEvent(E::JoystickConnected, 1), joystickMoveEvent(1, sf::Joystick::X, 100.f),
                   joystickButtonEvent(E::JoystickButtonPressed, 1, 1)};
    HeadlessRun run;
    const RunOutcome outcome =
        replay(run, recordingText(header, std::vector<RecordedFrame>(30, {FRAME, {}})));
    EXPECT_EQ(outcome.endReason, "recording ended") << "B was already down: no press ends the run";
    EXPECT_GT(outcome.playerPosition.x, PLAYER_START.x + 100.0f)
        << "the stick is pushed from the first frame";

    // The same pad pulled out in the first frame: the player stays as with no pad at all.
    std::vector<RecordedFrame> pulledOut(30, {FRAME, {}});
    // The no-pad baseline is played before the disconnect event is added, so its frames carry no
    // events at all.
    const RunOutcome noPad = replay(run, recordingText(levelHeader(), pulledOut));
    pulledOut[0].events.push_back(padEvent(E::JoystickDisconnected, 1));
    // Pad 1 pulled out in the first frame must undo the header's pushed stick and held B, leaving
    // the outcome identical to a run with no pad.
    EXPECT_EQ(replay(run, recordingText(header, pulledOut)).toJson(), noPad.toJson());
}

TEST(HeadlessRun, TheDPadPushedUpInARecordingWalksUpOnEveryPlatform)
{
    InTestLevel level(0, -3000);
    std::string recording = recordingText(levelHeader(), std::vector<RecordedFrame>(30, {FRAME, {}}));
    // As the file keeps it: the negative end of PovY (axis 7) is up, whichever way SFML reports it here.
    const std::string noPads = "\npads\n";
    // A recording with no pads has an empty pads line; replacing it connects pad 0 and sets its
    // axis 7 in the file's own encoding. The line must be there, or replace throws.
    recording.replace(recording.find(noPads), noPads.size(), "\npads jc 0 ja 0 7 c2c80000\n");
    HeadlessRun run;
    const RunOutcome outcome = replay(run, recording);
    EXPECT_LT(outcome.playerPosition.y, PLAYER_START.y - 100.0f) << outcome.toJson();
    // Up means a y below the start; x must stay within one unit, so the d-pad drove no sideways
    // move.
    EXPECT_NEAR(outcome.playerPosition.x, PLAYER_START.x, 1.0f) << outcome.toJson();
}

TEST(HeadlessRun, ARecordingOfTheFormatWithOneHashForTheLevelStillReplays)
{
    InTestLevel level(0, -3000);
    HeadlessRun run;
    const RunOutcome now = replay(run, recordingText(levelHeader(), walkRightThenEscape(60)));
    std::string oneHash = recordingText(levelHeader(), walkRightThenEscape(60));
    // Everything from the start to the end of the map line becomes a format-2 header of three
    // lines carrying one FNV-1a 64-bit hash of the map.
    const std::size_t mapLine = oneHash.find("\nmap ");
    oneHash.replace(0, oneHash.find('\n', mapLine + 1),
                    "quagmoor-recording 2\ngame " + fyr_gd::gameVersion() +
                        "\nmap fnv1a64:" + hex16(fyr_gd::mapHash(LEVEL_MAP).value_or(0)));
    // Format 2 kept no bindings either.
    for (std::size_t bind; (bind = oneHash.find("\nbind ")) != std::string::npos;)
        oneHash.erase(bind + 1, oneHash.find('\n', bind + 1) - bind);
    EXPECT_EQ(oneHash.rfind("quagmoor-recording 2\n", 0), 0u) << oneHash.substr(0, 200);
    // Equal JSON shows the older header replays the same run as the current one.
    EXPECT_EQ(replay(run, oneHash).toJson(), now.toJson());
}

TEST(HeadlessRun, TheFocusGoingAwayPausesTheRunUntilPauseIsPressed)
{
    InTestLevel level(0, -3000);
    struct Case
    {
        const char* what;
        std::vector<sf::Event> tenth;
        int walkingFrames;
    };
    // D is held throughout, P pressed in frame 21: it pauses a run that goes on and resumes a paused one.
    const std::vector<Case> cases = {
        {"nothing", {}, 20},
        {"the focus gone to another window", {focusAwayEvent(), focusEvent(E::LostFocus)}, 9 + 9},
        // Full screen grabs the keyboard: X11 says the focus went, but it did not go to another window.
        {"a focus change that is no going away",
         {focusEvent(E::LostFocus), keyEvent(E::KeyPressed, K::D)},
         20},
    };
    for (const Case& c : cases)
    {
        // frames[9] is the tenth frame and frames[20] the twenty-first, the frames the comments
        // and cases name.
        std::vector<RecordedFrame> frames(30, {FRAME, {}});
        frames[0].events.push_back(keyEvent(E::KeyPressed, K::D));
        frames[9].events = c.tenth;
        // D let go in the other window comes back pressed with P.
        frames[20].events = {keyEvent(E::KeyPressed, K::P), keyEvent(E::KeyPressed, K::D)};
        HeadlessRun run;
        const RunOutcome outcome = replay(run, recordingText(levelHeader(), frames));
        // One frame's walk: the walking speed per second times 1/60 s.
        const float frameWalk = fyr_gd::PlayerMoveComponent::WALK_FACTOR *
                                fyr_gd::PlayerMoveComponent::REFERENCE_FRAME_TIME * FRAME;
        // A tolerance of half a frame's walk means the number of walking frames must match
        // walkingFrames exactly.
        EXPECT_NEAR(outcome.playerPosition.x - PLAYER_START.x, c.walkingFrames * frameWalk, frameWalk / 2)
            << c.what;
    }
}

TEST(HeadlessRun, SaysWhenTheReplayEndsUnlikeTheRecordedRun)
{
    InTestLevel level(0, -3000);
    HeadlessRun run;
    const std::string recording = recordingText(levelHeader(), walkRightThenEscape(60));
    const RunOutcome outcome = replay(run, recording);
    RunOutcome later = outcome;
    // Three ends that differ from the replayed one as little as possible: one frame more, a y one
    // float step higher, and caught instead of escape.
    ++later.frames;
    RunOutcome elsewhere = outcome;
    // nextafter toward 1e9f gives the next float above y, the smallest change a position can show.
    elsewhere.playerPosition.y = std::nextafter(outcome.playerPosition.y, 1e9f);
    RunOutcome caught = outcome;
    caught.endReason = RunOutcome::HEALTH;
    const std::vector<std::pair<const char*, RunOutcome>> ends = {{"the same end", outcome},
                                                                  {"a frame later", later},
                                                                  {"a bit elsewhere", elsewhere},
                                                                  {"caught", caught}};
    EXPECT_EQ(replay(run, recording).toJson(), outcome.toJson());
    EXPECT_EQ(run.getMismatch(), "") << "a recording that names no end";
    for (const auto& [what, end] : ends)
    {
        // An appended end line never changes the replayed outcome; only getMismatch tells whether
        // it matched.
        EXPECT_EQ(replay(run, recording + endLine(end)).toJson(), outcome.toJson()) << what;
        if (end == outcome)
            EXPECT_EQ(run.getMismatch(), "") << what;
        else
            EXPECT_EQ(run.getMismatch(), "the replay ended unlike the recorded run: recorded " +
                                             end.toJson() + ", replayed " + outcome.toJson())
                << what;
    }
}

TEST(HeadlessRun, KeysLetGoWithoutAnEventStopThePlayer)
{
    InTestLevel level(0, -3000);
    std::vector<RecordedFrame> frames(30, {FRAME, {}});
    frames[0].events.push_back(keyEvent(E::KeyPressed, K::D));
    // The window made anew for full screen in frame 10: D is no longer down, though no release came.
    frames[9].events.push_back(releaseAllEvent());
    HeadlessRun run;
    const RunOutcome outcome = replay(run, recordingText(levelHeader(), frames));
    const float frameWalk =
        fyr_gd::PlayerMoveComponent::WALK_FACTOR * fyr_gd::PlayerMoveComponent::REFERENCE_FRAME_TIME * FRAME;
    // D pressed in the first frame and dropped by the event in the tenth leaves nine frames of
    // walking, within one frame's walk.
    EXPECT_NEAR(outcome.playerPosition.x, PLAYER_START.x + 9 * frameWalk, frameWalk)
        << "nine frames of walking";
}

TEST(HeadlessRun, TheRunEndsWhenTheKnightsUseUpTheHealth)
{
    // The knight starts right of the player and walks at it; the player runs past it and back, again and
    // again, so that it is caught anew each time.
    InTestLevel level(0, 1300);
    // Each lap presses D or A in turn, holds it 59 frames and releases it in a 61st, so 30 laps
    // make 1830 frames.
    std::vector<RecordedFrame> frames;
    for (int lap = 0; lap < 30; ++lap)
    {
        const K::Key way = lap % 2 == 0 ? K::D : K::A;
        frames.push_back({FRAME, {keyEvent(E::KeyPressed, way)}});
        frames.resize(frames.size() + 59, {FRAME, {}});
        frames.push_back({FRAME, {keyEvent(E::KeyReleased, way)}});
    }
    HeadlessRun run;
    const RunOutcome outcome = replay(run, recordingText(levelHeader(), frames));
    EXPECT_EQ(outcome.endReason, "health") << outcome.toJson();
    EXPECT_LE(outcome.health, 0);
    // Health ends the run before the recording runs out.
    EXPECT_LT(outcome.frames, frames.size());
}

TEST(HeadlessRun, RefusesARecordingOfAnotherVersionOrMapSayingWhich)
{
    InTestLevel level(0, -3000);
    struct Case
    {
        const char* what;
        std::string recording;
        std::string error;
    };
    RecordingHeader otherVersion = levelHeader();
    otherVersion.gameVersion = "0.9.0";
    RecordingHeader otherMap = levelHeader();
    // Flipping the lowest bit of the first level file's hash makes it differ from the real map's.
    otherMap.levelFiles.front().hash ^= 1;
    const std::uint64_t levelHash = fyr_gd::mapHash(LEVEL_MAP).value_or(0);
    // A hand-written format-2 header whose single map hash is the real one with its lowest bit
    // flipped, followed by one frame line.
    const std::string oneHash = "quagmoor-recording 2\ngame " + fyr_gd::gameVersion() +
                                "\nmap fnv1a64:" + hex16(levelHash ^ 1) +
                                "\nseed 11\nheld\npads\nf 3c888889\n";
    const std::vector<Case> cases = {
        {"another version", recordingText(otherVersion, walkRightThenEscape(10)),
         "recording: the recording was made by quagmoor 0.9.0, this is quagmoor " + fyr_gd::gameVersion()},
        {"another map", recordingText(otherMap, walkRightThenEscape(10)),
         "recording: the recording was made on another level: the map ../assets/map2.0.tmj is not the one it "
         "was played on"},
        {"another map, in the format of one hash for the level", oneHash,
         "recording: the recording was made on another map than ../assets/map2.0.tmj or its tilesets and "
         "templates (its map's hash is " +
             hex16(levelHash ^ 1) + ", this one's " + hex16(levelHash) + ")"},
    };
    for (const Case& c : cases)
    {
        HeadlessRun run;
        std::istringstream in(c.recording);
        EXPECT_FALSE(run.play(in)) << c.what;
        // The error names the reason: both versions, the map file, or for the one-hash format both
        // hashes in hex.
        EXPECT_EQ(run.getError(), c.error) << c.what;
        // A refused recording plays no frame.
        EXPECT_EQ(run.getOutcome().frames, 0u) << c.what;
    }
}

TEST(HeadlessRun, ABrokenRecordingIsReportedWithItsLine)
{
    InTestLevel level(0, -3000);
    std::string recording = recordingText(levelHeader(), walkRightThenEscape(10));
    // Inserts the broken frame line at the start of the first frame line after the first "kp", so
    // the first frame plays and the next line read is the broken one.
    recording.insert(recording.find("\nf ", recording.find("kp")) + 1, "f 3c888889 zz\n");
    HeadlessRun run;
    std::istringstream in(recording);
    StreamCapture err(sf::err());
    EXPECT_FALSE(run.play(in));
    // Six lines before the bindings, one for each action they bind, the first frame, then the broken one.
    EXPECT_EQ(run.getError(), "recording: line " +
                                  std::to_string(6 + fyr_gd::Bindings::actions().size() + 2) +
                                  ": unknown event \"zz\"");
    EXPECT_EQ(run.getOutcome().frames, 1u) << "the frames before it were played";
    // A path that cannot be opened fails with the path in the error.
    EXPECT_FALSE(run.play(std::filesystem::path("missing.rec")));
    EXPECT_EQ(run.getError(), "missing.rec: cannot be opened");
}
