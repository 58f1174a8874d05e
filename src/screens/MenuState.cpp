#include "screens/MenuState.h"

// The screens draw into the game's window and put their widgets into its GUI.
#include "app/Game.h"

#include "core/SoundMix.h"
#include "core/TraceProfiler.h"
#include "input/InputManager.h"
#include "screens/GameStateManager.h"
#include "screens/ScreenAssets.h"

#include <SFML/System/Err.hpp>

namespace fyr_gd
{

namespace
{
const char* const PROMPT = "Press space to start";
/// The prompt while another entry than Play is selected.
const char* const CHOOSE_PROMPT = "Press space to choose";
// Shown in the prompt's place from the frame Play is chosen: a large level takes a while to load, and
// the window keeps the last picture drawn until the run's first frame.
const char* const LOADING = "Loading";
// How far the middle of the prompt lies below the centre of the view.
constexpr float PROMPT_OFFSET = 250.f;
/// The menu's column: its first line below the top of the view, between the title and the moor.
constexpr float MENU_TOP = 215.f;
constexpr float MENU_SPACING = 45.f;
constexpr unsigned int MENU_SIZE = 30;
} // namespace

MenuState::MenuState(GameStateManager* gameStateManager, Game* game) : GameState(gameStateManager, game) {}

MenuState::~MenuState() = default;

void MenuState::init()
{
    ProfileScope scope("fyr_gd::MenuState::init");
    // Whatever was chosen before, Space starts a run.
    m_menu.select(static_cast<std::size_t>(Choice::Play));
    if (m_isInit)
    {
        showPrompt();
        return;
    }

    if (!m_backgroundTexture.loadFromFile(TITLE_PICTURE_FILE))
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
    m_text.setFillColor(sf::Color::White);
    m_text.setFont(m_font);

    m_view = window.getView();
    m_pointerView = m_view;
    m_menu.setItems({{"Play"}, {"Levels"}, {"Options"}, {"Controls"}, {"Quit"}});
    m_menu.layOut(m_view, MENU_TOP, MENU_SPACING, MENU_SIZE);
    showPrompt();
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
    // The music follows the mix while it plays, so a change in the options is heard at once.
    m_music.setVolume(SoundMix::getInstance().getMusicVolume());
    sf::RenderWindow& window = m_game->getWindow();
    window.setView(m_view);
    if (!m_isInit)
    {
        // Without its font the screen shows no menu; Space still starts a run.
        if (InputManager::getInstance().isKeyPressed("Select", 0))
            choose(Choice::Play);
        return;
    }
    const std::optional<std::size_t> chosen = m_menu.steer(window, m_pointerView);
    showPrompt();
    if (chosen)
        choose(static_cast<Choice>(*chosen));
}

void MenuState::showPrompt()
{
    const bool play = m_menu.getSelected() == static_cast<std::size_t>(Choice::Play);
    showText(play ? PROMPT : CHOOSE_PROMPT);
}

void MenuState::showText(const char* text)
{
    m_text.setString(text);
    const sf::FloatRect textBounds = m_text.getLocalBounds();
    m_text.setOrigin(textBounds.width * 0.5f, textBounds.height * 0.5f - PROMPT_OFFSET);
}

void MenuState::choose(Choice choice)
{
    switch (choice)
    {
    case Choice::Play:
        m_gameStateManager->setState("MainState");
        showText(LOADING);
        break;
    case Choice::Levels:
        m_gameStateManager->setState("LevelsState");
        break;
    case Choice::Options:
        m_gameStateManager->setState("OptionsState");
        break;
    case Choice::Controls:
        m_gameStateManager->setState("ControlsState");
        break;
    case Choice::Quit:
        // The frame loop ends with the window and shuts the states down.
        m_game->getWindow().close();
        break;
    }
}

void MenuState::draw()
{
    ProfileScope scope("fyr_gd::MenuState::draw");
    sf::RenderWindow& window = m_game->getWindow();
    window.draw(m_backgroundSprite);
    if (m_isInit)
        m_menu.draw(window, m_font);
    window.draw(m_text);
    m_pointerView = window.getView();
}

} // namespace fyr_gd
