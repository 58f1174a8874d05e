// The game starts with the kept settings, a choice on the command line wins for one start, and every change
// of full screen or sound is kept at once.

#include "app/Game.h"
#include "support/EnvironmentVariable.h"
#include "support/GameFrameAccess.h"
#include "support/ScreenTestSupport.h"
#include "support/StreamCapture.h"
#include "support/TestWorkspace.h"
#include "support/TextFile.h"

#include <SFML/Audio/Listener.hpp>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

using namespace fyr_gd;
using quagmoor_test::EnvironmentVariable;
namespace fs = std::filesystem;

namespace
{
// Each settings test points the configuration variable here, so the game reads and writes under
// the test workspace.
fs::path configHome()
{
    return quagmoor_test::workDir() / "config";
}

/// Where the game keeps its settings once configHome() is set as the player's configuration folder.
fs::path settingsFile()
{
#ifdef _WIN32
    // The folder name is capitalised under APPDATA on Windows and lower case under XDG_CONFIG_HOME
    // elsewhere.
    return configHome() / "Quagmoor" / "settings.json";
#else
    return configHome() / "quagmoor" / "settings.json";
#endif
}

/// The variable that names the player's configuration folder.
#ifdef _WIN32
const char* const CONFIG_VARIABLE = "APPDATA";
#else
const char* const CONFIG_VARIABLE = "XDG_CONFIG_HOME";
#endif

nlohmann::json keptSettings()
{
    // Parsed without exceptions (nullptr callback, false), so a missing or broken file gives a
    // discarded value that fails the comparisons instead of throwing.
    return nlohmann::json::parse(quagmoor_test::readText(settingsFile().string()), nullptr, false);
}

void sendKey(Game& game, sf::Event::EventType type, sf::Keyboard::Key key)
{
    sf::Event event;
    event.type = type;
    // Clears the other key fields, so only the key code carries meaning; the test expects
    // handleEvent to return true for each of these keys.
    event.key = {};
    event.key.code = key;
    EXPECT_TRUE(GameFrameAccess::handleEvent(game, event));
}
} // namespace

TEST(GameSettings, TheKeptSettingsDecideFullScreenAndSoundAtStartAndAChoiceForThisStartWins)
{
    struct Case
    {
        std::optional<std::string> file;
        std::optional<bool> choice;
        bool fullScreen;
        float listener;
    };
    // Volume 400 is out of range, so the whole file is ignored and the defaults apply: window mode
    // at volume 100. Muted gives a listener volume of 0 even with 60 kept, and a choice for this
    // start overrides the kept full screen both ways.
    const std::vector<Case> cases = {
        {std::nullopt, std::nullopt, false, 100.f},
        {R"({"fullscreen": true, "volume": 60, "muted": false})", std::nullopt, true, 60.f},
        {R"({"fullscreen": true, "volume": 60, "muted": true})", false, false, 0.f},
        {R"({"fullscreen": false, "volume": 20})", true, true, 20.f},
        {R"({"fullscreen": true, "volume": 400})", std::nullopt, false, 100.f},
    };
    const EnvironmentVariable config(CONFIG_VARIABLE, configHome().string());
    for (const Case& c : cases)
    {
        // Each case starts with no configuration folder at all.
        fs::remove_all(configHome());
        if (c.file)
        {
            fs::create_directories(settingsFile().parent_path());
            quagmoor_test::writeText(settingsFile().string(), *c.file);
        }
        quagmoor_test::StreamCapture err(std::cerr);
        Game game(800, 600, "Quagmoor");
        if (c.choice)
            game.chooseFullScreen(*c.choice);
        GameFrameAccess::applySettings(game);
        const std::string what = c.file.value_or("no file");
        EXPECT_EQ(GameFrameAccess::isFullScreen(game), c.fullScreen) << what;
        EXPECT_EQ(sf::Listener::getGlobalVolume(), c.listener) << what;
        // The file is compared byte for byte, so starting the game must never rewrite it; the case
        // without a file compares against empty text.
        EXPECT_EQ(quagmoor_test::readText(settingsFile().string()), c.file.value_or(""))
            << "only read: " << what;
    }
}

TEST(GameSettings, F11AndTheSoundKeysKeepTheirSettingAtOnceButNotAChoiceForThisStart)
{
    const EnvironmentVariable config(CONFIG_VARIABLE, configHome().string());
    Game game(800, 600, "Quagmoor");
    // The window is created and a recording state prepared, so a frame can run before keys are
    // sent.
    game.getWindow().create(sf::VideoMode(800, 600), "Quagmoor");
    GameFrameAccess::prepare(game, std::make_shared<quagmoor_test::RecordingState>());
    game.chooseFullScreen(true);
    GameFrameAccess::applySettings(game);
    GameFrameAccess::update(game);

    // Hyphen lowers the volume from the default 100 to 90 and saves at once. The saved full screen
    // stays false because the full screen of this start was only a choice for this start.
    sendKey(game, sf::Event::KeyPressed, sf::Keyboard::Hyphen);
    nlohmann::json kept = keptSettings();
    EXPECT_EQ(kept["volume"], 90) << kept;
    EXPECT_EQ(kept["fullscreen"], false) << "the full screen chosen for this start is not kept: " << kept;

    // M on release mutes, and that setting is saved too.
    sendKey(game, sf::Event::KeyReleased, sf::Keyboard::M);
    EXPECT_EQ(keptSettings()["muted"], true);

    // The player switches back to the window: that is a choice, and it is kept.
    sendKey(game, sf::Event::KeyReleased, sf::Keyboard::F11);
    kept = keptSettings();
    EXPECT_EQ(kept["fullscreen"], false) << kept;
    // A second F11 returns to full screen, and this time true is saved along with the earlier
    // volume and mute.
    sendKey(game, sf::Event::KeyReleased, sf::Keyboard::F11);
    kept = keptSettings();
    EXPECT_EQ(kept["fullscreen"], true) << kept;
    EXPECT_EQ(kept["volume"], 90) << kept;
    EXPECT_EQ(kept["muted"], true) << kept;
}
