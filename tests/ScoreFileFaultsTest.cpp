#include "screens/ScoreFile.h"
#include "support/SaveFaults.h"
#include "support/TextFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>
#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;
using fyr_gd::readScores;
using fyr_gd::writeScores;
using quagmoor_test::readText;
using quagmoor_test::writeText;

namespace
{
std::string tableText(const std::vector<int>& values)
{
    std::string text;
    for (int value : values)
        text += std::to_string(value) + "\n";
    return text;
}
} // namespace

TEST(ScoreFileFaults, ThousandsOfLinesAreReadAndCutToTheEightBest)
{
    std::string content;
    for (int i = 0; i < 5000; ++i)
        content += std::to_string((i * 7919) % 5000 - 100) + "\n";
    writeText("highscores.txt", content);
    std::vector<int> values;
    ASSERT_TRUE(readScores("highscores.txt", values));
    EXPECT_EQ(values.size(), 5000u);
    fyr_gd::keepBestScores(values);
    EXPECT_EQ(values, (std::vector<int>{4899, 4898, 4897, 4896, 4895, 4894, 4893, 4892}));
    ASSERT_TRUE(writeScores("highscores.txt", values));
    EXPECT_EQ(readText("highscores.txt"), tableText(values));
}

TEST(ScoreFileFaults, ASaveKilledAtAnyMomentLeavesTheOldTableOrTheNewOne)
{
#ifdef _WIN32
    GTEST_SKIP() << "kills a forked copy of the test in the middle of a save; Windows has no fork()";
#else
    const std::vector<int> oldTable{900, 800, 700, 600, 500, 400, 300, 200};
    const std::vector<int> newTable{-1, -22, -333, -4444, -55555, -666666, -7777777, -88888888};
    // Rounds go on until enough kills have landed in the middle of a save (a temporary file left behind);
    // on a loaded machine a kill may also land between two saves.
    constexpr int ROUNDS = 400;
    constexpr int ENOUGH_KILLS_WHILE_SAVING = 10;
    int killedWhileSaving = 0;
    for (int round = 0; round < ROUNDS && killedWhileSaving < ENOUGH_KILLS_WHILE_SAVING; ++round)
    {
        ASSERT_TRUE(writeScores("highscores.txt", oldTable));
        int started[2];
        ASSERT_EQ(pipe(started), 0);
        const pid_t saver = fork();
        ASSERT_GE(saver, 0);
        if (saver == 0)
        {
            // The child says it runs, then saves the two tables in turn until it is killed.
            close(started[0]);
            const char ready = 1;
            if (write(started[1], &ready, 1) != 1)
                _exit(1);
            for (;;)
            {
                writeScores("highscores.txt", newTable);
                writeScores("highscores.txt", oldTable);
            }
        }
        close(started[1]);
        char ready = 0;
        ASSERT_EQ(read(started[0], &ready, 1), 1);
        close(started[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(50 + 37 * (round % 40)));
        ASSERT_EQ(kill(saver, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(saver, &status, 0), saver);
        ASSERT_TRUE(WIFSIGNALED(status));
        // A save killed half-way leaves its temporary file, which the next save neither needs nor touches.
        for (const fs::path& temporary : quagmoor_test::temporaryFilesOf("highscores.txt"))
        {
            ++killedWhileSaving;
            fs::remove(temporary);
        }

        const std::string text = readText("highscores.txt");
        EXPECT_TRUE(text == tableText(oldTable) || text == tableText(newTable))
            << "round " << round << " left:\n"
            << text;
        std::vector<int> values;
        ASSERT_TRUE(readScores("highscores.txt", values));
        EXPECT_EQ(values.size(), 8u) << "round " << round;
    }
    // The kills must have hit saves in progress, or the test proves nothing.
    EXPECT_GT(killedWhileSaving, 0);
#endif
}
