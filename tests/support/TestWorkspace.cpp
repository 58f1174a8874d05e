#include "support/TestWorkspace.h"

#include "support/ProcessStateTestAccess.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#ifdef _WIN32
#include <random>
#else
#include <unistd.h>
#endif

namespace quagmoor_test
{
namespace fs = std::filesystem;

namespace
{
fs::path g_root;
fs::path g_work;

/// A new folder with a unique name under the system's temporary folder; aborts the test process if none can
/// be made.
fs::path makeTemporaryFolder()
{
#ifdef _WIN32
    // Windows has no mkdtemp: random names until one is new (create_directory fails on an existing one).
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        const fs::path candidate = fs::temp_directory_path() / ("quagmoor-test-" + std::to_string(random()));
        std::error_code error;
        if (fs::create_directory(candidate, error))
            return candidate;
    }
    std::abort();
#else
    std::string pattern = (fs::temp_directory_path() / "quagmoor-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        std::abort();
    return pattern;
#endif
}

/// An empty bin/ beside the assets, made the working folder.
void startTestFolder()
{
    fs::create_directory(g_work);
    fs::current_path(g_work);
}

/// Every test process gets its own folder, so score and trace files never reach bin/ or another process.
class WorkspaceEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        g_root = makeTemporaryFolder();
        g_work = g_root / "bin";
        linkOrCopy(sourceDir() / "assets", g_root / "assets");
        startTestFolder();
        fyr_gd::ProcessStateTestAccess::reset();
    }

    void TearDown() override
    {
        fs::current_path(fs::temp_directory_path());
        std::error_code ignored;
        fs::remove_all(g_root, ignored);
    }
};

/// Every test starts in an empty bin/ with the process state of a fresh process, whatever the tests before
/// it in the same process left behind: files, folders beside bin/, singletons.
class FreshTestListener : public ::testing::EmptyTestEventListener
{
public:
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        // Whatever the test left open (a trace session, sounds) closes while its files still exist.
        fyr_gd::ProcessStateTestAccess::reset();
        fs::current_path(g_root);
        for (const auto& entry : fs::directory_iterator(g_root))
            if (entry.path().filename() != "assets")
                fs::remove_all(entry.path());
        startTestFolder();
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

void linkOrCopy(const fs::path& target, const fs::path& link)
{
#ifdef _WIN32
    fs::copy(target, link, fs::copy_options::recursive);
#else
    if (fs::is_directory(target))
        fs::create_directory_symlink(target, link);
    else
        fs::create_symlink(target, link);
#endif
}

} // namespace quagmoor_test

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new quagmoor_test::WorkspaceEnvironment);
    ::testing::UnitTest::GetInstance()->listeners().Append(new quagmoor_test::FreshTestListener);
    return RUN_ALL_TESTS();
}
