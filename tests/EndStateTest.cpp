/*
 * Checks the game-over screen. On init it reads the run's score from score.txt and the level's
 * table, and lays out title, restart hint, score, level name, heading and table around the window
 * view it was entered with. RunAndEnd drives a real MainState run into the screen through the
 * state manager, so the saves happen as in the game: Escape is pressed in one frame and the screen
 * changes in the next. The shipped level's table is highscores.txt; any other level's table is
 * named after its map file's stem. The files are written to, and read from, the working folder.
 */
#include "screens/EndState.h"
#include "input/InputManager.h"
#include "screens/Hud.h"
#include "screens/LevelList.h"
#include "screens/MainState.h"
#include "screens/ScoreFile.h"
#include "support/ProcessStateTestAccess.h"
#include "support/SaveFaults.h"
#include "support/ScreenTestSupport.h"
#include "support/StreamCapture.h"
#include "support/TextFile.h"

#include <SFML/System/Err.hpp>
#include <gtest/gtest.h>

#include "level/TileMapLoader.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace fyr_gd
{
// Reads EndState's private members and calls its private layout helpers, which compiles only
// because EndState grants this class access.
class EndStateTestAccess
{
public:
    static const sf::Text& title(const EndState& s) { return s.m_titleText; }
    static const sf::Text& restart(const EndState& s) { return s.m_restartText; }
    static const sf::Text& score(const EndState& s) { return s.m_scoreText; }
    static const sf::Sprite& background(const EndState& s) { return s.m_backgroundSprite; }
    static const sf::Texture& texture(const EndState& s) { return s.m_backgroundTexture; }
    static const sf::View& view(const EndState& s) { return s.m_view; }
    static const sf::Music& music(const EndState& s) { return s.m_music; }
    static int yourScore(const EndState& s) { return s.m_yourScore; }
    static const std::vector<int>& highscores(const EndState& s) { return s.m_highscores; }
    static sf::Text heading(const EndState& s) { return s.makeHeading(); }
    static sf::Text table(const EndState& s, const sf::Text& heading) { return s.makeTable(heading); }
    static sf::Text levelName(const EndState& s, const sf::Text& heading) { return s.makeLevelName(heading); }
};
} // namespace fyr_gd

using fyr_gd::EndState;
using Access = fyr_gd::EndStateTestAccess;
using namespace quagmoor_test;

namespace
{
// The first file is the highscore table, one number per line; the second is the last run's score.
void writeScoreFiles(const std::string& table, const std::string& score)
{
    writeText("highscores.txt", table);
    writeText("score.txt", score);
}

/// A run of the shipped level (or of mapFile) and the end screen after it, as the game registers them.
struct RunAndEnd
{
    // rig is declared before main and end, so it is built before they are given pointers to its
    // manager and game. The fixed seed makes the run's power-ups the same in every test.
    explicit RunAndEnd(const std::filesystem::path& mapFile = {})
        : main(std::make_shared<fyr_gd::MainState>(&rig.manager, &rig.game, mapFile)),
          end(std::make_shared<EndState>(&rig.manager, &rig.game, mapFile))
    {
        main->setRunSeed(fyr_gd::ProcessStateTestAccess::POWER_UP_SEED);
        rig.manager.addState("MainState", main);
        rig.manager.addState("EndState", end);
    }

    /// Enters the run, its messages kept off the output.
    void start()
    {
        // The capture keeps the run's error messages out of the test output.
        StreamCapture err(sf::err());
        rig.manager.setState("MainState");
        // Starts a fresh input frame so that no key state left from earlier carries into the run's
        // first update.
        ScreenRig::nextInputFrame();
        rig.manager.update(0.f);
    }
    /// Presses Escape in a frame: the run asks for the end screen.
    void escape()
    {
        ScreenRig::pressKey("Exit", sf::Keyboard::Escape);
        rig.manager.update(0.016f);
    }
    /// The next frame: the run is left and the end screen entered.
    void enterEnd()
    {
        ScreenRig::releaseKey(sf::Keyboard::Escape);
        rig.manager.update(0.016f);
    }

    ScreenRig rig;
    std::shared_ptr<fyr_gd::MainState> main;
    std::shared_ptr<EndState> end;
};
} // namespace

// With the default 800 by 600 view the centre is (400, 300). The title sits 250 above it, at y 50.
// The score sits 20 below the title's height, the heading 50 below the score, and the table 10
// below the heading. Each is centred on x 400.
TEST(EndState, ShowsTheRunsScoreAndTheTableLaidOutAroundTheViewCentre)
{
    writeScoreFiles("120\n80\n80\n", "42\n");
    ScreenRig rig;
    EndState end(&rig.manager, &rig.game);
    end.init();

    EXPECT_EQ(Access::yourScore(end), 42);
    EXPECT_EQ(Access::highscores(end), (std::vector<int>{120, 80, 80}));

    const sf::Text& title = Access::title(end);
    EXPECT_EQ(title.getString(), "The Knights caught you!");
    EXPECT_EQ(title.getFillColor(), sf::Color::Black);
    EXPECT_EQ(title.getCharacterSize(), 30u);
    const sf::FloatRect titleLocal = title.getLocalBounds();
    EXPECT_EQ(title.getOrigin(), sf::Vector2f(titleLocal.width * 0.5f, titleLocal.height * 0.5f));
    EXPECT_EQ(title.getPosition(), sf::Vector2f(400.f, 50.f));

    // The hint borrows the title's size for its origin: about 250 below the centre, shifted 50 right.
    const sf::Text& restart = Access::restart(end);
    EXPECT_EQ(restart.getString(), "Press R to Restart");
    EXPECT_EQ(restart.getFillColor(), sf::Color::White);
    EXPECT_EQ(restart.getPosition(), sf::Vector2f(400.f, 300.f));
    EXPECT_EQ(restart.getOrigin(),
              sf::Vector2f(titleLocal.width * 0.5f - 50.f, titleLocal.height * 0.5f - 250.f));

    const sf::Text& score = Access::score(end);
    EXPECT_EQ(score.getString(), "Here is your Score 42");
    EXPECT_EQ(score.getFillColor(), sf::Color::Black);
    const sf::FloatRect scoreLocal = score.getLocalBounds();
    EXPECT_EQ(score.getOrigin(), sf::Vector2f(scoreLocal.width * 0.5f, scoreLocal.height * 0.5f));
    EXPECT_FLOAT_EQ(score.getPosition().x, 400.f);
    EXPECT_FLOAT_EQ(score.getPosition().y, 50.f + title.getGlobalBounds().height + 20.f);

    const sf::Text heading = Access::heading(end);
    EXPECT_EQ(heading.getString(), "Highscore");
    EXPECT_EQ(heading.getFillColor(), sf::Color::White);
    EXPECT_FLOAT_EQ(heading.getOrigin().x, heading.getLocalBounds().width * 0.5f);
    EXPECT_FLOAT_EQ(heading.getOrigin().y, 0.f);
    EXPECT_FLOAT_EQ(heading.getPosition().x, 400.f);
    EXPECT_FLOAT_EQ(heading.getPosition().y, score.getPosition().y + score.getGlobalBounds().height + 50.f);

    const sf::Text table = Access::table(end, heading);
    // Each line of the table is its rank, three spaces and the score, and tied scores keep
    // separate ranks.
    EXPECT_EQ(table.getString(), "1   120\n2   80\n3   80\n");
    EXPECT_FLOAT_EQ(table.getOrigin().y, 0.f);
    EXPECT_FLOAT_EQ(table.getPosition().x, 400.f);
    EXPECT_FLOAT_EQ(table.getPosition().y, heading.getPosition().y + heading.getGlobalBounds().height + 10.f);

    const sf::Sprite& background = Access::background(end);
    const sf::Vector2u size = Access::texture(end).getSize();
    // The background is stretched by 1.7 and 1.5 around its texture's centre, which is placed on
    // the view centre.
    EXPECT_EQ(background.getScale(), sf::Vector2f(1.7f, 1.5f));
    EXPECT_EQ(background.getOrigin(), sf::Vector2f(size.x * 0.5f, size.y * 0.5f));
    EXPECT_EQ(background.getPosition(), sf::Vector2f(400.f, 300.f));
}

// A view centred on (1000, 700) puts the title at y 450, again 250 above the centre. The screen
// stores that view and sets it on the window again in update(), even after the window's view has
// been changed.
TEST(EndState, LaysOutAroundTheCameraViewItIsEnteredWith)
{
    writeScoreFiles("", "3\n");
    ScreenRig rig;
    rig.game.getWindow().setView(sf::View(sf::Vector2f(1000.f, 700.f), sf::Vector2f(800.f, 600.f)));
    EndState end(&rig.manager, &rig.game);
    end.init();
    EXPECT_EQ(Access::title(end).getPosition(), sf::Vector2f(1000.f, 450.f));
    EXPECT_EQ(Access::view(end).getCenter(), sf::Vector2f(1000.f, 700.f));

    rig.game.getWindow().setView(rig.game.getWindow().getDefaultView());
    ScreenRig::nextInputFrame();
    end.update(0.016f);
    EXPECT_EQ(rig.game.getWindow().getView().getCenter(), sf::Vector2f(1000.f, 700.f));
}

// Each level reads its own table: the empty path is the shipped level, and "levels/fen.tmj" reads
// highscores-fen.txt. The level name starts as the file's stem. setLevel replaces both the file
// and the name, takes effect at the next init, and uses only the stem of a path in another folder,
// so "elsewhere/bog.tmx" reads highscores-bog.txt.
TEST(EndState, TheTableIsTheLevelsOwnUnderItsNameAndFollowsTheLevelChosen)
{
    writeText("highscores.txt", "40\n");
    writeText("highscores-fen.txt", "7\n3\n");
    writeText("highscores-bog.txt", "12\n");
    ScreenRig rig;
    const struct
    {
        std::filesystem::path mapFile;
        std::string name;
        std::vector<int> table;
    } cases[] = {{"", fyr_gd::SHIPPED_LEVEL_NAME, {40}}, {"levels/fen.tmj", "fen", {7, 3}}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EndState end(&rig.manager, &rig.game, c.mapFile);
        end.init();
        EXPECT_EQ(Access::highscores(end), c.table);
        EXPECT_EQ(end.getLevelName(), c.name) << "named after its file until the Levels screen names it";
        const sf::Text heading = Access::heading(end);
        const sf::Text name = Access::levelName(end, heading);
        EXPECT_EQ(name.getString(), c.name);
        // On screen the name must sit between the bottom of the score line and the top of the
        // heading.
        EXPECT_LT(name.getGlobalBounds().top + name.getGlobalBounds().height, heading.getGlobalBounds().top)
            << "above the table's heading";
        EXPECT_GT(name.getGlobalBounds().top,
                  Access::score(end).getGlobalBounds().top + Access::score(end).getGlobalBounds().height)
            << "below the score";

        end.exit();
        end.setLevel("elsewhere/bog.tmx", "Bog of Sighs");
        end.init();
        EXPECT_EQ(Access::highscores(end), std::vector<int>{12});
        EXPECT_EQ(Access::levelName(end, Access::heading(end)).getString(), "Bog of Sighs");
    }
}

// With no numbers read, the table text is empty but the heading is still made.
TEST(EndState, EmptyTableStillShowsTheHeading)
{
    ScreenRig rig;
    EndState end(&rig.manager, &rig.game);
    end.init();
    EXPECT_TRUE(Access::highscores(end).empty());
    EXPECT_EQ(Access::heading(end).getString(), "Highscore");
    EXPECT_EQ(Access::table(end, Access::heading(end)).getString(), "");
}

// Loading from a missing file prints one line to sf::err and keeps both the previous score and its
// text.
TEST(EndState, MissingScoreFileIsReportedAndKeepsThePreviousLine)
{
    writeScoreFiles("9\n", "9\n");
    ScreenRig rig;
    EndState end(&rig.manager, &rig.game);
    end.init();
    end.exit();
    std::remove("score.txt");

    StreamCapture err(sf::err());
    end.loadScoreFromFile("score.txt");
    EXPECT_EQ(err.text(), "Error opening file: score.txt\n");
    EXPECT_EQ(Access::yourScore(end), 9);
    EXPECT_EQ(Access::score(end).getString(), "Here is your Score 9");
}

// Pressing R does nothing visible in the same frame. The menu's init runs once, in the following
// frame, and the window's view is not set while the key is pressed.
TEST(EndState, ReplayReturnsToTheMenuInTheNextFrameWithoutSettingTheView)
{
    writeScoreFiles("5\n", "5\n");
    ScreenRig rig;
    const auto menu = rig.enter("EndState", std::make_shared<EndState>(&rig.manager, &rig.game), "MenuState");

    sf::RenderWindow& window = rig.game.getWindow();
    const sf::View moved(sf::Vector2f(2000.f, 1000.f), sf::Vector2f(800.f, 600.f));
    window.setView(moved);
    ScreenRig::pressKey("Replay", sf::Keyboard::R);
    rig.manager.update(0.016f);
    EXPECT_EQ(window.getView().getCenter(), moved.getCenter())
        << "the view is not set in the frame of the press";
    EXPECT_EQ(menu->m_inits, 0);
    ScreenRig::nextInputFrame();
    rig.manager.update(0.016f);
    EXPECT_EQ(menu->m_inits, 1);
}

// Exiting stops the music, and a second init leaves it stopped while it reads the new numbers. The
// score keeps its position because its origin is its own centre, whatever the number's width.
TEST(EndState, SecondGameOverShowsTheNewNumbersWithoutMusic)
{
    writeScoreFiles("7\n", "7\n");
    ScreenRig rig;
    EndState end(&rig.manager, &rig.game);
    end.init();
    EXPECT_EQ(Access::music(end).getStatus(), sf::Music::Playing);
    const sf::Vector2f scorePosition = Access::score(end).getPosition();
    end.exit();
    EXPECT_EQ(Access::music(end).getStatus(), sf::Music::Stopped);

    writeScoreFiles("31\n7\n", "31\n");
    end.init();
    EXPECT_EQ(Access::score(end).getString(), "Here is your Score 31");
    EXPECT_EQ(Access::highscores(end), (std::vector<int>{31, 7}));
    EXPECT_EQ(Access::score(end).getPosition(), scorePosition);
    EXPECT_EQ(Access::music(end).getStatus(), sf::Music::Stopped);
}

// Inside the scope the assets cannot be found. The background fails and the music does not start,
// yet the scores are still read. Once the scope ends the assets are back, and the next init loads
// them and plays the music.
TEST(EndState, MissingPictureStillReadsTheNumbersAndIsRetriedAtTheNextEntry)
{
    ScreenRig rig;
    EndState end(&rig.manager, &rig.game);
    {
        WithoutAssets away;
        writeScoreFiles("12\n4\n", "4\n");
        StreamCapture err(sf::err());
        StreamCapture stdErr(std::cerr);
        end.init();
        // SFML writes its own line before the screen's.
        EXPECT_NE(err.text().find("Could not load background image\n"), std::string::npos) << err.text();
        EXPECT_EQ(err.text().find("Could not load font"), std::string::npos) << err.text();
        EXPECT_EQ(stdErr.text(), "") << "no music is tried before the screen is laid out";
        EXPECT_EQ(Access::yourScore(end), 4);
        EXPECT_EQ(Access::highscores(end), (std::vector<int>{12, 4}));
        EXPECT_EQ(Access::music(end).getStatus(), sf::Music::Stopped);
        end.exit();
    }
    writeScoreFiles("12\n", "12\n");
    end.init();
    EXPECT_EQ(Access::title(end).getString(), "The Knights caught you!");
    EXPECT_EQ(Access::score(end).getString(), "Here is your Score 12");
    EXPECT_EQ(Access::music(end).getStatus(), sf::Music::Playing);
}

#ifndef _WIN32
// Windows has no file-size limit to stand in for a full disk.
TEST(EndState, AfterAFailedSaveShowsThisRunsPointsAndTheTableOnDisk)
{
    // Runs once with an older score.txt and once without one.
    struct Case
    {
        const char* what;
        const char* oldScore;
    };
    // Before, the screen read the older file: the last run's number, or nothing at all.
    const std::vector<Case> cases = {{"an older score.txt", "7\n"}, {"no score.txt yet", nullptr}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::filesystem::remove("score.txt");
        if (c.oldScore != nullptr)
            writeText("score.txt", c.oldScore);
        writeText("highscores.txt", "50\n40\n");

        RunAndEnd run;
        run.start();
        run.main->addPoints(12);
        run.escape();
        StreamCapture writeErrors(std::cerr);
        StreamCapture readErrors(sf::err());
        // A disk with no room left makes both saves fail.
        limitFileSize(0);
        run.enterEnd();
        limitFileSize(std::nullopt);
        const EndState* end = run.end.get();

        EXPECT_EQ(writeErrors.text(), "Error opening file: highscores.txt\nError opening file: score.txt\n");
        // The screen shows the 12 points it kept in memory rather than the older file, and it does
        // not try to read that file.
        EXPECT_EQ(Access::score(*end).getString(), "Here is your Score 12");
        EXPECT_EQ(Access::yourScore(*end), 12);
        EXPECT_EQ(Access::highscores(*end), (std::vector<int>{50, 40}));
        // readText is expected to return an empty string when the file was never written.
        EXPECT_EQ(readText("score.txt"), c.oldScore != nullptr ? c.oldScore : "");
        EXPECT_EQ(readErrors.text().find("Error opening file"), std::string::npos) << readErrors.text();

        // The next entry reads the file again once a save has worked.
        run.rig.manager.setState("MainState");
        run.rig.manager.update(0.f);
        run.escape();
        run.enterEnd();
        EXPECT_EQ(Access::score(*end).getString(), "Here is your Score 0");
        EXPECT_EQ(readText("score.txt"), "0\n");
    }
}
#endif

// Points are ranked into the table of the level that was played and written to score.txt. A run
// with saving turned off still shows its points, but leaves both files as they were.
TEST(EndState, ARunRanksInItsLevelsOwnTableAndAReplayShowsItsPointsAndSavesNothing)
{
    struct Case
    {
        const char* what;
        /// The --map, empty for the shipped level.
        std::filesystem::path mapFile;
        bool saves;
        /// The table the run's points go to, or nullptr for none; then the table the end screen shows.
        const char* savedTable;
        std::vector<int> shownTable;
        const char* scoreFile;
    };
    const std::filesystem::path shipped = std::filesystem::path("..") / "assets" / fyr_gd::MAP_FILE_NAME;
    const std::vector<Case> cases = {
        {"a run on the shipped level", {}, true, "highscores.txt", {50, 40, 12}, "12\n"},
        {"a run on a level given with --map", shipped, true, "highscores-map2.0.txt", {12}, "12\n"},
        {"a replay", {}, false, nullptr, {50, 40}, "7\n"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The entries are collected before any is removed, because removing entries while a
        // directory_iterator walks the same folder gives unspecified results.
        std::vector<std::filesystem::path> left;
        for (const auto& entry : std::filesystem::directory_iterator("."))
            left.push_back(entry.path());
        for (const std::filesystem::path& path : left)
            std::filesystem::remove_all(path);
        writeScoreFiles("50\n40\n", "7\n");

        RunAndEnd run(c.mapFile);
        run.main->setSavesScores(c.saves);
        run.start();
        run.main->addPoints(12);
        run.escape();
        StreamCapture quiet(sf::err());
        run.enterEnd();
        const EndState* end = run.end.get();

        EXPECT_EQ(Access::score(*end).getString(), "Here is your Score 12");
        EXPECT_EQ(Access::highscores(*end), c.shownTable);
        EXPECT_EQ(readText("score.txt"), c.scoreFile);
        // Only the shipped level's run may change highscores.txt.
        if (c.savedTable == nullptr || std::string(c.savedTable) != "highscores.txt")
        {
            EXPECT_EQ(readText("highscores.txt"), "50\n40\n") << "the shipped level's table is left alone";
        }
        std::vector<std::string> tables;
        for (const auto& entry : std::filesystem::directory_iterator("."))
            if (entry.path().filename().string().rfind("highscores", 0) == 0)
                tables.push_back(entry.path().filename().string());
        std::sort(tables.begin(), tables.end());
        std::vector<std::string> expectedTables = {"highscores.txt"};
        // After sorting, "highscores-..." comes before "highscores.txt" because '-' sorts before
        // '.', which is why a level's own table is inserted at the front.
        if (c.savedTable != nullptr && std::string(c.savedTable) != "highscores.txt")
            expectedTables.insert(expectedTables.begin(), c.savedTable);
        EXPECT_EQ(tables, expectedTables);
    }
}

// The restart hint is built when the screen is entered, so the new bindings show only after exit
// and init. pauseHint() reads the bindings each time it is called. After the clear call the pause
// hint names only O.
TEST(EndState, TheHintsNameTheKeysThePlayerBound)
{
    writeScoreFiles("", "3\n");
    ScreenRig rig;
    EndState end(&rig.manager, &rig.game);
    end.init();
    EXPECT_EQ(Access::restart(end).getString(), "Press R to Restart");
    EXPECT_EQ(fyr_gd::pauseHint(), "Press P or Start to resume");

    fyr_gd::Bindings bindings;
    bindings.bindKey(fyr_gd::Bindings::RESTART, 0, sf::Keyboard::T);
    bindings.bindKey(fyr_gd::Bindings::PAUSE, 0, sf::Keyboard::O);
    bindings.clear(fyr_gd::Bindings::PAUSE, fyr_gd::Bindings::KEY_SLOTS);
    fyr_gd::InputManager::getInstance().setBindings(bindings);
    end.exit();
    end.init();
    EXPECT_EQ(Access::restart(end).getString(), "Press T to Restart") << "each time the screen is entered";
    EXPECT_EQ(fyr_gd::pauseHint(), "Press O to resume");
}
