#include "screens/EndState.h"

// The screens draw into the game's window and put their widgets into its GUI.
#include "app/Game.h"

#include "core/SoundMix.h"
#include "core/TraceProfiler.h"
#include "input/InputManager.h"
#include "screens/GameStateManager.h"
#include "screens/LevelList.h"
#include "screens/ScoreFile.h"
#include "screens/ScreenAssets.h"

#include <SFML/System/Err.hpp>

#include <iostream>

namespace fyr_gd
{

namespace
{
const char* const BACKGROUND_FILE = "../assets/Screens/EndScreen.jpg";
const char* const SCORE_PREFIX = "Here is your Score ";
const sf::Vector2f BACKGROUND_SCALE(1.7f, 1.5f);
constexpr unsigned int TEXT_SIZE = 30;
// The title's middle lies this far above the view's centre, the hint about as far below it.
constexpr float TITLE_OFFSET = 250.f;
constexpr float RESTART_SHIFT = 50.f;
constexpr float SCORE_GAP = 20.f;
constexpr float HEADING_GAP = 50.f;
constexpr float TABLE_GAP = 10.f;
/// The level's name, between the score and the heading of its table.
constexpr unsigned int LEVEL_NAME_SIZE = 22;
const sf::Color LEVEL_NAME_COLOUR(255, 214, 102);
constexpr float LEVEL_NAME_OUTLINE = 2.f;

/// A white line of the end screen, centred horizontally on x with its top at y.
sf::Text centredBelow(const sf::Font& font, const std::string& string, float x, float y)
{
    sf::Text text;
    text.setFont(font);
    text.setCharacterSize(TEXT_SIZE);
    text.setFillColor(sf::Color::White);
    text.setString(string);
    text.setOrigin(text.getLocalBounds().width * 0.5f, 0.f);
    text.setPosition(x, y);
    return text;
}
} // namespace

EndState::EndState(GameStateManager* gameStateManager, Game* game, const std::filesystem::path& mapFile)
    : GameState(gameStateManager, game), m_highscoreFile(highscoreFile(mapFile)),
      m_levelName(mapFile.empty() ? SHIPPED_LEVEL_NAME : mapFile.stem().u8string())
{
}

EndState::~EndState() = default;

void EndState::setLevel(const std::filesystem::path& mapFile, const std::string& name)
{
    m_highscoreFile = highscoreFile(mapFile);
    m_levelName = name;
}

void EndState::init()
{
    ProfileScope scope("fyr_gd::EndState::init");
    m_highscores.clear();
    readScores(m_highscoreFile, m_highscores);
    // A run whose score was not saved is shown from memory: the file holds an older run's number.
    if (const std::optional<int> unsaved = takeUnsavedScore())
        showScore(*unsaved);
    else
        loadScoreFromFile(SCORE_FILE);
    // The hint names the key the player bound (R unless the Controls screen changed it).
    m_restartText.setString("Press " +
                            InputManager::getInstance().getBindings().describe(Bindings::RESTART, false) +
                            " to Restart");
    if (m_isInit || !loadLayout())
        return;

    m_view = m_game->getWindow().getView();
    if (m_music.openFromFile(MENU_MUSIC_FILE))
    {
        m_music.setLoop(true);
        m_music.play();
    }
    else
    {
        std::cerr << "Failed to load music file" << std::endl;
    }
    m_isInit = true;
}

bool EndState::loadLayout()
{
    const sf::Vector2f centre = m_game->getWindow().getView().getCenter();
    if (!m_backgroundTexture.loadFromFile(BACKGROUND_FILE))
    {
        sf::err() << "Could not load background image\n";
        return false;
    }
    m_backgroundSprite.setTexture(m_backgroundTexture);
    m_backgroundSprite.setScale(BACKGROUND_SCALE);
    m_backgroundSprite.setPosition(centre);
    const sf::FloatRect backgroundBounds = m_backgroundSprite.getLocalBounds();
    m_backgroundSprite.setOrigin(backgroundBounds.width * 0.5f, backgroundBounds.height * 0.5f);

    if (!m_font.loadFromFile(SCREEN_FONT_FILE))
    {
        sf::err() << "Could not load font\n";
        return false;
    }
    m_titleText.setPosition(centre);
    m_titleText.setString("The Knights caught you!");
    m_titleText.setFillColor(sf::Color::Black);
    m_titleText.setFont(m_font);
    const sf::FloatRect titleBounds = m_titleText.getLocalBounds();
    m_titleText.setOrigin(titleBounds.width * 0.5f, titleBounds.height * 0.5f);
    m_titleText.move(0.f, -TITLE_OFFSET);

    // The hint is placed with the title's size, not its own, so it sits right of centre.
    m_restartText.setPosition(centre);
    m_restartText.setFillColor(sf::Color::White);
    m_restartText.setFont(m_font);
    m_restartText.setOrigin(titleBounds.width * 0.5f - RESTART_SHIFT,
                            titleBounds.height * 0.5f - TITLE_OFFSET);

    m_scoreText.setFont(m_font);
    m_scoreText.setCharacterSize(TEXT_SIZE);
    m_scoreText.setFillColor(sf::Color::Black);
    const sf::FloatRect scoreBounds = m_scoreText.getLocalBounds();
    m_scoreText.setOrigin(scoreBounds.width * 0.5f, scoreBounds.height * 0.5f);
    m_scoreText.setPosition(m_titleText.getPosition().x,
                            m_titleText.getPosition().y + m_titleText.getGlobalBounds().height + SCORE_GAP);
    return true;
}

void EndState::loadScoreFromFile(const std::string& path)
{
    std::vector<int> values;
    if (!readScores(path, values))
    {
        sf::err() << "Error opening file: " << path << "\n";
        return;
    }
    // Like a stream read into an int, a file without a number reads as 0.
    showScore(values.empty() ? 0 : values.front());
}

void EndState::showScore(int points)
{
    m_yourScore = points;
    m_scoreText.setString(SCORE_PREFIX + std::to_string(m_yourScore));
}

void EndState::exit()
{
    ProfileScope scope("fyr_gd::EndState::exit");
    m_music.stop();
    m_game->getGui().removeAllWidgets();
}

void EndState::update(float)
{
    ProfileScope scope("fyr_gd::EndState::update");
    // The music follows the mix while it plays, so a change in the options is heard at once.
    m_music.setVolume(SoundMix::getInstance().getMusicVolume());
    if (InputManager::getInstance().isKeyPressed("Replay", 0))
        m_gameStateManager->setState("MenuState");
    else
        m_game->getWindow().setView(m_view);
}

void EndState::draw()
{
    ProfileScope scope("fyr_gd::EndState::draw");
    sf::RenderWindow& window = m_game->getWindow();
    window.draw(m_backgroundSprite);
    window.draw(m_titleText);
    window.draw(m_restartText);
    window.draw(m_scoreText);

    const sf::Text heading = makeHeading();
    window.draw(makeLevelName(heading));
    window.draw(heading);
    window.draw(makeTable(heading));
}

sf::Text EndState::makeLevelName(const sf::Text& heading) const
{
    sf::Text name(sf::String::fromUtf8(m_levelName.begin(), m_levelName.end()), m_font, LEVEL_NAME_SIZE);
    name.setFillColor(LEVEL_NAME_COLOUR);
    name.setOutlineColor(sf::Color::Black);
    name.setOutlineThickness(LEVEL_NAME_OUTLINE);
    const sf::FloatRect bounds = name.getLocalBounds();
    name.setOrigin(bounds.left + bounds.width * 0.5f, bounds.top + bounds.height * 0.5f);
    name.setPosition(heading.getPosition().x, heading.getPosition().y - HEADING_GAP * 0.5f);
    return name;
}

sf::Text EndState::makeHeading() const
{
    return centredBelow(m_font, "Highscore", m_scoreText.getPosition().x,
                        m_scoreText.getPosition().y + m_scoreText.getGlobalBounds().height + HEADING_GAP);
}

sf::Text EndState::makeTable(const sf::Text& heading) const
{
    return centredBelow(m_font, formatRankedTable(m_highscores), heading.getPosition().x,
                        heading.getPosition().y + heading.getGlobalBounds().height + TABLE_GAP);
}

} // namespace fyr_gd
