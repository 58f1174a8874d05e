/*
 * Breaks each game asset in turn and checks that the game survives a full trip through its screens
 * and names the broken file. Each asset is either removed or replaced by a text file through its
 * own PrivateAssets, one per pass. The trip registers the title, main and end states and presses
 * Space, Escape and R, while capturing std::cerr and sf::err(). A last test runs the same trip
 * with every asset in place and expects no output at all.
 */
#include "screens/EndState.h"
#include "screens/MainState.h"
#include "screens/MenuState.h"
#include "support/PrivateAssets.h"
#include "support/ProcessStateTestAccess.h"
#include "support/ScreenTestSupport.h"
#include "support/StreamCapture.h"

#include <SFML/System/Err.hpp>
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <optional>
#include <set>
#include <string>

namespace fs = std::filesystem;
using namespace fyr_gd;
using quagmoor_test::PrivateAssets;
using quagmoor_test::ScreenRig;

namespace
{

/// Assets that only a hit, a pick-up or the debug view (built at program start) open, none of which a
/// scripted trip through the screens reaches; for those the test only asks that nothing breaks.
const std::set<std::string> OPENED_LATER = {"Musik/Hit.wav", "Musik/Pickup.ogg", "consolab.ttf"};

// Each frame advances the input by one frame, then updates with a 16 ms step (0.016 s, about 60
// frames a second) and draws, in that order.
void frames(ScreenRig& screen, int count)
{
    for (int i = 0; i < count; ++i)
    {
        ScreenRig::nextInputFrame();
        screen.manager.update(0.016f);
        screen.manager.draw();
    }
}

// The key is seen as pressed on the one update right after pressKey. It is released before the
// three trailing frames, so the next press starts from a released key.
void pressAndRelease(ScreenRig& screen, const std::string& action, sf::Keyboard::Key key)
{
    ScreenRig::pressKey(action, key);
    screen.manager.update(0.016f);
    ScreenRig::releaseKey(key);
    frames(screen, 3);
}

/// Title screen, Space, a short run, Escape, the end screen, R, the title screen again; returns everything
/// written to std::cerr and sf::err().
std::string travelThroughTheScreens()
{
    ScreenRig screen;
    screen.manager.addState("MenuState", std::make_shared<MenuState>(&screen.manager, &screen.game));
    auto main = std::make_shared<MainState>(&screen.manager, &screen.game);
    main->setRunSeed(fyr_gd::ProcessStateTestAccess::POWER_UP_SEED);
    screen.manager.addState("MainState", main);
    screen.manager.addState("EndState", std::make_shared<EndState>(&screen.manager, &screen.game));
    // The captures start before setState, so whatever the title screen prints while it loads its
    // pictures, font or music is caught too.
    quagmoor_test::StreamCapture err(std::cerr);
    quagmoor_test::StreamCapture sfErr(sf::err());
    screen.manager.setState("MenuState");
    frames(screen, 3);
    pressAndRelease(screen, "Select", sf::Keyboard::Space);
    frames(screen, 10);
    pressAndRelease(screen, "Exit", sf::Keyboard::Escape);
    pressAndRelease(screen, "Replay", sf::Keyboard::R);
    // Shutdown comes before the captured text is read, so anything the states print on leaving is
    // included.
    screen.manager.shutdown();
    return err.text() + sfErr.text();
}

void expectEachBrokenAssetIsSurvivedAndNamed(const std::optional<std::string>& replacement)
{
    for (const std::string& asset : PrivateAssets::gameAssetFiles())
    {
        if (asset == "map2.0.tmj")
            continue;
        PrivateAssets assets;
        assets.replace(asset, replacement);
        const std::string output = travelThroughTheScreens();
        // Both score files must exist after every trip, even with a broken asset, which shows that
        // the run still reached the end screen.
        EXPECT_TRUE(fs::exists("score.txt") && fs::exists("highscores.txt")) << asset << ": no scores saved";
        if (OPENED_LATER.count(asset) == 0)
        {
            // Only the file name is searched for, so the message may put any directory in front of
            // it.
            EXPECT_NE(output.find(fs::path(asset).filename().string()), std::string::npos)
                << asset << " is not named in:\n"
                << output;
        }
    }
}

} // namespace

TEST(AssetBadInput, EachMissingPictureFontOrSoundIsNamedAndTheScreensPlayOn)
{
    expectEachBrokenAssetIsSurvivedAndNamed(std::nullopt);
}

TEST(AssetBadInput, EachTextFileUnderAPictureFontOrSoundNameIsNamedAndTheScreensPlayOn)
{
    expectEachBrokenAssetIsSurvivedAndNamed(std::string("This is a text file, not what its name says.\n"));
}

TEST(AssetBadInput, WithEveryAssetIntactTheTripThroughTheScreensReportsNothing)
{
    PrivateAssets assets;
    // Comparing against the empty string makes any line in either stream fail the test.
    EXPECT_EQ(travelThroughTheScreens(), "");
}
