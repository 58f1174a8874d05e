/*
 * Tests that ReplacingFile writes into a temporary file of its own beside the target, and replaces
 * the target only on commit. Each test writes through one or more ReplacingFile objects, then
 * checks the target's text and the temporary files that temporaryFilesOf finds for it. Two cases
 * keep the old text and leave no temporary file: a writer destroyed without a commit, and a commit
 * whose write was cut short.
 */
#include "core/ReplacingFile.h"
#include "support/SaveFaults.h"
#include "support/TextFile.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;
using fyr_gd::ReplacingFile;
using quagmoor_test::readText;
using quagmoor_test::temporaryFilesOf;
using quagmoor_test::writeText;

TEST(ReplacingFile, TheTargetChangesOnlyWhenCommittedAndNoTemporaryFileStays)
{
    writeText("table.txt", "old\n");
    {
        ReplacingFile file("table.txt");
        ASSERT_TRUE(file.isOpen());
        file.write("new\n");
        EXPECT_EQ(readText("table.txt"), "old\n") << "replaced before the commit";
        // While the writer is open and not yet committed, its one temporary file sits beside the
        // target.
        EXPECT_EQ(temporaryFilesOf("table.txt").size(), 1u);
        EXPECT_TRUE(file.commit());
    }
    EXPECT_EQ(readText("table.txt"), "new\n");
    EXPECT_TRUE(temporaryFilesOf("table.txt").empty());

    {
        ReplacingFile abandoned("table.txt");
        abandoned.write("never kept\n");
    }
    // The scope ended without a commit, so the text committed by the first block stays.
    EXPECT_EQ(readText("table.txt"), "new\n");
    EXPECT_TRUE(temporaryFilesOf("table.txt").empty()) << "an abandoned file was left behind";
}

TEST(ReplacingFile, TwoWritersAtOnceHaveFilesOfTheirOwnAndTheLastCommitWins)
{
    ReplacingFile first("settings.json");
    ReplacingFile second("settings.json");
    ASSERT_TRUE(first.isOpen());
    ASSERT_TRUE(second.isOpen());
    // Each open writer holds a temporary file of its own, so two exist before either commits.
    EXPECT_EQ(temporaryFilesOf("settings.json").size(), 2u);
    first.write("first");
    second.write("second");
    EXPECT_TRUE(first.commit());
    EXPECT_TRUE(second.commit());
    // The second writer committed later, so its text replaced the first's.
    EXPECT_EQ(readText("settings.json"), "second");
    EXPECT_TRUE(temporaryFilesOf("settings.json").empty());
}

TEST(ReplacingFile, AFileThatCannotBeMadeFailsTheCommitAndTouchesNothing)
{
    ReplacingFile missingFolder("no such folder/table.txt");
    EXPECT_FALSE(missingFolder.isOpen());
    missingFolder.write("lost");
    EXPECT_FALSE(missingFolder.commit());
    EXPECT_FALSE(fs::exists("no such folder"));
}

#ifndef _WIN32
TEST(ReplacingFile, AWriteCutShortKeepsTheOldFileAndRemovesTheTemporaryOne)
{
    writeText("table.txt", "old\n");
    ReplacingFile file("table.txt");
    ASSERT_TRUE(file.isOpen());
    // A two-byte size limit makes the longer write fail partway, so the commit fails; the limit is
    // lifted before any checks run.
    quagmoor_test::limitFileSize(2);
    file.write("longer than two bytes\n");
    const bool committed = file.commit();
    quagmoor_test::limitFileSize(std::nullopt);
    EXPECT_FALSE(committed);
    EXPECT_EQ(readText("table.txt"), "old\n");
    EXPECT_TRUE(temporaryFilesOf("table.txt").empty());
}
#endif
