/*
 * Tests for the score-table functions in fyr_gd. They read whitespace-separated integers from a
 * file and append them to a vector. keepBestScores then trims the vector to the eight highest, in
 * descending order. writeScores replaces the whole file, one decimal per line, through a temporary
 * file that must not be left behind. The tests also cover failed saves, per-map file names and the
 * ranked text shown to the player. Each test writes its input with writeText, calls one function
 * and compares the result with the file text or vector it expects.
 */
#include "screens/ScoreFile.h"
#include "support/SaveFaults.h"
#include "support/StreamCapture.h"
#include "support/TextFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using fyr_gd::keepBestScores;
using fyr_gd::readScores;
using fyr_gd::writeScores;
using quagmoor_test::readText;
using quagmoor_test::StreamCapture;
using quagmoor_test::writeText;

#ifndef _WIN32
using quagmoor_test::limitFileSize;
#endif
using quagmoor_test::temporaryFilesOf;

// Reading stops at the first token that is not an int and keeps what came before. "2147483648" is
// one past the int maximum, so only 5 survives. "-2147483649" fails first, so nothing is read. The
// minimum int is spelled -2147483647 - 1 so that the expression stays an int. The binary case
// passes length 5 so that its embedded NUL is kept in the string.
TEST(ScoreFile, ReadsIntegersUpToTheFirstOtherToken)
{
    struct Case
    {
        std::string text;
        std::vector<int> expected;
    };
    const std::vector<Case> cases = {
        {"", {}},
        {"7\n", {7}},
        {"120\n80\n80\n", {120, 80, 80}},
        {"  5 -3\t\n\n 9", {5, -3, 9}},
        {"4\nfour\n6\n", {4}},
        {"1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"best scores\n100\n", {}},
        {std::string("\0\xff\x10"
                     "7\n",
                     5),
         {}},
        {"5\n2147483648\n7\n", {5}},
        {"-2147483649\n3\n", {}},
        {"2147483647\n-2147483648\n", {2147483647, -2147483647 - 1}},
        {"  12\r\n\t-3 \v 0\n\n", {12, -3, 0}},
    };
    for (const auto& c : cases)
    {
        writeText("table.txt", c.text);
        std::vector<int> values;
        // Stopping early, or reading nothing, still returns true. Only the missing file below
        // returns false.
        EXPECT_TRUE(readScores("table.txt", values)) << c.text;
        EXPECT_EQ(values, c.expected) << c.text;
    }
}

// New values go after those already present, so 9 stays first.
TEST(ScoreFile, ReadingAppendsToWhatIsAlreadyThere)
{
    writeText("table.txt", "3\n2\n");
    std::vector<int> values = {9};
    ASSERT_TRUE(readScores("table.txt", values));
    EXPECT_EQ(values, (std::vector<int>{9, 3, 2}));
}

// A missing file returns false, leaves the vector as it was and writes nothing to stderr.
TEST(ScoreFile, MissingFileAddsNothingAndSaysNothing)
{
    StreamCapture err(std::cerr);
    std::vector<int> values = {1};
    EXPECT_FALSE(readScores("no-such-file.txt", values));
    EXPECT_EQ(values, std::vector<int>{1});
    EXPECT_EQ(err.text(), "");
}

// Ties are kept, so with nine values ending in two 10s, only one 10 is dropped to get eight.
TEST(ScoreFile, KeepsTheEightBestFromHighestToLowest)
{
    struct Case
    {
        const char* what;
        std::vector<int> values;
        std::vector<int> expected;
    };
    const std::vector<Case> cases = {
        {"first run", {42}, {42}},
        {"below all eight", {80, 70, 60, 50, 40, 30, 20, 10, 5}, {80, 70, 60, 50, 40, 30, 20, 10}},
        {"equal to the lowest", {80, 70, 60, 50, 40, 30, 20, 10, 10}, {80, 70, 60, 50, 40, 30, 20, 10}},
        {"new best", {80, 70, 60, 50, 40, 30, 20, 10, 99}, {99, 80, 70, 60, 50, 40, 30, 20}},
        {"negative sorts below zero", {3, 0, -2, -15}, {3, 0, -2, -15}},
        {"unsorted, more than eight", {1, 9, 2, 8, 3, 7, 4, 6, 5, 10, 0}, {10, 9, 8, 7, 6, 5, 4, 3}},
        {"duplicates kept", {5, 5, 5}, {5, 5, 5}},
    };
    for (const auto& c : cases)
    {
        std::vector<int> values = c.values;
        keepBestScores(values);
        EXPECT_EQ(values, c.expected) << c.what;
    }
}

// The nine-line file is replaced whole, not merged, so only the four new lines remain.
TEST(ScoreFile, WritesOneDecimalPerLineAndLeavesNoTemporaryFile)
{
    StreamCapture err(std::cerr);
    writeText("highscores.txt", "1\n2\n3\n4\n5\n6\n7\n8\n9\n");
    ASSERT_TRUE(writeScores("highscores.txt", {120, 80, 0, -7}));
    EXPECT_EQ(readText("highscores.txt"), "120\n80\n0\n-7\n");
    EXPECT_TRUE(temporaryFilesOf("highscores.txt").empty());
    EXPECT_EQ(err.text(), "");
}

// The save must not use, overwrite or delete either planted name; their text is checked unchanged
// after the save.
TEST(ScoreFile, TwoSavesUnderWayAtOnceNeverShareATemporaryFile)
{
    // Another game's save in the same folder, or something planted under a likely name, is left alone.
    writeText("highscores.txt.tmp", "planted\n");
    writeText("highscores.txt.1.tmp", "another game's save\n");
    ASSERT_TRUE(writeScores("highscores.txt", {5, 4}));
    EXPECT_EQ(readText("highscores.txt"), "5\n4\n");
    EXPECT_EQ(readText("highscores.txt.tmp"), "planted\n");
    EXPECT_EQ(readText("highscores.txt.1.tmp"), "another game's save\n");
}

// Every failure must return false and print exactly "Error opening file: <path>". A write cut
// short mid-file prints this too, not only a failed open.
TEST(ScoreFile, FailedSaveLeavesWhatWasThereIntactAndReportsThePath)
{
    struct Case
    {
        const char* what;
        std::string path;
        /// Makes the save fail.
        std::function<void()> prepare;
        /// What must be found afterwards.
        std::function<void()> check;
    };
    const std::vector<Case> cases = {
#ifndef _WIN32
        // A file-size limit cuts the write short as a full disk does (the game never writes through a link,
        // so /dev/full cannot stand in for the disk).
        {"a write cut short, as on a full disk", "highscores.txt",
         [&]
         {
             writeText("highscores.txt", "50\n40\n");
             // Four bytes is less than the nine of "99\n50\n40\n", so the new text cannot be
             // written in full.
             limitFileSize(4);
         },
         [&]
         {
             // The limit is lifted first so that later writes in this process are not cut short.
             limitFileSize(std::nullopt);
             EXPECT_EQ(readText("highscores.txt"), "50\n40\n");
             EXPECT_TRUE(temporaryFilesOf("highscores.txt").empty());
         }},
#endif
        {"a missing folder is not made", "missing/score.txt", [] {},
         [] { EXPECT_FALSE(fs::exists("missing")); }},
        {"a non-empty folder at the target cannot be replaced by a file, and the temporary file goes",
         "score.txt", [] { fs::create_directories("score.txt/inside"); },
         [&]
         {
             // The folder and its contents survive the failed replace.
             EXPECT_TRUE(fs::is_directory("score.txt/inside"));
             EXPECT_TRUE(temporaryFilesOf("score.txt").empty());
         }},
    };
    // SCOPED_TRACE labels every failure inside with the case name.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        c.prepare();
        // Capture starts after prepare, so only the save's own output is compared.
        StreamCapture err(std::cerr);
        EXPECT_FALSE(writeScores(c.path, {99, 50, 40}));
        EXPECT_EQ(err.text(), "Error opening file: " + c.path + "\n");
        c.check();
    }
#ifdef _WIN32
    std::cout << "Left out here: the case of a write cut short by a file-size limit; Windows has none\n";
#endif
}

// An empty map path gives "highscores.txt". Otherwise the name is "highscores-" + the file's stem
// + ".txt". Folders are dropped and only the last extension is removed: "the old moor.v2.tmj"
// gives "highscores-the old moor.v2.txt". u8path keeps the non-ASCII letter intact.
TEST(ScoreFile, EachLevelGivenWithMapHasATableOfItsOwnNamedAfterIt)
{
    struct Case
    {
        fs::path mapFile;
        fs::path table;
    };
    const std::vector<Case> cases = {
        {{}, "highscores.txt"},
        {"moor.tmj", "highscores-moor.txt"},
        {fs::path("..") / "levels" / "moor.tmx", "highscores-moor.txt"},
        {fs::path("levels") / "the old moor.v2.tmj", "highscores-the old moor.v2.txt"},
        {fs::u8path("levels/Sümpfe.tmj"), fs::u8path("highscores-Sümpfe.txt")},
        {fs::path("..") / "assets" / "map2.0.tmj", "highscores-map2.0.txt"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fyr_gd::highscoreFile(c.mapFile), c.table) << c.mapFile;
}

// Each line is the rank from 1, three spaces, the score and a line feed. An empty table gives an
// empty string.
TEST(ScoreFile, RankedTableNumbersEveryLineAndEndsEachWithALineFeed)
{
    EXPECT_EQ(fyr_gd::formatRankedTable({}), "");
    EXPECT_EQ(fyr_gd::formatRankedTable({120, 80, 80}), "1   120\n2   80\n3   80\n");
    EXPECT_EQ(fyr_gd::formatRankedTable({-4}), "1   -4\n");
}
