/*
 * Runs the Levels screen. init rebuilds the level list on every entry, reselects the level chosen
 * last and takes the window's view. update steers the menu and hands a chosen level to the play
 * callback. draw shows the backdrop, the title and the list, and in the message font the selected
 * level's detail, the levels folder and a hint. Choosing a level sets m_loading so the next frame
 * says "Loading", and init clears it again. The view draw used is kept for the next update's
 * steering.
 */
#include "screens/LevelsState.h"

// The screens draw into the game's window and put their widgets into its GUI.
#include "app/Game.h"

#include "core/PathText.h"
#include "core/TraceProfiler.h"
#include "input/InputManager.h"
#include "level/TileMapLoader.h"
#include "screens/GameStateManager.h"
#include "screens/Hud.h"
#include "screens/ScreenAssets.h"

#include <SFML/Graphics/Text.hpp>
#include <SFML/System/Err.hpp>

namespace fyr_gd
{

namespace
{
const char* const TITLE = "Levels";
constexpr float TITLE_FROM_TOP = 60.f;
constexpr unsigned int TITLE_SIZE = 40;
constexpr float LIST_TOP = 140.f;
constexpr float LIST_SPACING = 38.f;
constexpr unsigned int LIST_SIZE = 24;
constexpr std::size_t LIST_LINES = 8;
constexpr float DETAIL_FROM_TOP = 468.f;
/// A level's problem takes at most this many lines under the list.
constexpr std::size_t PROBLEM_LINES = 2;
constexpr float FOLDER_FROM_TOP = 515.f;
constexpr float HINT_FROM_TOP = 560.f;
constexpr unsigned int DETAIL_SIZE = 16;
/// Characters of the message font that fit across the picture at DETAIL_SIZE, with a margin.
constexpr std::size_t DETAIL_CHARACTERS = 78;
const sf::Color PROBLEM_COLOUR(255, 160, 150);
const sf::Color DETAIL_COLOUR(220, 220, 220);

/// The item's line: the name, and the best result once the level has one.
std::string labelOf(const LevelEntry& level)
{
    // Example: a level "Cave" with best 120 reads "Cave   best 120".
    return level.best ? level.name + "   best " + std::to_string(*level.best) : level.name;
}

/// At most DETAIL_CHARACTERS letters of a path; a longer one keeps its end (the file name), after "...".
sf::String fittedPath(const std::string& text)
{
    const sf::String all = sf::String::fromUtf8(text.begin(), text.end());
    if (all.getSize() <= DETAIL_CHARACTERS)
        return all;
    // Example: a 100-character path keeps its last 75 characters after "...", 78 characters in
    // all.
    return sf::String("...") + all.substring(all.getSize() - (DETAIL_CHARACTERS - 3));
}

/// A problem wrapped to the width of the picture, on at most PROBLEM_LINES lines; a longer one ends in "...".
sf::String fittedProblem(const std::string& text)
{
    const sf::String wrapped = wrapMessage(text, DETAIL_CHARACTERS);
    std::size_t end = 0;
    // Finds the break that ends each of the first PROBLEM_LINES lines; InvalidPos means the text
    // has no more lines than that.
    for (std::size_t line = 0; line < PROBLEM_LINES && end != sf::String::InvalidPos; ++line)
        end = wrapped.find("\n", end == 0 ? 0 : end + 1);
    if (end == sf::String::InvalidPos)
        return wrapped;
    // Cuts the last three characters of the second line to make room for "...". A 200-character
    // problem with no breaks wraps at 78 and 157, then keeps 154 characters plus "...", so its
    // second line is again 78 long.
    return wrapped.substring(0, end - 3) + "...";
}

sf::Text detailText(const sf::View& view, const sf::Font& font, const sf::String& string, float fromTop,
                    sf::Color colour)
{
    // Centred across the view, with its middle fromTop pixels below the view's top edge and a
    // 1-pixel outline.
    return makeOutlinedText(font, string, DETAIL_SIZE, colour,
                            {view.getCenter().x, view.getCenter().y - view.getSize().y * 0.5f + fromTop},
                            1.f);
}
} // namespace

// The start map is the level preselected on the first entry, before any level has been played.
LevelsState::LevelsState(GameStateManager* gameStateManager, Game* game, std::filesystem::path levelsFolder,
                         std::filesystem::path startMap, Play play)
    : GameState(gameStateManager, game), m_levelsFolder(std::move(levelsFolder)),
      m_startMap(std::move(startMap)), m_play(std::move(play)), m_lastPlayed(m_startMap)
{
}

void LevelsState::init()
{
    ProfileScope scope("fyr_gd::LevelsState::init");
    // Cleared on each entry, so coming back shows the key hint rather than "Loading".
    m_loading = false;
    m_levels = listLevels(resourceFolder() / MAP_FILE_NAME, m_levelsFolder, m_startMap);
    std::vector<MenuList::Item> items;
    for (const LevelEntry& level : m_levels)
        items.push_back({labelOf(level), level.problem.empty()});
    m_menu.setItems(std::move(items));
    m_menu.setVisibleLines(LIST_LINES);
    // An empty path matches the shipped level. If the level played last is no longer listed, this
    // loop leaves the selection as it is.
    for (std::size_t i = 0; i < m_levels.size(); ++i)
        if (m_levels[i].mapFile == m_lastPlayed)
            m_menu.select(i);

    sf::RenderWindow& window = m_game->getWindow();
    m_view = window.getView();
    m_pointerView = m_view;
    m_menu.layOut(m_view, LIST_TOP, LIST_SPACING, LIST_SIZE);
    m_backdrop.load(m_view);
    loadScreenFont(m_font, m_hasFont);
    // Like loadScreenFont: the message font loads only once, and a failure is tried again on the
    // next entry.
    if (!m_hasMessageFont && !(m_hasMessageFont = m_messageFont.loadFromFile(MESSAGE_FONT_FILE)))
        sf::err() << "Could not load font " << MESSAGE_FONT_FILE << "\n";
}

void LevelsState::update(float)
{
    ProfileScope scope("fyr_gd::LevelsState::update");
    sf::RenderWindow& window = m_game->getWindow();
    window.setView(m_view);
    if (InputManager::getInstance().isKeyPressed("Exit", 0))
    {
        m_gameStateManager->setState("MenuState");
        return;
    }
    if (const std::optional<std::size_t> chosen = m_menu.steer(window, m_pointerView))
    {
        // The level is remembered before play runs, so coming back to this screen selects it
        // again.
        m_lastPlayed = m_levels[*chosen].mapFile;
        m_play(m_levels[*chosen]);
        // The frame drawn before the level loads says so: a large level takes a while.
        m_loading = true;
    }
}

sf::String LevelsState::selectedDetail() const
{
    // The list is empty only before the first init, since listLevels always includes the shipped
    // level.
    if (m_levels.empty())
        return {};
    const LevelEntry& level = m_levels[m_menu.getSelected()];
    if (!level.problem.empty())
        return fittedProblem(level.problem);
    return level.mapFile.empty() ? sf::String("The level that comes with the game")
                                 : fittedPath(pathText(level.mapFile));
}

void LevelsState::draw()
{
    ProfileScope scope("fyr_gd::LevelsState::draw");
    sf::RenderWindow& window = m_game->getWindow();
    const sf::View& view = window.getView();
    m_backdrop.draw(window);
    if (m_hasFont)
    {
        window.draw(
            makeCentredText(view, m_font, TITLE, TITLE_SIZE, TITLE_FROM_TOP - view.getSize().y * 0.5f));
        m_menu.draw(window, m_font);
    }
    if (m_hasMessageFont)
    {
        const bool problem = !m_levels.empty() && !m_levels[m_menu.getSelected()].problem.empty();
        window.draw(detailText(view, m_messageFont, selectedDetail(), DETAIL_FROM_TOP,
                               problem ? PROBLEM_COLOUR : DETAIL_COLOUR));
        const std::string folder =
            m_levelsFolder.empty()
                ? std::string("No levels folder: the game has no home folder to keep one in")
                : "Drop levels (.tmx, .tmj) into " + pathText(m_levelsFolder);
        window.draw(detailText(view, m_messageFont, fittedPath(folder), FOLDER_FROM_TOP, DETAIL_COLOUR));
        window.draw(detailText(view, m_messageFont,
                               m_loading ? "Loading" : "Enter or Space: play    Escape: back", HINT_FROM_TOP,
                               DETAIL_COLOUR));
    }
    // The view this frame was drawn with is the one the next update passes to the menu's steering.
    m_pointerView = view;
}

} // namespace fyr_gd
