// A symbolic link planted in the player's folder in place of a file the game writes is replaced, never
// written through: the file it points at stays as it was.

#include "app/Settings.h"
#include "core/TraceProfiler.h"
#include "screens/ScoreFile.h"
#include "support/TestWorkspace.h"
#include "support/TextFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

#ifndef _WIN32
// Each case plants a link under the name one writer uses and runs that writer. It then checks that
// the link's target is unchanged and that the name is no longer a link.
TEST(PlantedLink, TracesScoresAndSettingsReplaceALinkInsteadOfWritingThroughIt)
{
    struct Case
    {
        std::string planted;
        std::function<void()> write;
    };
    const std::vector<Case> cases = {
        {"runtime.json",
         []
         {
             fyr_gd::TraceProfiler profiler;
             profiler.beginSession("runtime", "runtime.json");
             profiler.endSession();
         }},
        {"startup.json",
         []
         {
             fyr_gd::TraceProfiler profiler;
             profiler.beginSession("startup", "startup.json");
         }},
        {fyr_gd::HIGHSCORE_FILE,
         [] {
             fyr_gd::writeScores(fyr_gd::HIGHSCORE_FILE, {3, 2, 1});
         }},
        {fyr_gd::SCORE_FILE, [] { fyr_gd::writeScores(fyr_gd::SCORE_FILE, {7}); }},
        {"settings.json", [] { fyr_gd::Settings(fs::current_path() / "settings.json").save(); }},
    };
    // The target lies in the parent of the work folder, away from the names the links are planted
    // under.
    const fs::path outside = quagmoor_test::workDir().parent_path() / "precious.txt";
    for (const Case& c : cases)
    {
        // Rewritten for every case, so each case starts from the same contents whatever the one
        // before did.
        quagmoor_test::writeText(outside.string(), "the player's own file\n");
        // Clears whatever an earlier case or run left under that name, since create_symlink fails
        // when the name already exists.
        fs::remove(c.planted);
        fs::create_symlink(outside, c.planted);
        c.write();
        EXPECT_EQ(quagmoor_test::readText(outside.string()), "the player's own file\n") << c.planted;
        EXPECT_FALSE(fs::is_symlink(c.planted)) << c.planted;
    }
}
#endif
