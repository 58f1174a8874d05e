#include "core/GameFolder.h"
#include "support/TestWorkspace.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace
{
/// A folder laid out like the unpacked Windows zip (assets/ and bin/ beside the program) that the test
/// starts in, as a double-click does; the test's own folder is restored afterwards.
struct UnpackedZip
{
    fs::path old = fs::current_path();
    fs::path root = quagmoor_test::workDir() / "Quagmoor";

    UnpackedZip()
    {
        fs::create_directories(root / "assets");
        fs::create_directories(root / "bin");
        fs::current_path(root);
    }
    ~UnpackedZip() { fs::current_path(old); }
};
} // namespace

TEST(GameFolder, StartedInTheProgramsFolderTheGameMovesIntoBinBesideTheAssets)
{
    UnpackedZip zip;
    EXPECT_TRUE(fyr_gd::enterGameFolder(zip.root));
    EXPECT_TRUE(fs::equivalent(fs::current_path(), zip.root / "bin"));
    EXPECT_TRUE(fs::is_directory("../assets"));
}

TEST(GameFolder, AFolderThatAlreadyHasTheAssetsBesideItIsKept)
{
    UnpackedZip zip;
    fs::current_path(zip.root / "bin");
    EXPECT_FALSE(fyr_gd::enterGameFolder(zip.root));
    EXPECT_TRUE(fs::equivalent(fs::current_path(), zip.root / "bin"));
}

TEST(GameFolder, WithoutAssetsOrBinBesideTheProgramNothingMoves)
{
    for (const char* missing : {"assets", "bin"})
    {
        UnpackedZip zip;
        fs::remove(zip.root / missing);
        EXPECT_FALSE(fyr_gd::enterGameFolder(zip.root)) << "without " << missing;
        EXPECT_TRUE(fs::equivalent(fs::current_path(), zip.root)) << "without " << missing;
        fs::current_path(zip.old);
        fs::remove_all(zip.root);
    }
}
