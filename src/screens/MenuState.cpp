#include "screens/MenuState.h"

// The screens draw into the game's window and put their widgets into its GUI.
#include "app/Game.h"

#include "core/TraceProfiler.h"
#include "input/InputManager.h"
#include "screens/GameStateManager.h"
#include "screens/ScreenAssets.h"

#include <SFML/System/Err.hpp>

namespace fyr_gd
{

namespace
{
const char* const BACKGROUND_FILE = "../assets/Screens/Test.jpg";
const char* const PROMPT = "Press space to start";
// Shown in the prompt's place from the frame Space is pressed: a large level takes a while to load, and
// the window keeps the last picture drawn until the run's first frame.
const char* const LOADING = "Loading";
// How far the middle of the prompt lies below the centre of the view.
constexpr float PROMPT_OFFSET = 250.f;
} // namespace

MenuState::MenuState(GameStateManager* gameStateManager, Game* game) : GameState(gameStateManager, game) {}

MenuState::~MenuState() = default;

void MenuState::init()
{
    ProfileScope scope("fyr_gd::MenuState::init");
    showText(PROMPT);
    if (m_isInit)
        return;

    if (!m_backgroundTexture.loadFromFile(BACKGROUND_FILE))
    {
        sf::err() << "Could not load background image\n";
        return;
    }
    sf::RenderWindow& window = m_game->getWindow();
    const sf::Vector2f centre = window.getView().getCenter();
    m_backgroundSprite.setTexture(m_backgroundTexture);
    m_backgroundSprite.setPosition(centre);
    const sf::FloatRect backgroundBounds = m_backgroundSprite.getLocalBounds();
    m_backgroundSprite.setOrigin(backgroundBounds.width * 0.5f, backgroundBounds.height * 0.5f);

    if (!m_font.loadFromFile(SCREEN_FONT_FILE))
    {
        sf::err() << "Could not load font\n";
        return;
    }
    m_text.setPosition(centre);
    m_text.setString(PROMPT);
    m_text.setFillColor(sf::Color::White);
    m_text.setFont(m_font);
    const sf::FloatRect textBounds = m_text.getLocalBounds();
    m_text.setOrigin(textBounds.width * 0.5f, textBounds.height * 0.5f - PROMPT_OFFSET);

    m_view = window.getView();
    m_isInit = true;

    if (m_music.openFromFile(MENU_MUSIC_FILE))
    {
        m_music.setLoop(true);
        m_music.play();
    }
}

void MenuState::exit()
{
    ProfileScope scope("fyr_gd::MenuState::exit");
    m_music.stop();
    m_game->getGui().removeAllWidgets();
}

void MenuState::update(float)
{
    ProfileScope scope("fyr_gd::MenuState::update");
    m_game->getWindow().setView(m_view);
    if (InputManager::getInstance().isKeyPressed("Select", 0))
    {
        m_gameStateManager->setState("MainState");
        showText(LOADING);
    }
}

void MenuState::showText(const char* text)
{
    m_text.setString(text);
    const sf::FloatRect textBounds = m_text.getLocalBounds();
    m_text.setOrigin(textBounds.width * 0.5f, textBounds.height * 0.5f - PROMPT_OFFSET);
}

void MenuState::draw()
{
    ProfileScope scope("fyr_gd::MenuState::draw");
    sf::RenderWindow& window = m_game->getWindow();
    window.draw(m_backgroundSprite);
    window.draw(m_text);
}

} // namespace fyr_gd
