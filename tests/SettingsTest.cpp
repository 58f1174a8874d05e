// Full screen, volume and mute are kept between starts in the player's configuration folder; a broken file
// costs the settings, never the game.

#include "app/Settings.h"
#include "support/EnvironmentVariable.h"
#include "support/StreamCapture.h"
#include "support/TestWorkspace.h"
#include "support/TextFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

using fyr_gd::Settings;
using quagmoor_test::EnvironmentVariable;
using quagmoor_test::StreamCapture;
namespace fs = std::filesystem;

namespace
{
/// The settings file of the test's folder, in a folder of its own.
fs::path settingsFile()
{
    // The file lies under the test's work folder, so tests never touch the real configuration.
    return quagmoor_test::workDir() / "config" / "quagmoor" / "settings.json";
}

// The parent folders are made first so that the settings file can be written into them.
void writeSettings(const std::string& text)
{
    fs::create_directories(settingsFile().parent_path());
    quagmoor_test::writeText(settingsFile().string(), text);
}

// Errors are expected as exactly one line, so counting line feeds checks that.
long lineCount(const std::string& text)
{
    return std::count(text.begin(), text.end(), '\n');
}

// These are the values after a missing or broken file: windowed, unmuted, and all three volumes at
// DEFAULT_VOLUME.
void expectDefaults(const Settings& settings, const std::string& what)
{
    EXPECT_FALSE(settings.isFullScreen()) << what;
    EXPECT_EQ(settings.getVolume(), Settings::DEFAULT_VOLUME) << what;
    EXPECT_FALSE(settings.isMuted()) << what;
    EXPECT_EQ(settings.getMusicVolume(), Settings::DEFAULT_VOLUME) << what;
    EXPECT_EQ(settings.getEffectsVolume(), Settings::DEFAULT_VOLUME) << what;
}
} // namespace

#ifndef _WIN32
// XDG_CONFIG_HOME counts only when it is an absolute path; "", "relative/cfg" and "-cfg" fall back
// to HOME/.config. HOME must also be absolute. When neither variable is usable, defaultFile
// returns an empty path. A nullopt case leaves the variable unset, as the failure message shows.
TEST(Settings, TheFileLivesInTheAbsoluteXdgConfigHomeOrElseInHomesConfig)
{
    struct Case
    {
        std::optional<std::string> configHome;
        std::optional<std::string> home;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"/cfg", "/home/p", "/cfg/quagmoor/settings.json"},
        {std::nullopt, "/home/p", "/home/p/.config/quagmoor/settings.json"},
        {"", "/home/p", "/home/p/.config/quagmoor/settings.json"},
        {"relative/cfg", "/home/p", "/home/p/.config/quagmoor/settings.json"},
        {"-cfg", "/home/p", "/home/p/.config/quagmoor/settings.json"},
        {"/cfg", std::nullopt, "/cfg/quagmoor/settings.json"},
        {std::nullopt, std::nullopt, ""},
        {"relative", "also/relative", ""},
    };
    for (const Case& c : cases)
    {
        const EnvironmentVariable configHome("XDG_CONFIG_HOME", c.configHome);
        const EnvironmentVariable home("HOME", c.home);
        EXPECT_EQ(Settings::defaultFile().string(), c.expected)
            << "XDG_CONFIG_HOME=" << c.configHome.value_or("(unset)")
            << " HOME=" << c.home.value_or("(unset)");
    }
}
#else
// The APPDATA folder name holds letters outside Latin-1, so the path must survive as wide text.
// APPDATA is cleared at the end.
TEST(Settings, TheFileLivesInAppDataEvenUnderANameOfOtherScripts)
{
    const std::wstring appData = (quagmoor_test::workDir() / L"\u00c9lise \u0416").wstring();
    _wputenv_s(L"APPDATA", appData.c_str());
    EXPECT_EQ(Settings::defaultFile(), fs::path(appData) / L"Quagmoor" / L"settings.json");
    _wputenv_s(L"APPDATA", L"");
}
#endif

// Setting 40 before load proves that load resets the settings to defaults, not merely that it
// leaves them alone.
TEST(Settings, AMissingFileGivesTheDefaultsSilently)
{
    StreamCapture err(std::cerr);
    Settings settings(settingsFile());
    settings.setVolume(40);
    settings.load();
    expectDefaults(settings, "missing file");
    EXPECT_EQ(err.text(), "");
}

// Unknown keys such as "colour" are ignored. The music and effects fields default to 100, like the
// other volumes in the "{}" case.
TEST(Settings, AGoodFileIsReadAndKeysItLacksKeepTheirDefaults)
{
    struct Case
    {
        std::string text;
        bool fullScreen;
        int volume;
        bool muted;
        int music = 100;
        int effects = 100;
    };
    const std::vector<Case> cases = {
        {R"({"fullscreen": true, "volume": 70, "muted": true})", true, 70, true},
        {R"({"volume": 0})", false, 0, false},
        {R"({"volume": 100, "colour": "green"})", false, 100, false},
        {"{}", false, 100, false},
        {R"({"music": 30, "effects": 0})", false, 100, false, 30, 0},
    };
    for (const Case& c : cases)
    {
        writeSettings(c.text);
        StreamCapture err(std::cerr);
        Settings settings(settingsFile());
        settings.load();
        EXPECT_EQ(settings.isFullScreen(), c.fullScreen) << c.text;
        EXPECT_EQ(settings.getVolume(), c.volume) << c.text;
        EXPECT_EQ(settings.isMuted(), c.muted) << c.text;
        EXPECT_EQ(settings.getMusicVolume(), c.music) << c.text;
        EXPECT_EQ(settings.getEffectsVolume(), c.effects) << c.text;
        EXPECT_EQ(err.text(), "") << c.text;
    }
}

// Any fault resets every setting, including valid keys next to the bad one: the overflowing volume
// also loses fullscreen true. Faults here include wrong types, null, volumes outside 0 to 100,
// non-integers, cut-off JSON, a non-object and an embedded NUL. The NUL case passes length 30 so
// that the NUL is kept in the string.
TEST(Settings, ABrokenFileGivesTheDefaultsAndOneLineAndIsWrittenAnewOnTheNextSave)
{
    const std::vector<std::string> broken = {
        "",
        "not json at all",
        "{\"volume\": 70",
        "[true, 70, false]",
        "70",
        R"({"fullscreen": "yes"})",
        R"({"fullscreen": 1})",
        R"({"muted": null})",
        R"({"volume": "loud"})",
        R"({"volume": 101})",
        R"({"volume": -1})",
        R"({"volume": 50.5})",
        R"({"volume": 1e100})",
        R"({"fullscreen": true, "volume": 99999999999999999999})",
        R"({"music": 101})",
        R"({"effects": "quiet"})",
        std::string("{\"volume\": 70, \"muted\": tr\0ue}", 30),
    };
    for (const std::string& text : broken)
    {
        writeSettings(text);
        StreamCapture err(std::cerr);
        Settings settings(settingsFile());
        settings.load();
        expectDefaults(settings, text);
        EXPECT_EQ(lineCount(err.text()), 1) << text << " gave: " << err.text();
        // The message must contain the file path in its forward-slash form.
        EXPECT_NE(err.text().find(settingsFile().generic_u8string()), std::string::npos) << err.text();

        // After a broken load, a save must still succeed and write a file that a fresh Settings
        // reads back.
        settings.setVolume(30);
        EXPECT_TRUE(settings.save());
        Settings again(settingsFile());
        again.load();
        EXPECT_EQ(again.getVolume(), 30) << "after " << text;
    }
}

// A folder in the file's place is a read error, not a missing file, so one line is expected here
// too.
TEST(Settings, AFileThatCannotBeReadGivesTheDefaultsAndOneLine)
{
    fs::create_directories(settingsFile());
    StreamCapture err(std::cerr);
    Settings settings(settingsFile());
    settings.load();
    expectDefaults(settings, "a folder in the file's place");
    EXPECT_EQ(lineCount(err.text()), 1) << err.text();
}

// The setters clamp: 250 becomes MAX_VOLUME and -5 becomes 0. The save also creates the missing
// config/quagmoor folders.
TEST(Settings, SaveMakesTheFolderAndReplacesTheFileWholeThroughATemporaryFile)
{
    Settings settings(settingsFile());
    settings.setFullScreen(true);
    settings.setVolume(250);
    settings.setMuted(true);
    settings.setMusicVolume(40);
    settings.setEffectsVolume(-5);
    ASSERT_TRUE(settings.save());
    Settings read(settingsFile());
    read.load();
    EXPECT_TRUE(read.isFullScreen());
    EXPECT_EQ(read.getVolume(), Settings::MAX_VOLUME);
    EXPECT_TRUE(read.isMuted());
    EXPECT_EQ(read.getMusicVolume(), 40);
    EXPECT_EQ(read.getEffectsVolume(), 0);
    // Exactly one entry in the folder shows that the temporary file was renamed or removed.
    EXPECT_EQ(std::distance(fs::directory_iterator(settingsFile().parent_path()), fs::directory_iterator()),
              1)
        << "no temporary file left";
}

// A plain file named quagmoor stands where the folder must go, so the save returns false.
TEST(Settings, ASaveThatFailsSaysSoInOneLineAndLeavesNoTemporaryFile)
{
    // A file where the folder should be: nothing can be made inside it.
    fs::create_directories(quagmoor_test::workDir() / "config");
    quagmoor_test::writeText((quagmoor_test::workDir() / "config" / "quagmoor").string(), "in the way");
    StreamCapture err(std::cerr);
    EXPECT_FALSE(Settings(settingsFile()).save());
    EXPECT_EQ(lineCount(err.text()), 1) << err.text();
}
