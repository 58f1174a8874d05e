/*
 * Checks that tests run inside a temporary folder named bin, apart from the source tree's own bin,
 * with ../assets reachable from there.
 */
#include "support/TestWorkspace.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

TEST(TestWorkspace, RunsInATemporaryBinFolderBesideTheAssets)
{
    EXPECT_EQ(fs::current_path(), quagmoor_test::workDir());
    EXPECT_EQ(fs::current_path().filename(), "bin");
    EXPECT_NE(fs::current_path(), quagmoor_test::sourceDir() / "bin");
    EXPECT_TRUE(fs::is_directory("../assets"));
#ifdef _WIN32
    // Windows: a copy of the repository's assets.
    const fs::path assets = quagmoor_test::sourceDir() / "assets";
    // Each file under the repository's assets must exist at the same relative path under
    // ../assets.
    for (const auto& entry : fs::recursive_directory_iterator(assets))
        EXPECT_TRUE(fs::exists("../assets" / entry.path().lexically_relative(assets))) << entry.path();
#else
    // Elsewhere ../assets must be the repository's assets folder itself.
    EXPECT_TRUE(fs::equivalent("../assets", quagmoor_test::sourceDir() / "assets"));
#endif
}
