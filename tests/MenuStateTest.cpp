/*
 * Tests the title screen, MenuState, inside a ScreenRig that supplies the state manager and game
 * window. MenuStateTestAccess reads the screen's private text, background, view, music and init
 * flag. Some tests call init, exit and update directly; others go through the manager's setState
 * and update. Between frames, ScreenRig's pressKey, releaseKey and nextInputFrame move the input
 * on. Together the tests fix the layout, the view restored after a level's camera, music on the
 * first visit only, a switch to the next state that waits one frame, keys that act only on a fresh
 * press, a retry after a failed picture load, and menu navigation.
 */
#include "screens/MenuState.h"
#include "input/Controls.h"
#include "support/ScreenTestSupport.h"
#include "support/StreamCapture.h"

#include <SFML/System/Err.hpp>
#include <gtest/gtest.h>

namespace fyr_gd
{
// Static getters hand out const references to MenuState's members, so a test can inspect the
// screen's state but never change it.
class MenuStateTestAccess
{
public:
    static const sf::Text& text(const MenuState& s) { return s.m_text; }
    static const sf::Sprite& background(const MenuState& s) { return s.m_backgroundSprite; }
    static const sf::Texture& texture(const MenuState& s) { return s.m_backgroundTexture; }
    static const sf::View& view(const MenuState& s) { return s.m_view; }
    static const sf::Music& music(const MenuState& s) { return s.m_music; }
    static bool isInit(const MenuState& s) { return s.m_isInit; }
};
} // namespace fyr_gd

using fyr_gd::MenuState;
using Access = fyr_gd::MenuStateTestAccess;
using namespace quagmoor_test;

TEST(MenuState, PromptIsCentredAndItsMiddleLies250PixelsBelowTheViewCentre)
{
    ScreenRig rig;
    MenuState menu(&rig.manager, &rig.game);
    menu.init();
    ASSERT_TRUE(Access::isInit(menu));

    const sf::Text& text = Access::text(menu);
    EXPECT_EQ(text.getString(), "Press space to start");
    EXPECT_EQ(text.getFillColor(), sf::Color::White);
    EXPECT_EQ(text.getCharacterSize(), 30u);
    EXPECT_EQ(text.getPosition(), sf::Vector2f(400.f, 300.f));
    const sf::FloatRect local = text.getLocalBounds();
    EXPECT_FLOAT_EQ(text.getOrigin().x, local.width * 0.5f);
    // With the origin raised by 250 above the text's middle, the text's middle is drawn 250 below
    // its position: 300 + 250 = 550.
    EXPECT_FLOAT_EQ(text.getOrigin().y, local.height * 0.5f - 250.f);
    const sf::FloatRect global = text.getGlobalBounds();
    // Centred by its local width, so the glyphs' left bearing shifts the ink by local.left.
    EXPECT_NEAR(global.left + global.width * 0.5f, 400.f + local.left, 1.f);
    // The ink's vertical middle sits at 550, shifted by local.top for the same bearing reason as
    // the horizontal check.
    EXPECT_NEAR(global.top + global.height * 0.5f, 550.f + local.top, 1.f);

    // The picture keeps its own size and is centred on the view.
    const sf::Sprite& background = Access::background(menu);
    const sf::Vector2u size = Access::texture(menu).getSize();
    ASSERT_GT(size.x, 0u);
    EXPECT_EQ(background.getPosition(), sf::Vector2f(400.f, 300.f));
    EXPECT_EQ(background.getScale(), sf::Vector2f(1.f, 1.f));
    // The origin is half the texture's own size, so position (400, 300) puts the picture's middle
    // on the view centre.
    EXPECT_EQ(background.getOrigin(), sf::Vector2f(size.x * 0.5f, size.y * 0.5f));
    EXPECT_EQ(Access::view(menu).getCenter(), sf::Vector2f(400.f, 300.f));
}

TEST(MenuState, RestoresItsViewAfterARunMovedTheCamera)
{
    ScreenRig rig;
    MenuState menu(&rig.manager, &rig.game);
    menu.init();
    // This exit makes the next init a re-entry rather than a first entry.
    menu.exit();

    sf::RenderWindow& window = rig.game.getWindow();
    // The window's view is moved to (1800, 900), as a level's camera would leave it, to prove the
    // menu does not inherit it.
    window.setView(sf::View(sf::Vector2f(1800.f, 900.f), sf::Vector2f(800.f, 600.f)));
    menu.init();
    // The second entry neither lays out nor captures anew: everything stays where it was first put.
    EXPECT_EQ(Access::text(menu).getPosition(), sf::Vector2f(400.f, 300.f));
    EXPECT_EQ(Access::view(menu).getCenter(), sf::Vector2f(400.f, 300.f));

    ScreenRig::nextInputFrame();
    menu.update(0.016f);
    // Only after an update frame does the window show the menu's own view centre again.
    EXPECT_EQ(window.getView().getCenter(), sf::Vector2f(400.f, 300.f));
}

TEST(MenuState, MusicPlaysOnTheFirstVisitOnly)
{
    ScreenRig rig;
    MenuState menu(&rig.manager, &rig.game);
    menu.init();
    EXPECT_EQ(Access::music(menu).getStatus(), sf::Music::Playing);
    EXPECT_TRUE(Access::music(menu).getLoop());
    menu.exit();
    EXPECT_EQ(Access::music(menu).getStatus(), sf::Music::Stopped);
    menu.init();
    // Re-entering does not restart the music that exit stopped.
    EXPECT_EQ(Access::music(menu).getStatus(), sf::Music::Stopped);
}

TEST(MenuState, SelectShowsLoadingThenStartsTheGameInTheNextFrameOnce)
{
    ScreenRig rig;
    const auto menu = std::make_shared<MenuState>(&rig.manager, &rig.game);
    // Judging by its use here, rig.enter registers the menu and a recording state under
    // "MainState" and enters the menu. The recording state's m_inits counts how often it was
    // started.
    const auto game = rig.enter("MenuState", menu, "MainState");
    EXPECT_EQ(game->m_inits, 0);
    const sf::Text& text = Access::text(*menu);
    EXPECT_EQ(text.getString(), "Press space to start");

    ScreenRig::pressKey("Select", sf::Keyboard::Space);
    rig.manager.update(0.016f);
    // Pressing Select only marks the switch. The game state starts one update later, so the frame
    // in between can still be drawn.
    EXPECT_EQ(game->m_inits, 0) << "the switch waits for the next frame";
    // This frame is drawn before the next one loads the level: it says so in the prompt's place.
    EXPECT_EQ(text.getString(), "Loading");
    const sf::FloatRect local = text.getLocalBounds();
    EXPECT_FLOAT_EQ(text.getOrigin().x, local.width * 0.5f);
    // The "Loading" text is re-centred with the same origin rule as the prompt, so it appears in
    // the prompt's place.
    EXPECT_FLOAT_EQ(text.getOrigin().y, local.height * 0.5f - 250.f);
    EXPECT_EQ(text.getPosition(), sf::Vector2f(400.f, 300.f));
    ScreenRig::nextInputFrame();
    rig.manager.update(0.016f);
    EXPECT_EQ(game->m_inits, 1);

    // Back on the title screen, the prompt is there again.
    rig.manager.setState("MenuState");
    ScreenRig::nextInputFrame();
    // One frame after re-entry, the prompt replaces "Loading".
    rig.manager.update(0.016f);
    EXPECT_EQ(text.getString(), "Press space to start");
}

TEST(MenuState, SpaceHeldSinceBeforeTheMenuStartsNothingUntilItIsPressedAnew)
{
    ScreenRig rig;
    auto menu = std::make_shared<MenuState>(&rig.manager, &rig.game);
    auto game = std::make_shared<RecordingState>();
    rig.manager.addState("MenuState", menu);
    rig.manager.addState("MainState", game);
    // Space went down before the menu was entered (say, still held from a dash when R was pressed).
    ScreenRig::pressKey("Select", sf::Keyboard::Space);
    // The key is already down when the menu becomes active, so the menu never sees it go down.
    rig.manager.setState("MenuState");
    for (int frame = 0; frame < 5; ++frame)
    {
        ScreenRig::nextInputFrame();
        rig.manager.update(0.016f);
    }
    EXPECT_EQ(game->m_inits, 0) << "a held key is no press";

    ScreenRig::releaseKey(sf::Keyboard::Space);
    // The key must be released and pressed again; the switch then follows one frame after that new
    // press.
    rig.manager.update(0.016f);
    ScreenRig::pressKey("Select", sf::Keyboard::Space);
    rig.manager.update(0.016f);
    ScreenRig::nextInputFrame();
    rig.manager.update(0.016f);
    EXPECT_EQ(game->m_inits, 1);
    // The game is started once and never exited, so the fresh press triggers exactly one
    // transition.
    EXPECT_EQ(game->m_exits, 0);
}

TEST(MenuState, MissingPictureIsReportedAndRetriedAtTheNextEntry)
{
    ScreenRig rig;
    MenuState menu(&rig.manager, &rig.game);
    {
        WithoutAssets away;
        StreamCapture err(sf::err());
        // Entering, leaving and entering again while the assets are away must try the load twice.
        menu.init();
        menu.exit();
        menu.init();
        const std::string text = err.text();
        const std::string line = "Could not load background image\n";
        ASSERT_NE(text.find(line), std::string::npos) << text;
        // A second copy of the line after the first proves the load ran again at the second entry.
        EXPECT_NE(text.find(line, text.find(line) + 1), std::string::npos) << "retried: " << text;
        EXPECT_FALSE(Access::isInit(menu));
    }
    // Once WithoutAssets is out of scope, the same object loads and lays itself out normally.
    menu.init();
    EXPECT_TRUE(Access::isInit(menu));
    EXPECT_EQ(Access::text(menu).getString(), "Press space to start");
}

TEST(MenuState, TheMenuLeadsToTheLevelsScreenAndQuitClosesTheWindowAndEachEntrySelectsPlayAgain)
{
    ScreenRig rig;
    const auto menu = std::make_shared<MenuState>(&rig.manager, &rig.game);
    const auto levels = rig.enter("MenuState", menu, "LevelsState");

    ScreenRig::pressKey(fyr_gd::MENU_DOWN_ACTION, sf::Keyboard::Down);
    rig.manager.update(0.016f);
    // Down moves the selection to Levels, which the prompt reflects as "Press space to choose".
    EXPECT_EQ(Access::text(*menu).getString(), "Press space to choose") << "Levels selected";
    ScreenRig::releaseKey(sf::Keyboard::Down);
    ScreenRig::pressKey(fyr_gd::MENU_CHOOSE_ACTION, sf::Keyboard::Enter);
    rig.manager.update(0.016f);
    ScreenRig::nextInputFrame();
    rig.manager.update(0.016f);
    EXPECT_EQ(levels->m_inits, 1);

    // Back on the title, Play is selected again, and up from it wraps round to Quit.
    rig.manager.setState("MenuState");
    // Enter is still held from choosing Levels. Releasing it before the update keeps a stale key
    // from acting on the fresh menu.
    ScreenRig::releaseKey(sf::Keyboard::Enter);
    rig.manager.update(0.016f);
    EXPECT_EQ(Access::text(*menu).getString(), "Press space to start");
    ScreenRig::pressKey(fyr_gd::MENU_UP_ACTION, sf::Keyboard::Up);
    // From Play, Up wraps round to the last entry, Quit, and Select on it closes the window.
    rig.manager.update(0.016f);
    ASSERT_TRUE(rig.game.getWindow().isOpen());
    ScreenRig::pressKey("Select", sf::Keyboard::Space);
    rig.manager.update(0.016f);
    EXPECT_FALSE(rig.game.getWindow().isOpen()) << "Quit";
}
