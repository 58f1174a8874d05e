#include "app/HeadlessRun.h"

#include "input/InputManager.h"
#include "replay/RunReplay.h"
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
    RunReplay replay;
    return playOpened(replay, replay.open(recording, *m_main));
}

bool HeadlessRun::play(std::istream& recording)
{
    RunReplay replay;
    return playOpened(replay, replay.open(recording, *m_main));
}

bool HeadlessRun::playOpened(RunReplay& replay, bool opened)
{
    m_outcome = {};
    m_note.clear();
    m_mismatch.clear();
    if (opened)
        playFrames(replay);
    m_error = replay.getError();
    return m_error.empty();
}

void HeadlessRun::playFrames(RunReplay& replay)
{
    m_game.setupInput();
    replay.start(*m_main);
    // A replay runs many times faster than the music and the pick-up sounds would.
    const float volume = sf::Listener::getGlobalVolume();
    sf::Listener::setGlobalVolume(0.f);

    InputManager& input = InputManager::getInstance();
    m_states.setState(MAIN_STATE);
    bool ended = false;
    float frameTime = 0.f;
    while (replay.nextFrame(m_states, frameTime))
    {
        // As the game's main loop: the frame's events (given above), the input's new frame, the update.
        input.update();
        m_states.update(frameTime);
        if (m_observer)
            m_observer(*m_main);
        // The run asks for the end screen on "Exit" (which leaves that frame untouched) or when the player's
        // health is used up.
        if (m_states.isSwitchPending())
        {
            ended = true;
            replay.skipRest();
            break;
        }
    }
    m_outcome = RunOutcome::measure(*m_main, replay.getFrames(), ended);
    m_note = replay.getNote();
    m_mismatch = replay.mismatch(m_outcome);

    // Leaving the run releases its level; it saves no score.
    m_states.setState(END_STATE);
    m_states.update(0.f);
    input.releaseAll();
    sf::Listener::setGlobalVolume(volume);
}

} // namespace fyr_gd
