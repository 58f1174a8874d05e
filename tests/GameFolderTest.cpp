/*
 * Checks how the game picks the folder it runs in. enterGameFolder is given the program's folder,
 * and it switches into a bin/ that sits beside an assets/ folder when the current folder has no
 * assets beside it. It returns whether it moved. UnpackedZip builds that layout under the test
 * workspace and makes it current, and its destructor restores the test's own folder so later tests
 * are unaffected. programFolder and startFolder are checked separately: the first must name the
 * folder holding this test program, and the second must take the launcher's variable only when
 * that variable holds an absolute path.
 */
#include "app/GameFolder.h"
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
    // Initialised before the constructor body changes folder, so it keeps the folder the test
    // began in, for the destructor and for tests that step out early.
    fs::path old = fs::current_path();
    // Every UnpackedZip uses this same path, and create_directories accepts folders that already
    // exist.
    fs::path root = quagmoor_test::workDir() / "Quagmoor";

    UnpackedZip()
    {
        fs::create_directories(root / "assets");
        fs::create_directories(root / "bin");
        // Making root current mimics a double-click that starts the program in its own folder.
        fs::current_path(root);
    }
    ~UnpackedZip() { fs::current_path(old); }
};
} // namespace

TEST(GameFolder, StartedInTheProgramsFolderTheGameMovesIntoBinBesideTheAssets)
{
    UnpackedZip zip;
    // Here the program folder is root itself, as in the zip, so the call should move into root/bin
    // and return true.
    EXPECT_TRUE(fyr_gd::enterGameFolder(zip.root));
    EXPECT_TRUE(fs::equivalent(fs::current_path(), zip.root / "bin"));
    // This path is relative to the new current folder, so it shows the assets are where the game
    // will look.
    EXPECT_TRUE(fs::is_directory("../assets"));
}

TEST(GameFolder, AFolderThatAlreadyHasTheAssetsBesideItIsKept)
{
    UnpackedZip zip;
    // Starting inside bin, ../assets already exists, so the call should return false and leave the
    // folder as it is.
    fs::current_path(zip.root / "bin");
    EXPECT_FALSE(fyr_gd::enterGameFolder(zip.root));
    EXPECT_TRUE(fs::equivalent(fs::current_path(), zip.root / "bin"));
}

TEST(GameFolder, WithoutAssetsOrBinBesideTheProgramNothingMoves)
{
    // Each pass removes one of the two folders from a fresh layout.
    for (const char* missing : {"assets", "bin"})
    {
        UnpackedZip zip;
        // fs::remove only deletes an empty directory, and these were just created.
        fs::remove(zip.root / missing);
        EXPECT_FALSE(fyr_gd::enterGameFolder(zip.root)) << "without " << missing;
        EXPECT_TRUE(fs::equivalent(fs::current_path(), zip.root)) << "without " << missing;
        // Steps out of root before remove_all so the next pass builds the layout anew; the
        // destructor later restores the same folder again.
        fs::current_path(zip.old);
        fs::remove_all(zip.root);
    }
}

TEST(GameFolder, AProgramInBinBesideTheAssetsPlaysInItsOwnFolderWhenStartedElsewhere)
{
    // A build's bin/quagmoor typed from the source tree's root, which has no "../assets" of the game's.
    UnpackedZip tree;
    // This time the program folder is bin itself, beside assets, so the game should move into it
    // even though it was started in root.
    EXPECT_TRUE(fyr_gd::enterGameFolder(tree.root / "bin"));
    EXPECT_TRUE(fs::equivalent(fs::current_path(), tree.root / "bin"));
    EXPECT_TRUE(fs::is_directory("../assets"));
}

TEST(GameFolder, TheProgramsOwnFolderIsNamedAndHoldsTheRunningProgram)
{
    // The running test binary is the program here, so the folder must contain an entry whose stem
    // is quagmoor_tests; comparing the stem also matches a name with a suffix such as .exe.
    const fs::path folder = fyr_gd::programFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_TRUE(folder.is_absolute());
    EXPECT_TRUE(fs::is_directory(folder));
    bool holdsTests = false;
    for (const auto& entry : fs::directory_iterator(folder))
        holdsTests = holdsTests || entry.path().stem() == "quagmoor_tests";
    EXPECT_TRUE(holdsTests) << folder;
}

TEST(GameFolder, WithoutAProgramFolderNothingMoves)
{
    UnpackedZip zip;
    // An empty path gives no program folder to work from, so the call must return false and leave
    // root current.
    EXPECT_FALSE(fyr_gd::enterGameFolder({}));
    EXPECT_TRUE(fs::equivalent(fs::current_path(), zip.root));
}

namespace
{
/// Sets the launcher's start-folder variable (or removes it for nullptr) while it lives.
class StartFolderVariable
{
public:
    explicit StartFolderVariable(const char* value) { set(value); }
    ~StartFolderVariable() { set(nullptr); }

private:
    static void set(const char* value)
    {
#ifdef _WIN32
        // With _putenv_s, an empty value removes the variable, so nullptr becomes "" on Windows.
        _putenv_s(fyr_gd::START_FOLDER_VARIABLE, value != nullptr ? value : "");
#else
        // The last argument of setenv, 1, overwrites any value already set.
        if (value != nullptr)
            setenv(fyr_gd::START_FOLDER_VARIABLE, value, 1);
        else
            unsetenv(fyr_gd::START_FOLDER_VARIABLE);
#endif
    }
};
} // namespace

TEST(GameFolder, TheStartFolderIsTheLaunchersAbsoluteOneOrElseTheCurrentFolder)
{
    // startFolder must fall back to this when the variable is unset, relative or empty.
    const fs::path here = fs::current_path();
    // This absolute path contains a space and is never created, so startFolder is expected to
    // return it exactly as given, without checking that it exists.
    const std::string launcherFolder = (quagmoor_test::workDir() / "typed here").string();
    struct Case
    {
        const char* variable;
        fs::path expected;
    };
    // Only the absolute value is used as given; a relative path and an empty value fall back to
    // the current folder, just as an unset variable does.
    const Case cases[] = {
        {nullptr, here},
        {launcherFolder.c_str(), launcherFolder},
        {"relative/folder", here},
        {"", here},
    };
    for (const Case& c : cases)
    {
        // Scoped to one pass, so each case sets the variable as listed and the destructor clears
        // it again.
        StartFolderVariable variable(c.variable);
        EXPECT_EQ(fyr_gd::startFolder(), c.expected) << (c.variable ? c.variable : "(unset)");
    }
}
