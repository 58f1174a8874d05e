#include "app/HeadlessRun.h"

#include "input/Controls.h"
#include "input/InputManager.h"
#include "replay/ReplayLoop.h"
#include "screens/MainState.h"

#include <SFML/Audio/Listener.hpp>
#include <SFML/Graphics/View.hpp>

namespace fyr_gd
{

namespace
{
const char* const MAIN_STATE = "MainState";
const char* const END_STATE = "EndState";
/// The picture the game's window shows, whose view the gameplay's camera starts from.
constexpr unsigned WIDTH = 800;
constexpr unsigned HEIGHT = 600;

/// Stands in for the end screen: a replay stops where the run ends.
class ReplayEnd : public GameState
{
public:
    using GameState::GameState;
    void update(float) override {}
    void draw() override {}
};
} // namespace

HeadlessRun::HeadlessRun(std::filesystem::path mapFile)
    : m_mapFile(std::move(mapFile)), m_game(WIDTH, HEIGHT, "Quagmoor", m_mapFile)
{
    // The window is never created; it only lends the gameplay the view a new window of the game has.
    m_game.getWindow().setView(sf::View(sf::FloatRect(0.f, 0.f, WIDTH, HEIGHT)));
    m_main = std::make_shared<MainState>(&m_states, &m_game, m_mapFile);
    m_main->setSavesScores(false);
    m_states.addState(MAIN_STATE, m_main);
    m_states.addState(END_STATE, std::make_shared<ReplayEnd>(&m_states, &m_game));
}

HeadlessRun::~HeadlessRun() = default;

bool HeadlessRun::play(const std::filesystem::path& recording)
{
    ReplayLoop replay(m_states, *m_main, MAIN_STATE);
    return playOpened(replay, replay.open(recording));
}

bool HeadlessRun::play(std::istream& recording)
{
    ReplayLoop replay(m_states, *m_main, MAIN_STATE);
    return playOpened(replay, replay.open(recording));
}

bool HeadlessRun::playOpened(ReplayLoop& replay, bool opened)
{
    m_outcome = {};
    m_note.clear();
    m_mismatch.clear();
    if (opened)
        playFrames(replay);
    m_error = replay.getError();
    return m_error.empty();
}

void HeadlessRun::playFrames(ReplayLoop& replay)
{
    InputManager& input = InputManager::getInstance();
    bindControls(input);
    replay.start();
    // A replay runs many times faster than the music and the pick-up sounds would.
    const float volume = sf::Listener::getGlobalVolume();
    sf::Listener::setGlobalVolume(0.f);

    // No window to draw in and no pace to keep: the frames follow each other at once.
    while (replay.playFrame())
        if (m_observer)
            m_observer(*m_main);
    m_outcome = *replay.getOutcome();
    m_note = replay.getNote();
    m_mismatch = replay.getMismatch();

    // Leaving the run releases its level; it saves no score.
    m_states.setState(END_STATE);
    m_states.update(0.f);
    input.releaseAll();
    sf::Listener::setGlobalVolume(volume);
}

} // namespace fyr_gd
