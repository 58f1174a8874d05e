#include "app/Game.h"

#include "app/PlayerFolders.h"
#include "core/FrameTime.h"
#include "core/TraceProfiler.h"
#include "input/Controls.h"
#include "input/InputManager.h"
#include "input/Pointer.h"
#include "physics/DebugDraw.h"
#include "screens/ControlsState.h"
#include "screens/EndState.h"
#include "screens/LevelsState.h"
#include "screens/MainState.h"
#include "screens/MenuState.h"
#include "screens/OptionsState.h"

#include <SFML/System/Sleep.hpp>

namespace fyr_gd
{

namespace
{
const char* const MENU_STATE = "MenuState";
const char* const MAIN_STATE = "MainState";
const char* const END_STATE = "EndState";
const char* const LEVELS_STATE = "LevelsState";
const char* const OPTIONS_STATE = "OptionsState";
const char* const CONTROLS_STATE = "ControlsState";

/// Handled by the window code on its release (one switch per stroke, whatever the key repeat does).
constexpr sf::Keyboard::Key FULL_SCREEN_KEY = sf::Keyboard::F11;

bool isFullScreenKey(const sf::Event& event)
{
    return (event.type == sf::Event::KeyPressed || event.type == sf::Event::KeyReleased) &&
           event.key.code == FULL_SCREEN_KEY;
}
} // namespace

Game::Game(uint32_t width, uint32_t height, const std::string& title, std::filesystem::path mapFile)
    : m_title(title), m_mapFile(std::move(mapFile)), m_window(sf::Vector2u(width, height)),
      m_settings(Settings::defaultFile()), m_soundKeys(m_settings, m_notice),
      m_options(m_settings, m_soundKeys, m_window, [this]() { toggleFullScreen(); })
{
}

Game::~Game() = default;

void Game::run()
{
    TraceProfiler& profiler = TraceProfiler::getInstance();
    if (m_writeTraces)
        profiler.beginSession("startup", "startup.json");
    if (!init())
        return;
    if (m_writeTraces)
    {
        profiler.endSession();
        profiler.beginSession("runtime", "runtime.json");
    }

    sf::RenderWindow& window = m_window.getWindow();
    while (window.isOpen())
    {
        ProfileScope frameScope("Frame");
        ProfileScope processEventsScope("Process Events");
        if (m_recorder)
            m_recorder->beginFrame(m_gameStateManager, *m_mainState);

        const sf::Clock frameClock;
        sf::Event event;
        bool hadEvents = false;
        while (m_idlePolicy.pollEvent(window, event))
        {
            hadEvents = true;
            if (!(m_replay ? handleReplayEvent(event) : handleEvent(event)))
            {
                // The events still pending, this frame's update and its draw are skipped.
                processEventsScope.stop();
                frameScope.stop();
                return;
            }
        }
        processEventsScope.stop();

        update();
        const bool idle = isIdle();
        if (m_idlePolicy.takeDrawTurn(idle, hadEvents, m_notice.isDue()))
            draw();
        frameScope.stop();
        if (isReplaying())
            // A replay shows the run at the pace it was played, whatever this machine could do.
            sf::sleep(sf::seconds(m_replay->getFrameTime()) - frameClock.getElapsedTime());
        else
            m_idlePolicy.waitAfterFrame(window, idle);
    }
    // Only reached when the window was never opened or closed without a Closed event.
    m_gameStateManager.shutdown();
}

bool Game::init()
{
    ProfileScope profileScope("fyr_gd::Game::init");

    m_inputManager = &InputManager::getInstance();
    bindControls(*m_inputManager);
    // Created here, before any state, so the debug font is loaded during start-up.
    m_debugDraw = &DebugDraw::getInstance();

    // The states are built before the window exists; their constructors must not use it.
    m_gameStateManager.addState(MENU_STATE, std::make_shared<MenuState>(&m_gameStateManager, this));
    m_mainState = std::make_shared<MainState>(&m_gameStateManager, this, m_mapFile);
    m_gameStateManager.addState(MAIN_STATE, m_mainState);
    m_endState = std::make_shared<EndState>(&m_gameStateManager, this, m_mapFile);
    m_gameStateManager.addState(END_STATE, m_endState);
    const std::filesystem::path levels = levelsFolder();
    // Made at the first start, so a player who opens the Levels screen finds the folder it names.
    std::error_code error;
    if (!levels.empty())
        std::filesystem::create_directories(levels, error);
    m_gameStateManager.addState(
        LEVELS_STATE, std::make_shared<LevelsState>(&m_gameStateManager, this, levels, m_mapFile,
                                                    [this](const LevelEntry& level) { playLevel(level); }));
    m_gameStateManager.addState(OPTIONS_STATE,
                                std::make_shared<OptionsState>(&m_gameStateManager, this, m_options));
    m_gameStateManager.addState(CONTROLS_STATE,
                                std::make_shared<ControlsState>(&m_gameStateManager, this, m_options));
    // A recording that cannot be replayed is refused before a window opens.
    if (!m_replayFile.empty() && !startReplay())
        return false;

    applySettings();
    m_notice.loadFont();
    m_window.open(m_title);
    m_gui.setTarget(m_window.getWindow());
    if (!m_replay)
        m_gameStateManager.setState(MENU_STATE);
    return true;
}

void Game::playLevel(const LevelEntry& level)
{
    m_mainState->setMapFile(level.mapFile);
    m_endState->setLevel(level.mapFile, level.name);
    m_gameStateManager.setState(MAIN_STATE);
}

bool Game::startReplay()
{
    m_replay = std::make_unique<ReplayLoop>(m_gameStateManager, *m_mainState, MAIN_STATE);
    if (!m_replay->open(m_replayFile))
        return false;
    // The replayed run is not the player's: its end screen shows its points, and no table keeps them.
    m_mainState->setSavesScores(false);
    m_replay->start();
    return true;
}

bool Game::handleEvent(const sf::Event& event)
{
    if (event.type == sf::Event::Closed)
    {
        quit();
        return false;
    }
    if (isFullScreenKey(event))
    {
        // The window's own key: neither an action of the states nor a GUI event.
        if (event.type == sf::Event::KeyReleased)
            toggleFullScreen();
        return true;
    }
    if (m_soundKeys.handle(event))
        return true;
    // Full screen grabs the keyboard, and X11 reports the grab as a focus change of a window that keeps the
    // focus: only a focus that has really gone to another window (or a minimised one) pauses a run.
    if (event.type == sf::Event::LostFocus && !getWindow().hasFocus())
    {
        m_gameStateManager.focusLost();
        if (m_recorder)
            m_recorder->addFocusAway();
    }
    // A lost focus releases every key: keys let go in another window send no release here.
    if (event.type == sf::Event::KeyPressed || event.type == sf::Event::KeyReleased ||
        event.type == sf::Event::LostFocus || InputManager::isPadEvent(event))
    {
        m_inputManager->process(event);
        if (m_recorder)
            m_recorder->addEvent(event);
    }
    // The menus' pointer: runs and their recordings keep nothing of it.
    Pointer::getInstance().process(event);
    // Whether the GUI used the event does not matter: a key has already reached the InputManager.
    m_gui.handleEvent(event);
    return true;
}

bool Game::handleReplayEvent(const sf::Event& event)
{
    if (event.type == sf::Event::Closed ||
        (event.type == sf::Event::KeyPressed && event.key.code == sf::Keyboard::Escape))
    {
        quit();
        return false;
    }
    m_soundKeys.handle(event);
    return true;
}

void Game::quit()
{
    m_gameStateManager.shutdown();
    getWindow().close();
}

void Game::update()
{
    ProfileScope profileScope("fyr_gd::Game::update");

    // Created by the first call, so the first frame's deltaTime is close to 0.
    static sf::Clock deltaClock;
    // The run sees at most the longest simulated frame; the FPS title counts real time on its own clock.
    float deltaTime = simulatedFrameTime(deltaClock.restart().asSeconds());
    Pointer::getInstance().update();
    if (isReplaying())
    {
        // The replay updates the states with the recorded frame and its time.
        if (m_replay->playFrame())
            deltaTime = m_replay->getFrameTime();
    }
    // After the replayed run has ended, the end screen runs on the clock, as after a run played now; a run
    // whose recording ran out stays as the recording left it.
    else if (!(m_replay && m_replay->isFrozen()))
    {
        m_inputManager->update();
        m_gameStateManager.update(deltaTime);
    }
    if (m_recorder)
        m_recorder->endFrame(deltaTime, m_gameStateManager, *m_mainState);

    m_debugDraw->update();
    m_fpsCounter.countFrame();
    getWindow().setTitle(m_fpsCounter.title(m_title));
}

void Game::draw()
{
    ProfileScope profileScope("fyr_gd::Game::draw");

    sf::RenderWindow& window = getWindow();
    window.clear(sf::Color(0, 0, 0, 255));
    // After the update, which set the states' views, and before anything is drawn through them.
    m_window.fitPicture(m_gui);
    m_gameStateManager.draw();

    // Above the state and below the GUI; the queue is emptied even when nothing is shown.
    m_debugDraw->drawQueuedShapes(window);
    m_notice.draw(window);

    m_gui.draw();
    window.display();
}

void Game::toggleFullScreen()
{
    m_window.toggleFullScreen(m_fpsCounter.title(m_title));
    m_inputManager->releaseAll();
    if (m_recorder)
        m_recorder->addReleaseAll();
    m_settings.setFullScreen(m_window.isFullScreen());
    m_settings.save();
}

bool Game::isIdle() const
{
    return !isReplaying() && IdlePolicy::isIdle(m_gameStateManager, m_window.getWindow());
}

const std::string& Game::getReplayError() const
{
    static const std::string none;
    return m_replay ? m_replay->getError() : none;
}

const std::optional<RunOutcome>& Game::getReplayOutcome() const
{
    static const std::optional<RunOutcome> none;
    return m_replay ? m_replay->getOutcome() : none;
}

std::string Game::getReplayMismatch() const
{
    return m_replay ? m_replay->getMismatch() : std::string();
}

void Game::writeTraces()
{
    m_writeTraces = true;
}

void Game::chooseFullScreen(bool fullScreen)
{
    m_fullScreenChoice = fullScreen;
}

void Game::applySettings()
{
    m_settings.load();
    m_window.setFullScreen(m_fullScreenChoice.value_or(m_settings.isFullScreen()));
    m_soundKeys.applySettings();
    m_options.applySettings();
    // A replay plays with the controls it was recorded with (RunReplay::start).
    if (!m_replay)
        InputManager::getInstance().setBindings(m_settings.getBindings());
}

} // namespace fyr_gd
