// The recording of a run: what the writer writes reads back exactly, a file cut off by a crash reads up to
// its last whole frame, and no file, however broken or hostile, makes the reader crash or take memory
// without bounds.
#include "core/FileHash.h"
#include "replay/RecordingReader.h"
#include "replay/RecordingWriter.h"
#include "support/Recordings.h"
#include "support/StreamCapture.h"
#include "support/TextFile.h"

#include <SFML/System/Err.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

using fyr_gd::RecordedFrame;
using fyr_gd::RecordingHeader;
using fyr_gd::RecordingRead;
using fyr_gd::RecordingReader;
using fyr_gd::RecordingWriter;
using namespace quagmoor_test;
using K = sf::Keyboard;
using E = sf::Event;

namespace
{

// A frame limit far above any case here, so only RefusesMoreFramesThanTheCallerTakes runs into a
// limit.
constexpr std::size_t MANY_FRAMES = 1000000;

/// The level files of header().
const std::vector<fyr_gd::FileFingerprint> LEVEL = {{"moor.tmj", 0x0123456789abcdefull}};

// Version, level files, seed, held keys and the pads at the start, with bindings left at their
// default; the default seed of 7 matches the seed line of withHeader.
RecordingHeader header(std::uint32_t seed = 7)
{
    return {"1.0.0", LEVEL, seed, {}, {}};
}

// readAll takes at most maxFrames frames, and more than that fails the whole read rather than
// cutting it short.
RecordingRead readRecording(const std::string& text, std::size_t maxFrames = MANY_FRAMES)
{
    std::istringstream in(text);
    return RecordingReader::readAll(in, maxFrames);
}

/// A header that reads, then the given lines.
std::string withHeader(const std::string& lines)
{
    return "quagmoor-recording 3\ngame 1.0.0\nmap fnv1a64:0123456789abcdef moor.tmj\nseed 7\nheld\npads\n" +
           lines;
}

/// Frame times that must come back bit for bit: common frame rates, the cap, 0, the smallest float, the float
/// just above 1/60, and the longest a recording keeps.
const std::vector<float> TIMES = {1.0f / 60.0f,
                                  1.0f / 144.0f,
                                  0.1f,
                                  0.0f,
                                  std::numeric_limits<float>::denorm_min(),
                                  std::nextafter(1.0f / 60.0f, 1.0f),
                                  1.0f};

// Builds deterministic frames: times cycle through TIMES, every third frame presses key i mod
// KeyCount and every fifth releases key (i / 5) mod KeyCount. So frame 15 presses key 15 and
// releases key 3, and frame 0 holds both a press and a release of key 0.
std::vector<RecordedFrame> manyFrames(int count)
{
    std::vector<RecordedFrame> frames;
    for (int i = 0; i < count; ++i)
    {
        RecordedFrame frame{TIMES[static_cast<std::size_t>(i) % TIMES.size()], {}};
        if (i % 3 == 0)
            frame.events.push_back(keyEvent(E::KeyPressed, static_cast<K::Key>(i % K::KeyCount)));
        if (i % 5 == 0)
            frame.events.push_back(keyEvent(E::KeyReleased, static_cast<K::Key>((i / 5) % K::KeyCount)));
        frames.push_back(frame);
    }
    return frames;
}

} // namespace

TEST(Recording, WhatIsWrittenReadsBackExactly)
{
    struct Case
    {
        const char* what;
        RecordingHeader header;
        std::vector<RecordedFrame> frames;
    };
    std::vector<sf::Event> thousandEvents;
    // Exactly the limit, which must still be kept whole.
    for (std::size_t i = 0; i < fyr_gd::recording::MAX_EVENTS_PER_FRAME; ++i)
        thousandEvents.push_back(joystickMoveEvent(7, sf::Joystick::PovY, -100.0f));
    const std::vector<Case> cases = {
        {"no frames", header(), {}},
        {"a press and a release in one frame",
         header(),
         {{1.0f / 60.0f, {keyEvent(E::KeyPressed, K::D), keyEvent(E::KeyReleased, K::D)}},
          {1.0f / 60.0f, {}}}},
        {"focus lost and gained, with keys between",
         header(),
         {{0.02f, {keyEvent(E::KeyPressed, K::W), focusEvent(E::LostFocus)}},
          {0.1f, {focusEvent(E::GainedFocus), keyEvent(E::KeyPressed, K::A)}}}},
        {"an unknown key, and the first and last keys",
         header(),
         {{0.0f,
           {keyEvent(E::KeyPressed, K::Unknown), keyEvent(E::KeyPressed, K::A),
            keyEvent(E::KeyReleased, K::Pause)}}}},
        {"joystick buttons and axes",
         header(),
         {{1.0f / 144.0f,
           {joystickButtonEvent(E::JoystickButtonPressed, 0, 3),
            joystickButtonEvent(E::JoystickButtonReleased, 7, sf::Joystick::ButtonCount - 1),
            joystickMoveEvent(1, sf::Joystick::X, 37.5f), joystickMoveEvent(0, sf::Joystick::R, -0.0f),
            joystickMoveEvent(2, sf::Joystick::PovX, 100.0f),
            joystickMoveEvent(3, sf::Joystick::V, std::nextafter(-100.0f, 0.0f))}}}},
        {"pads at the start, plugged in and pulled out, and the focus going away",
         {"1.0.0", LEVEL, 2, {}, {padEvent(E::JoystickConnected, 0), padEvent(E::JoystickConnected, 7)}},
         {{0.016f,
           {padEvent(E::JoystickDisconnected, 0), focusAwayEvent(), padEvent(E::JoystickConnected, 5)}}}},
        {"the input letting go of every key between presses",
         header(),
         {{0.016f, {keyEvent(E::KeyPressed, K::W), releaseAllEvent(), keyEvent(E::KeyPressed, K::A)}}}},
        {"the most events a frame keeps", header(), {{0.016f, thousandEvents}}},
        {"held keys and the largest seed and hash",
         {"1.0.0-rc1+build.7", {{"m.tmj", UINT64_MAX}}, UINT32_MAX, {K::D, K::A, K::Pause}, {}},
         {{0.05f, {keyEvent(E::KeyReleased, K::D)}}}},
        {"files with blanks, line breaks, percent signs and letters beyond ASCII in their names",
         {"1.0.0",
          {{"moor land.tmj", 0},
           {"tiles/gr\u00fcn\nd.tsx", 1},
           {"../%41 templates/\t\r\x7f.tx", 2},
           {"\xe6\xb2\xbc/x", 3}},
          1,
          {},
          {}},
         {}},
        {"many frames with every kind of time", header(0), manyFrames(5000)},
    };
    for (const Case& c : cases)
    {
        // recordingText writes the case through the writer, and the read must give back every
        // header field and every frame.
        const RecordingRead read = readRecording(recordingText(c.header, c.frames));
        ASSERT_TRUE(read.ok) << c.what << ": " << read.error;
        EXPECT_EQ(read.note, "") << c.what;
        EXPECT_EQ(read.header.gameVersion, c.header.gameVersion) << c.what;
        EXPECT_EQ(read.header.levelFiles, c.header.levelFiles) << c.what;
        // The hashes come back in levelFiles, while mapHash stays empty for what the writer
        // writes.
        EXPECT_FALSE(read.header.mapHash) << c.what;
        EXPECT_EQ(read.header.seed, c.header.seed) << c.what;
        EXPECT_EQ(read.header.heldKeys, c.header.heldKeys) << c.what;
        // describe takes frames, so the pads are wrapped in one frame of time 0 to be compared the
        // same way.
        EXPECT_EQ(describe({{0.f, read.header.pads}}), describe({{0.f, c.header.pads}})) << c.what;
        EXPECT_EQ(describe(read.frames), describe(c.frames)) << c.what;
        // recordingText writes no end record here, so none is read.
        EXPECT_FALSE(read.end) << c.what;
    }
}

TEST(Recording, TheFormatIsOneHeaderALineAFrameAndTheEnd)
{
    std::ostringstream out;
    RecordingWriter writer;
    // Right on L and the arrow, the dash on the pad's X, which leaves the restart Y alone.
    fyr_gd::Bindings bindings;
    // Adds L beside the arrow in slot 0 of right; the bind lines then list each action's keys and
    // its pad button, and "bind right 11 72 pad" shows both keys.
    bindings.bindKey(fyr_gd::Bindings::RIGHT, 0, K::L);
    bindings.bindButton(fyr_gd::Bindings::DASH, fyr_gd::PAD_X);
    ASSERT_TRUE(
        writer.open(out, {"1.0.0",
                          {{"moor land.tmj", 0xcbf29ce484222325ull}, {"tiles/100%.tsx", 1}},
                          42,
                          {K::W},
                          {padEvent(E::JoystickConnected, 2), joystickMoveEvent(2, sf::Joystick::X, 100.f),
                           joystickButtonEvent(E::JoystickButtonPressed, 2, 7)},
                          bindings}));
    for (const sf::Event& event : {keyEvent(E::KeyPressed, K::D), keyEvent(E::KeyReleased, K::D)})
        writer.addEvent(event);
    // Times are written as the float's bit pattern in hex, so 1/60 is written as 3c888889 and
    // reads back bit for bit.
    writer.endFrame(1.0f / 60.0f);
    // The second frame holds lost focus, focus away, an axis move, and one pad plugged in and one
    // pulled out.
    for (const sf::Event& event :
         {focusEvent(E::LostFocus), focusAwayEvent(), joystickMoveEvent(1, sf::Joystick::Y, 1.0f),
          padEvent(E::JoystickConnected, 3), padEvent(E::JoystickDisconnected, 2)})
        writer.addEvent(event);
    writer.endFrame(0.0f);
    fyr_gd::RunOutcome end;
    end.points = 12;
    end.health = 80;
    end.frames = 2;
    // The end line carries points, health, frames, the reason and the position as float bits: 160
    // is 43200000 and -320 is c3a00000.
    end.endReason = fyr_gd::RunOutcome::ESCAPE;
    end.playerPosition = {160.f, -320.f};
    writer.end(end);
    EXPECT_FALSE(writer.isOpen()) << "the end closes the recording";
    // The writer writes format 4. Names are percent-escaped, so a blank becomes %20 and % becomes
    // %25. Keys are written as SFML key codes, so the held W is 22 and D is 3.
    EXPECT_EQ(out.str(),
              "quagmoor-recording 4\ngame 1.0.0\nmap fnv1a64:cbf29ce484222325 moor%20land.tmj\n"
              "uses fnv1a64:0000000000000001 tiles/100%25.tsx\nseed 42\nheld 22\n"
              "pads jc 2 ja 2 0 42c80000 jp 2 7\n"
              "bind up 22 73 pad\nbind down 18 74 pad\nbind left 0 71 pad\nbind right 11 72 pad\n"
              "bind dash 57 pad 2\nbind pause 15 pad 7\nbind restart 17 pad 3\nbind debug 85 pad\n"
              "f 3c888889 kp 3 kr 3\n"
              "f 00000000 fl aw ja 1 1 3f800000 jc 3 jd 2\nend 12 80 2 escape 43200000 c3a00000\n");

    const RecordingRead read = readRecording(out.str());
    ASSERT_TRUE(read.ok) << read.error;
    ASSERT_TRUE(read.end);
    // The end record comes back field for field.
    EXPECT_EQ(read.end->toJson(), end.toJson());
    EXPECT_TRUE(read.header.bindings == bindings);
    EXPECT_EQ(describe({{0.f, read.header.pads}}),
              describe({{0.f,
                         {padEvent(E::JoystickConnected, 2), joystickMoveEvent(2, sf::Joystick::X, 100.f),
                          joystickButtonEvent(E::JoystickButtonPressed, 2, 7)}}}));
    // The end line is no frame, so only the two f lines count.
    EXPECT_EQ(read.frames.size(), 2u);
}

TEST(Recording, EveryEndTheWriterWritesReadsBack)
{
    struct Case
    {
        const char* what;
        int points;
        int health;
    };
    // A heart heals by a number that is no multiple of a hit, so the last hit takes the health below 0.
    const std::vector<Case> cases = {{"death after a heart", 17, -15},
                                     {"death after a heart of 20", 3, -5},
                                     {"no health left at all", 0, 0},
                                     {"the extremes of an int", INT32_MAX, INT32_MIN},
                                     {"points taken away", INT32_MIN, INT32_MAX}};
    for (const Case& c : cases)
    {
        fyr_gd::RunOutcome end;
        end.points = c.points;
        end.health = c.health;
        end.frames = 2179;
        // The reason follows the health, so cases with no health left end by health and the rest
        // by escape, including the extreme ints.
        end.endReason = c.health <= 0 ? fyr_gd::RunOutcome::HEALTH : fyr_gd::RunOutcome::ESCAPE;
        // -3.5 and 1e9 are exact floats, so the position must survive the hex round trip
        // unchanged.
        end.playerPosition = {-3.5f, 1e9f};
        std::ostringstream out;
        RecordingWriter writer;
        ASSERT_TRUE(writer.open(out, header()));
        writer.endFrame(1.0f / 60.0f);
        writer.end(end);
        const RecordingRead read = readRecording(out.str());
        ASSERT_TRUE(read.ok) << c.what << ": " << read.error;
        ASSERT_TRUE(read.end) << c.what;
        EXPECT_EQ(*read.end, end) << c.what << ": " << read.end->toJson();
    }
}

TEST(Recording, AFileBeingWrittenReadsUpToItsLastFrame)
{
    RecordingWriter writer;
    // This time a file path is used, so the file can be read while the writer still holds it open.
    ASSERT_TRUE(writer.open("run.rec", header()));
    RecordingReader reader;
    RecordedFrame frame;
    for (int i = 1; i <= 3; ++i)
    {
        writer.addEvent(keyEvent(E::KeyPressed, K::S));
        writer.endFrame(1.0f / 60.0f);
        // The reader reopens after each frame and must see every frame so far, so endFrame has to
        // leave each frame complete in the file.
        ASSERT_TRUE(reader.open("run.rec")) << reader.getError();
        int frames = 0;
        while (reader.next(frame) == RecordingReader::Next::Frame)
            ++frames;
        EXPECT_EQ(frames, i) << "each frame is in the file as soon as it ends";
        // Reading up to the last whole frame of an unfinished file is no error.
        EXPECT_EQ(reader.getError(), "");
    }
    EXPECT_EQ(writer.getFrameCount(), 3u);
}

TEST(Recording, ARecordingCutAnywhereReadsItsWholeFramesOrSaysItEndsInTheHeader)
{
    const std::vector<RecordedFrame> frames = {
        {0.02f, {keyEvent(E::KeyPressed, K::D)}}, {0.02f, {}}, {0.1f, {keyEvent(E::KeyReleased, K::D)}}};
    const std::string whole = recordingText(header(), frames);
    // The header ends where the first frame line starts, just past the newline that comes before
    // "f ".
    const std::size_t headerBytes = whole.find("\nf ") + 1;
    const std::size_t headerLines =
        static_cast<std::size_t>(std::count(whole.begin(), whole.begin() + headerBytes, '\n'));
    // Tries every prefix, from nothing up to the whole text.
    for (std::size_t cut = 0; cut <= whole.size(); ++cut)
    {
        const RecordingRead read = readRecording(whole.substr(0, cut));
        // Any cut inside the header fails with an error.
        if (cut < headerBytes)
        {
            EXPECT_FALSE(read.ok) << "cut at " << cut;
            EXPECT_NE(read.error, "") << "cut at " << cut;
            continue;
        }
        ASSERT_TRUE(read.ok) << "cut at " << cut << ": " << read.error;
        // The frame lines within the prefix; each newline among them closes one whole frame.
        const std::string framesPart = whole.substr(headerBytes, cut - headerBytes);
        const std::size_t wholeLines =
            static_cast<std::size_t>(std::count(framesPart.begin(), framesPart.end(), '\n'));
        EXPECT_EQ(describe(read.frames),
                  describe({frames.begin(), frames.begin() + static_cast<long>(wholeLines)}))
            << "cut at " << cut;
        // A cut right after a newline loses nothing and gives no note. Any other cut leaves a
        // partial line, which the note names by number: with a header of h lines and one whole
        // frame line kept, the partial line is h + 2.
        if (whole[cut - 1] == '\n')
            EXPECT_EQ(read.note, "") << "cut at " << cut;
        else
            EXPECT_EQ(read.note, "recording: line " + std::to_string(headerLines + 1 + wholeLines) +
                                     " is incomplete (the recording was cut off there) and was left out")
                << "cut at " << cut;
    }
}

TEST(RecordingReader, RefusesBrokenAndHostileRecordingsNamingTheLine)
{
    struct Case
    {
        const char* what;
        std::string text;
        std::string error;
    };
    // A frame line longer than 16384 bytes, the limit named in its error.
    const std::string longLine = "f 3c888889" + std::string(20000, ' ') + "\n";
    // One event more than MAX_EVENTS_PER_FRAME.
    std::string tooManyEvents = "f 3c888889";
    for (std::size_t i = 0; i <= fyr_gd::recording::MAX_EVENTS_PER_FRAME; ++i)
        tooManyEvents += " fl";
    // The message that every bad key event shares.
    const std::string events = "needs a key code from -1 to 100";
    std::string tooManyFiles = "quagmoor-recording 3\ngame 1\nmap fnv1a64:0123456789abcdef m.tmj\n";
    for (std::size_t i = 0; i <= fyr_gd::recording::MAX_USED_FILES; ++i)
        tooManyFiles += "uses fnv1a64:0123456789abcdef t" + std::to_string(i) + ".tsx\n";
    // The cases follow the reader's order: the magic word and format first, then game, map, uses,
    // seed, held and pads, then frames and the end.
    const std::vector<Case> cases = {
        {"an empty file", "", "line 1: the file is empty, not a Quagmoor recording"},
        {"another magic word", "quagmore-recording 1\n", "line 1: not a Quagmoor recording"},
        {"binary bytes", std::string("\x89PNG\r\n\x1a\n\0\0\0", 11), "line 1: not a Quagmoor recording"},
        {"a first line without end", std::string(1 << 20, 'q'), "line 1: not a Quagmoor recording"},
        {"a newer format", "quagmoor-recording 5\n",
         "line 1: format version 5 is not known (this game reads formats 2 to 4)"},
        {"the format before pads and ends", "quagmoor-recording 1\ngame 1.0.0\n",
         "line 1: format version 1 is not known (this game reads formats 2 to 4)"},
        {"a map without its name, as format 2 had it",
         "quagmoor-recording 3\ngame 1\nmap fnv1a64:0123456789abcdef\n",
         "line 3: expected \"map fnv1a64:\", 16 hex digits and the map's name"},
        {"a name cut inside its escape", "quagmoor-recording 3\ngame 1\nmap fnv1a64:0123456789abcdef m%2\n",
         "line 3: expected \"map fnv1a64:\""},
        {"a name with an escape that is not hex",
         "quagmoor-recording 3\ngame 1\nmap fnv1a64:0123456789abcdef m%zz.tmj\n", "line 3: expected \"map"},
        {"a name of two words", "quagmoor-recording 3\ngame 1\nmap fnv1a64:0123456789abcdef moor land.tmj\n",
         "line 3: expected \"map"},
        {"a used file before the map", "quagmoor-recording 3\ngame 1\nuses fnv1a64:0123456789abcdef a.tsx\n",
         "line 3: expected \"map\""},
        {"a used file without hash",
         "quagmoor-recording 3\ngame 1\nmap fnv1a64:0123456789abcdef m.tmj\nuses a.tsx\n",
         "line 4: expected \"uses fnv1a64:\", 16 hex digits and the name of a tileset or template"},
        {"no seed after the used files",
         "quagmoor-recording 3\ngame 1\nmap fnv1a64:0123456789abcdef m.tmj\nuses fnv1a64:0123456789abcdef "
         "a.tsx\nheld\n",
         "line 5: expected \"seed\""},
        {"more used files than a level may have", tooManyFiles,
         "line 1028: more than 1024 tilesets and templates"},
        {"a format that is no number", "quagmoor-recording one\n",
         "line 1: the format version is not a number"},
        {"a format beyond any number", "quagmoor-recording 99999999999999999999999\n",
         "line 1: the format version is not a number"},
        {"a header cut short", "quagmoor-recording 2\ngame 1.0.0\n",
         "line 3: the recording ends inside its header"},
        {"the seed before the game", "quagmoor-recording 2\nseed 7\n", "line 2: expected \"game\""},
        {"a version of 65 bytes", "quagmoor-recording 2\ngame " + std::string(65, '1') + "\n",
         "line 2: expected \"game\" and the game's version"},
        {"a version with a control character", "quagmoor-recording 2\ngame 1.0\x01\n",
         "line 2: expected \"game\" and the game's version (printable characters, at most 64)"},
        {"a hash of 15 digits", "quagmoor-recording 2\ngame 1\nmap fnv1a64:0123456789abcde\n",
         "line 3: expected \"map fnv1a64:\" and 16 hex digits"},
        {"another kind of hash", "quagmoor-recording 2\ngame 1\nmap crc32:01234567\n",
         "line 3: expected \"map fnv1a64:\" and 16 hex digits"},
        {"a hash that is not hex", "quagmoor-recording 2\ngame 1\nmap fnv1a64:0123456789abcdeg\n",
         "line 3: expected \"map fnv1a64:\" and 16 hex digits"},
        {"a seed beyond 32 bits",
         "quagmoor-recording 2\ngame 1\nmap fnv1a64:0123456789abcdef\nseed 4294967296\n",
         "line 4: expected \"seed\" and a number from 0 to 4294967295"},
        {"a negative seed", "quagmoor-recording 2\ngame 1\nmap fnv1a64:0123456789abcdef\nseed -1\n",
         "line 4: expected \"seed\""},
        {"a held key beyond the keyboard",
         "quagmoor-recording 2\ngame 1\nmap fnv1a64:0123456789abcdef\nseed 1\nheld 3 101\n",
         "line 5: the held key \"101\" is not a key of the keyboard"},
        {"no pads line",
         "quagmoor-recording 2\ngame 1\nmap fnv1a64:0123456789abcdef\nseed 1\nheld\nf 3c888889\n",
         "line 6: expected \"pads\""},
        {"a key among the pads",
         "quagmoor-recording 2\ngame 1\nmap fnv1a64:0123456789abcdef\nseed 1\nheld\npads jc 0 kp 3\n",
         "line 6: \"kp\" is no pad's event"},
        {"a ninth pad connected", withHeader("f 3c888889 jc 8\n"), "line 7: \"jc\" needs a joystick below 8"},
        {"a pad disconnected without id", withHeader("f 3c888889 jd\n"),
         "line 7: \"jd\" needs a joystick below 8"},
        {"a frame after the end", withHeader("end 1 2 3 escape 00000000 00000000\nf 3c888889\n"),
         "line 8: the recording goes on after its end"},
        {"an end of another kind", withHeader("end 1 2 3 crash 00000000 00000000\n"),
         "line 7: expected \"end\""},
        {"an end without position", withHeader("end 1 2 3 health\n"), "line 7: expected \"end\""},
        {"a sign without points", withHeader("end - 2 3 health 00000000 00000000\n"),
         "line 7: expected \"end\""},
        {"points beyond an int", withHeader("end 2147483648 2 3 health 00000000 00000000\n"),
         "line 7: expected \"end\""},
        {"a health below the least int", withHeader("end 1 -2147483649 3 health 00000000 00000000\n"),
         "line 7: expected \"end\""},
        {"a health with a plus", withHeader("end 1 +2 3 health 00000000 00000000\n"),
         "line 7: expected \"end\""},
        {"a key held twice", "quagmoor-recording 2\ngame 1\nmap fnv1a64:0123456789abcdef\nseed 1\nheld 3 3\n",
         "line 5: the key 3 is held twice"},
        {"another kind of line", withHeader("g 3c888889\n"), "line 7: expected a frame"},
        {"a frame without time", withHeader("f\n"), "line 7: expected a frame"},
        {"a time of 7 digits", withHeader("f 3c88888\n"),
         "line 7: the frame time \"3c88888\" is not a float's"},
        {"a time that is not a number", withHeader("f 7fc00000\n"),
         "line 7: the frame time is not within 0 .. 1 s"},
        {"an endless time", withHeader("f 7f800000\n"), "line 7: the frame time is not within 0 .. 1 s"},
        {"a negative time", withHeader("f bf800000\n"), "line 7: the frame time is not within 0 .. 1 s"},
        {"two seconds", withHeader("f 40000000\n"), "line 7: the frame time is not within 0 .. 1 s"},
        {"a malformed line after a good one", withHeader("f 3c888889\nf 3c888889 kp\n"),
         "line 8: \"kp\" " + events},
        {"a key beyond the keyboard", withHeader("f 3c888889 kp 101\n"), "line 7: \"kp\" " + events},
        {"a key below unknown", withHeader("f 3c888889 kr -2\n"), "line 7: \"kr\" " + events},
        {"a key with letters", withHeader("f 3c888889 kp 3x\n"), "line 7: \"kp\" " + events},
        {"a key beyond any number", withHeader("f 3c888889 kp 99999999999999999999999999\n"),
         "line 7: \"kp\" " + events},
        {"an unknown event", withHeader("f 3c888889 zz\n"), "line 7: unknown event \"zz\""},
        {"a ninth joystick", withHeader("f 3c888889 jp 8 0\n"), "line 7: \"jp\" needs a joystick below 8"},
        {"a button beyond the joystick's", withHeader("f 3c888889 jr 0 32\n"),
         "line 7: \"jr\" needs a joystick below 8 and a button below 32"},
        {"a ninth axis", withHeader("f 3c888889 ja 0 8 00000000\n"),
         "line 7: \"ja\" needs a joystick below 8"},
        {"an axis at NaN", withHeader("f 3c888889 ja 0 0 7fc00000\n"), "line 7: \"ja\" needs"},
        {"an axis beyond 100", withHeader("f 3c888889 ja 0 0 42c80001\n"), "line 7: \"ja\" needs"},
        {"an axis without position", withHeader("f 3c888889 ja 0 0\n"), "line 7: \"ja\" needs"},
        {"too many events in a frame", withHeader(tooManyEvents + "\n"),
         "line 7: more than 1000 events in one frame"},
        {"a very long line", withHeader(longLine), "line 7: longer than 16384 bytes"},
        {"a very long last line without end", withHeader(std::string(1 << 20, 'f')),
         "line 7: longer than 16384 bytes"},
    };
    for (const Case& c : cases)
    {
        const RecordingRead read = readRecording(c.text);
        EXPECT_FALSE(read.ok) << c.what;
        // A refused recording hands back no frames at all, not even the frames before the bad
        // line.
        EXPECT_TRUE(read.frames.empty()) << c.what;
        // Only the start of the error is matched, "recording: " and then the case's text, so
        // several cases give just enough to show which line and which rule failed.
        EXPECT_EQ(read.error.rfind("recording: " + c.error, 0), 0u) << c.what << ": " << read.error;
    }
}

TEST(Recording, TheDPadsUpIsRecordedAsTheNegativeEndWhicheverEndThePlatformReportsItAt)
{
    struct Case
    {
        const char* platform;
        /// Where SFML reports the d-pad's up on PovY.
        float povUp;
    };
    // Linux reports the d-pad's up at -1 and Windows at +1, and both must record it the same way.
    const std::vector<Case> cases = {{"Linux", -1.f}, {"Windows", 1.f}};
    for (const Case& c : cases)
    {
        const std::vector<sf::Event> pads = {padEvent(E::JoystickConnected, 0),
                                             joystickMoveEvent(0, sf::Joystick::PovY, 100.f * c.povUp)};
        // Down on the d-pad, right on the d-pad, the stick half up.
        const std::vector<sf::Event> moves = {joystickMoveEvent(0, sf::Joystick::PovY, -100.f * c.povUp),
                                              joystickMoveEvent(0, sf::Joystick::PovX, 100.f),
                                              joystickMoveEvent(0, sf::Joystick::Y, -50.f)};
        std::ostringstream out;
        // Writer and reader are told where the platform reports up, and what is written always has
        // up at the negative end. So a PovY value is multiplied by -povUp: on Windows a reported
        // +100 is written as -100.
        RecordingWriter writer(c.povUp);
        ASSERT_TRUE(writer.open(out, {"1.0.0", LEVEL, 1, {}, pads}));
        for (const sf::Event& event : moves)
            writer.addEvent(event);
        writer.endFrame(0.f);
        // Up at the start is written as ja 0 7 c2c80000, that is, axis 7 (PovY) at -100, on both
        // platforms.
        EXPECT_NE(out.str().find("\npads jc 0 ja 0 7 c2c80000\n"), std::string::npos) << c.platform;
        // Down becomes +100 on PovY, while PovX (axis 6) and the stick's Y (axis 1) are written as
        // reported.
        EXPECT_NE(out.str().find("\nf 00000000 ja 0 7 42c80000 ja 0 6 42c80000 ja 0 1 c2480000\n"),
                  std::string::npos)
            << c.platform << ":\n"
            << out.str();

        std::istringstream in(out.str());
        // Reading with the same povUp gives back the platform's own values.
        RecordingReader reader(c.povUp);
        ASSERT_TRUE(reader.open(in)) << c.platform << ": " << reader.getError();
        EXPECT_EQ(describe({{0.f, reader.getHeader().pads}}), describe({{0.f, pads}})) << c.platform;
        RecordedFrame frame;
        ASSERT_EQ(reader.next(frame), RecordingReader::Next::Frame) << c.platform;
        EXPECT_EQ(describe({frame}), describe({{0.f, moves}})) << c.platform;
    }
}

TEST(RecordingReader, ReadsLinesEndedTheWindowsWayAndBlanksBetweenWords)
{
    // Carriage returns and extra blanks are ignored, and a format-2 map line without a name still
    // reads.
    const RecordingRead read =
        readRecording("quagmoor-recording 2\r\ngame 1.0.0\r\nmap  fnv1a64:0123456789abcdef\r\n"
                      "seed 7 \r\nheld\r\npads \r\nf 3c888889  kp 3\r\n");
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(describe(read.frames), describe({{1.0f / 60.0f, {keyEvent(E::KeyPressed, K::D)}}}));
}

TEST(RecordingReader, RefusesMoreFramesThanTheCallerTakes)
{
    const std::string text = recordingText(header(), manyFrames(11));
    // Exactly as many frames as allowed is fine, while one frame more fails and returns no frames.
    EXPECT_TRUE(readRecording(text, 11).ok);
    const RecordingRead read = readRecording(text, 10);
    EXPECT_FALSE(read.ok);
    EXPECT_EQ(read.error, "recording: more than 10 frames");
    EXPECT_TRUE(read.frames.empty());
}

TEST(RecordingReader, AMissingFileIsNamedInTheError)
{
    RecordingReader reader;
    EXPECT_FALSE(reader.open("missing.rec"));
    // The error names the path the reader was given.
    EXPECT_EQ(reader.getError(), "missing.rec: cannot be opened");
    RecordedFrame frame;
    // After a failed open, next reports the error rather than a frame or the end.
    EXPECT_EQ(reader.next(frame), RecordingReader::Next::Error);
}

TEST(RecordingWriter, KeepsOnlyInputEventsAndAtMostAThousandAFrame)
{
    std::ostringstream out;
    RecordingWriter writer;
    ASSERT_TRUE(writer.open(out, header()));
    sf::Event mouse{};
    mouse.type = E::MouseMoved;
    sf::Event resized{};
    resized.type = E::Resized;
    // Mouse and window events are not input and are dropped.
    writer.addEvent(mouse);
    writer.addEvent(resized);
    // KeyCount is one past the last key and a NaN axis has no position, so both are dropped,
    // leaving the first frame empty.
    writer.addEvent(keyEvent(E::KeyPressed, static_cast<K::Key>(K::KeyCount)));
    writer.addEvent(joystickMoveEvent(0, sf::Joystick::X, std::nanf("")));
    writer.endFrame(0.01f);
    StreamCapture err(sf::err());
    // Five more than the limit: the writer keeps the first 1000, warns once on sf::err naming the
    // frame, and goes on recording.
    for (std::size_t i = 0; i < fyr_gd::recording::MAX_EVENTS_PER_FRAME + 5; ++i)
        writer.addEvent(focusEvent(E::LostFocus));
    writer.endFrame(0.01f);
    EXPECT_EQ(err.text(),
              "The recording (stream) keeps only 1000 events of frame 2; it will not replay exactly\n");

    const RecordingRead read = readRecording(out.str());
    ASSERT_TRUE(read.ok) << read.error;
    ASSERT_EQ(read.frames.size(), 2u);
    EXPECT_TRUE(read.frames[0].events.empty());
    EXPECT_EQ(read.frames[1].events.size(), fyr_gd::recording::MAX_EVENTS_PER_FRAME);
}

TEST(RecordingWriter, StopsWithAMessageAtWhatItCannotRecord)
{
    struct Case
    {
        const char* what;
        RecordingHeader header;
        float time;
        std::string message;
    };
    // MAX_USED_FILES + 2 files means the map plus 1025 tilesets or templates, one more than a
    // header may name.
    const std::vector<Case> cases = {
        {"a version with a space",
         {"1.0 beta", LEVEL, 0, {}, {}},
         0.0f,
         "The recording (stream) stops: the game version \"1.0 beta\" cannot be recorded\n"},
        {"a held key beyond the keyboard",
         {"1.0.0", LEVEL, 0, {static_cast<K::Key>(K::KeyCount)}, {}},
         0.0f,
         "The recording (stream) stops: the held key 101 is not a key of the keyboard\n"},
        {"a key among the pads at the start",
         {"1.0.0", LEVEL, 0, {}, {keyEvent(E::KeyPressed, K::A)}},
         0.0f,
         "The recording (stream) stops: the pads at the start hold an event that is no pad's\n"},
        {"a ninth pad at the start",
         {"1.0.0", LEVEL, 0, {}, {padEvent(E::JoystickConnected, sf::Joystick::Count)}},
         0.0f,
         "The recording (stream) stops: the pads at the start hold an event that is no pad's\n"},
        {"no map", {"1.0.0", {}, 0, {}, {}}, 0.0f, "The recording (stream) stops: no map is named\n"},
        {"a used file without a name",
         {"1.0.0", {{"moor.tmj", 1}, {"", 2}}, 0, {}, {}},
         0.0f,
         "The recording (stream) stops: a file of the level has no name\n"},
        {"more used files than a header names",
         {"1.0.0",
          std::vector<fyr_gd::FileFingerprint>(fyr_gd::recording::MAX_USED_FILES + 2, {"t.tsx", 0}),
          0,
          {},
          {}},
         0.0f,
         "The recording (stream) stops: the map uses more than 1024 tilesets and templates\n"},
        {"a frame time that is not a number", header(), std::nanf(""),
         "The recording (stream) stops: frame 1 has the time nan s, outside 0 .. 1 s\n"},
        {"a negative frame time", header(), -0.5f,
         "The recording (stream) stops: frame 1 has the time -0.500000 s, outside 0 .. 1 s\n"},
    };
    for (const Case& c : cases)
    {
        std::ostringstream out;
        RecordingWriter writer;
        StreamCapture err(sf::err());
        // A fault in the header stops the writer at open, while a fault in the time stops it only
        // at the first endFrame, so both calls are tried.
        if (writer.open(out, c.header))
            writer.endFrame(c.time);
        EXPECT_FALSE(writer.isOpen()) << c.what;
        EXPECT_EQ(err.text(), c.message) << c.what;
        // After a stop, further frames are ignored and not counted.
        writer.endFrame(0.01f);
        EXPECT_EQ(writer.getFrameCount(), 0u) << c.what << ": nothing is written after the stop";
    }
}

TEST(RecordingWriter, AFileThatCannotBeWrittenIsReported)
{
    RecordingWriter writer;
    StreamCapture err(sf::err());
    // The folder does not exist, so the file cannot be created; open returns false and reports it
    // on sf::err.
    EXPECT_FALSE(writer.open(std::filesystem::path("no-such-folder") / "run.rec", header()));
    EXPECT_EQ(err.text(), "Could not write the recording no-such-folder/run.rec\n");
    EXPECT_FALSE(writer.isOpen());
}

TEST(FileHash, IsFnv1a64OfTheBytes)
{
    struct Case
    {
        std::string bytes;
        std::uint64_t hash;
    };
    // The published FNV-1a 64 values of these texts.
    const std::vector<Case> cases = {
        {"", 0xcbf29ce484222325ull}, {"a", 0xaf63dc4c8601ec8cull}, {"foobar", 0x85944171f73967e8ull}};
    for (const Case& c : cases)
    {
        // The hash of a string and the hash of a file holding the same bytes must agree.
        EXPECT_EQ(fyr_gd::fnv1a64(c.bytes), c.hash) << c.bytes;
        writeText("hashed.bin", c.bytes);
        EXPECT_EQ(fyr_gd::fnv1a64OfFile("hashed.bin"), c.hash) << c.bytes;
    }
    const std::string large(200000, 'x');
    writeText("large.bin", large);
    EXPECT_EQ(fyr_gd::fnv1a64OfFile("large.bin"), fyr_gd::fnv1a64(large)) << "read in pieces, hashed whole";
    // A missing file and a folder both give no hash, rather than the hash of empty input.
    EXPECT_EQ(fyr_gd::fnv1a64OfFile("missing.bin"), std::nullopt);
    std::filesystem::create_directory("folder");
    EXPECT_EQ(fyr_gd::fnv1a64OfFile("folder"), std::nullopt);
}
