#include "support/TestWorkspace.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace quagmoor_test
{
namespace fs = std::filesystem;

namespace
{
fs::path g_root;
fs::path g_work;

/// Every test process gets its own folder, so score and trace files never reach bin/ or another test.
class WorkspaceEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "quagmoor-test-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            std::abort();
        g_root = pattern;
        g_work = g_root / "bin";
        fs::create_directory(g_work);
        fs::create_directory_symlink(sourceDir() / "assets", g_root / "assets");
        fs::current_path(g_work);
    }

    void TearDown() override
    {
        fs::current_path(fs::temp_directory_path());
        std::error_code ignored;
        fs::remove_all(g_root, ignored);
    }
};
} // namespace

fs::path sourceDir()
{
    return QUAGMOOR_SOURCE_DIR;
}

fs::path workDir()
{
    return g_work;
}

} // namespace quagmoor_test

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new quagmoor_test::WorkspaceEnvironment);
    return RUN_ALL_TESTS();
}
