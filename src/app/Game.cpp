#include "app/Game.h"

#include "core/FrameTime.h"
#include "core/TraceProfiler.h"
#include "input/Controls.h"
#include "input/InputManager.h"
#include "physics/DebugDraw.h"
#include "screens/EndState.h"
#include "screens/Hud.h"
#include "screens/MainState.h"
#include "screens/MenuState.h"
#include "screens/ScreenAssets.h"

#include <SFML/System/Sleep.hpp>
#include <SFML/Window/Event.hpp>

namespace fyr_gd
{

namespace
{
/// Handled by the window code on its release (one switch per stroke, whatever the key repeat does).
constexpr sf::Keyboard::Key FULL_SCREEN_KEY = sf::Keyboard::F11;

constexpr sf::Keyboard::Key MUTE_KEY = sf::Keyboard::M;
/// The longest pause between the frames of an idle game: at least ten frames a second, more while events
/// come.
const sf::Time IDLE_FRAME_TIME = sf::milliseconds(100);
/// The longest an idle game goes without drawing its picture anew.
const sf::Time IDLE_REDRAW_PERIOD = sf::seconds(1);
/// How long a change of the sound is shown, and how the notice looks: its size, and how far its middle
/// lies below the top of the view.
constexpr float NOTICE_SECONDS = 1.5f;
constexpr unsigned int NOTICE_SIZE = 30;
constexpr float NOTICE_FROM_TOP = 90.f;
constexpr float NOTICE_OUTLINE = 2.f;

bool isFullScreenKey(const sf::Event& event)
{
    return (event.type == sf::Event::KeyPressed || event.type == sf::Event::KeyReleased) &&
           event.key.code == FULL_SCREEN_KEY;
}
} // namespace

Game::Game(uint32_t width, uint32_t height, const std::string& title, std::filesystem::path mapFile)
    : m_width(width), m_height(height), m_title(title), m_mapFile(std::move(mapFile)),
      m_letterbox(sf::Vector2u(width, height)), m_settings(Settings::defaultFile())
{
}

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

    while (m_window.isOpen())
    {
        ProfileScope frameScope("Frame");
        ProfileScope processEventsScope("Process Events");
        if (m_recorder)
            m_recorder->beginFrame(m_gameStateManager, *m_mainState);

        const sf::Clock frameClock;
        sf::Event event;
        bool hadEvents = false;
        while (m_idleWait.pollEvent(m_window, event))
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
        // Nothing moves while the player is away or has paused: the picture is drawn again only when an
        // event may have changed it (an uncovered window, a key, a notice), and now and then regardless; a
        // few frames a second keep the window answering without keeping a core busy.
        const bool idle = isIdle();
        if (!idle || hadEvents || isNoticeDue() || m_drawClock.getElapsedTime() >= IDLE_REDRAW_PERIOD)
        {
            draw();
            m_drawClock.restart();
        }
        frameScope.stop();
        if (idle)
            m_idleWait.wait(m_window, IDLE_FRAME_TIME);
        else if (m_replay && !m_replayOutcome)
            // A replay shows the run at the pace it was played, whatever this machine could do.
            sf::sleep(sf::seconds(m_replayFrameTime) - frameClock.getElapsedTime());
    }
    // Only reached when the window was never opened or closed without a Closed event.
    m_gameStateManager.shutdown();
}

bool Game::handleEvent(const sf::Event& event)
{
    if (event.type == sf::Event::Closed)
    {
        m_gameStateManager.shutdown();
        m_window.close();
        return false;
    }
    if (isFullScreenKey(event))
    {
        // The window's own key: neither an action of the states nor a GUI event.
        if (event.type == sf::Event::KeyReleased)
            toggleFullScreen();
        return true;
    }
    if (handleSoundKey(event))
        return true;
    // Full screen grabs the keyboard, and X11 reports the grab as a focus change of a window that keeps the
    // focus: only a focus that has really gone to another window (or a minimised one) pauses a run.
    if (event.type == sf::Event::LostFocus && !m_window.hasFocus())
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
    // Whether the GUI used the event does not matter: a key has already reached the InputManager.
    m_gui.handleEvent(event);
    return true;
}

bool Game::handleSoundKey(const sf::Event& event)
{
    if (event.type != sf::Event::KeyPressed && event.type != sf::Event::KeyReleased)
        return false;
    const bool pressed = event.type == sf::Event::KeyPressed;
    // The half of a stroke that changes nothing is still the sound's own key, not an action of the states.
    bool changed = false;
    switch (event.key.code)
    {
    case MUTE_KEY:
        if (!pressed)
            m_soundVolume.toggleMute();
        changed = !pressed;
        break;
    case sf::Keyboard::Hyphen:
    case sf::Keyboard::Subtract:
        if (pressed)
            m_soundVolume.quieter();
        changed = pressed;
        break;
    case sf::Keyboard::Equal:
    case sf::Keyboard::Add:
        if (pressed)
            m_soundVolume.louder();
        changed = pressed;
        break;
    default:
        return false;
    }
    if (changed)
    {
        m_soundVolume.apply();
        showNotice(m_soundVolume.describe());
        m_settings.setVolume(m_soundVolume.volume());
        m_settings.setMuted(m_soundVolume.isMuted());
        m_settings.save();
    }
    return true;
}

void Game::showNotice(const std::string& text)
{
    m_notice = text;
    m_noticeClock.restart();
}

bool Game::isNoticeDue() const
{
    return !m_notice.empty() && m_noticeClock.getElapsedTime().asSeconds() < NOTICE_SECONDS;
}

void Game::drawNotice()
{
    if (!m_hasNoticeFont || !isNoticeDue())
        return;
    const sf::View& view = m_window.getView();
    sf::Text text =
        makeCentredText(view, m_noticeFont, m_notice, NOTICE_SIZE, NOTICE_FROM_TOP - view.getSize().y * 0.5f);
    text.setOutlineColor(sf::Color::Black);
    text.setOutlineThickness(NOTICE_OUTLINE);
    m_window.draw(text);
}

bool Game::init()
{
    ProfileScope profileScope("fyr_gd::Game::init");

    setupInput();

    // Created here, before any state, so the debug font is loaded during start-up.
    m_debugDraw = &DebugDraw::getInstance();

    // The states are built before the window exists; their constructors must not use it.
    m_gameStateManager.addState("MenuState", std::make_shared<MenuState>(&m_gameStateManager, this));
    m_mainState = std::make_shared<MainState>(&m_gameStateManager, this, m_mapFile);
    m_gameStateManager.addState("MainState", m_mainState);
    m_gameStateManager.addState("EndState", std::make_shared<EndState>(&m_gameStateManager, this, m_mapFile));
    // A recording that cannot be replayed is refused before a window opens.
    if (!m_replayFile.empty() && !startReplay())
        return false;

    applySettings();
    // The states report a missing font themselves.
    m_hasNoticeFont = m_noticeFont.loadFromFile(SCREEN_FONT_FILE);

    createWindow(m_title);
    // The states lay out their screens in the picture's coordinates, whatever the window's size.
    m_window.setView(
        sf::View(sf::FloatRect(0.f, 0.f, static_cast<float>(m_width), static_cast<float>(m_height))));
    m_gui.setTarget(m_window);
    if (!m_replay)
        m_gameStateManager.setState("MenuState");
    return true;
}

bool Game::startReplay()
{
    m_replay = std::make_unique<RunReplay>();
    if (!m_replay->open(m_replayFile, *m_mainState))
    {
        m_replayError = m_replay->getError();
        m_replay.reset();
        return false;
    }
    m_replay->start(*m_mainState);
    // The replayed run is not the player's: its end screen shows its points, and no table keeps them.
    m_mainState->setSavesScores(false);
    m_gameStateManager.setState("MainState");
    return true;
}

bool Game::handleReplayEvent(const sf::Event& event)
{
    if (event.type == sf::Event::Closed ||
        (event.type == sf::Event::KeyPressed && event.key.code == sf::Keyboard::Escape))
    {
        m_gameStateManager.shutdown();
        m_window.close();
        return false;
    }
    handleSoundKey(event);
    return true;
}

void Game::endReplay(bool ended)
{
    if (ended)
        m_replay->skipRest();
    m_replayOutcome = RunOutcome::measure(*m_mainState, m_replay->getFrames(), ended);
    m_replayError = m_replay->getError();
    m_replayMismatch = m_replay->mismatch(*m_replayOutcome);
}

bool Game::isReplayFrozen() const
{
    return m_replayOutcome && m_replayOutcome->endReason == RunOutcome::RECORDING_ENDED;
}

void Game::setupInput()
{
    m_inputManager = &InputManager::getInstance();
    bindControls(*m_inputManager);
}

void Game::update()
{
    ProfileScope profileScope("fyr_gd::Game::update");

    // Created by the first call, so the first frame's deltaTime is close to 0.
    static sf::Clock deltaClock;
    // The run sees at most the longest simulated frame; the FPS title counts real time on its own clock.
    float deltaTime = simulatedFrameTime(deltaClock.restart().asSeconds());
    if (m_replay && !m_replayOutcome)
    {
        if (m_replay->nextFrame(m_gameStateManager, m_replayFrameTime))
            deltaTime = m_replayFrameTime;
        else
            endReplay(false);
    }
    // A run whose recording ran out stays as the recording left it.
    if (!isReplayFrozen())
    {
        m_inputManager->update();
        m_gameStateManager.update(deltaTime);
    }
    if (m_recorder)
        m_recorder->endFrame(deltaTime, m_gameStateManager, *m_mainState);
    // The end screen that follows runs on the clock, as after a run played now.
    if (m_replay && !m_replayOutcome && m_gameStateManager.isSwitchPending())
        endReplay(true);

    m_debugDraw->update();

    if (m_fpsClock.getElapsedTime().asSeconds() >= 1.0f)
    {
        m_fps = m_frameCount;
        m_frameCount = 0;
        m_fpsClock.restart();
    }
    // The frame that closed a period counts toward the next one.
    ++m_frameCount;

    m_window.setTitle(fpsTitle());
}

std::string Game::fpsTitle() const
{
    return m_title + " | FPS: " + std::to_string(m_fps);
}

void Game::draw()
{
    ProfileScope profileScope("fyr_gd::Game::draw");

    m_window.clear(sf::Color(0, 0, 0, 255));
    // After the update, which set the states' views, and before anything is drawn through them.
    m_letterbox.apply(m_window, m_gui);
    m_gameStateManager.draw();

    // Above the state and below the GUI; the queue is emptied even when nothing is shown.
    m_debugDraw->drawQueuedShapes(m_window);
    drawNotice();

    m_gui.draw();
    m_window.display();
}

void Game::toggleFullScreen()
{
    // Recreating resets the view to the new window's default; the states' view must survive the switch.
    const sf::View view = m_window.getView();
    m_fullScreen = !m_fullScreen;
    createWindow(fpsTitle());
    m_window.setView(view);
    m_inputManager->releaseAll();
    if (m_recorder)
        m_recorder->addReleaseAll();
    m_settings.setFullScreen(m_fullScreen);
    m_settings.save();
}

void Game::createWindow(const std::string& title)
{
    if (m_fullScreen)
        m_window.create(sf::VideoMode::getDesktopMode(), title, sf::Style::Fullscreen);
    else
        m_window.create(sf::VideoMode(m_width, m_height, 32), title, sf::Style::Default);
    m_window.setFramerateLimit(m_frameLimit);
}

bool Game::isIdle() const
{
    if (m_replay && !m_replayOutcome)
        return false;
    if (m_gameStateManager.isPaused())
        return true;
    return !m_window.hasFocus() && !m_gameStateManager.isPlaying();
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
    m_fullScreen = m_fullScreenChoice.value_or(m_settings.isFullScreen());
    m_soundVolume = SoundVolume(m_settings.getVolume(), m_settings.isMuted());
    m_soundVolume.apply();
}

} // namespace fyr_gd
