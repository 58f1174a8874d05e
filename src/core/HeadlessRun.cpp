#include "core/HeadlessRun.h"

#include "core/CommandLine.h"
#include "core/FileHash.h"
#include "core/InputManager.h"
#include "core/PathText.h"
#include "gameplay/HealthComponent.h"
#include "gameplay/PointsComponent.h"
#include "screens/MainState.h"

#include <SFML/Audio/Listener.hpp>
#include <SFML/Graphics/View.hpp>
#include <nlohmann/json.hpp>

#include <cinttypes>
#include <cstdio>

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

std::string hashText(std::uint64_t hash)
{
    char text[17];
    std::snprintf(text, sizeof text, "%016" PRIx64, hash);
    return text;
}
} // namespace

std::string RunOutcome::toJson() const
{
    nlohmann::ordered_json json;
    json["points"] = points;
    json["health"] = health;
    json["frames"] = frames;
    json["end"] = endReason;
    json["position"] = {{"x", playerPosition.x}, {"y", playerPosition.y}};
    return json.dump();
}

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
    RecordingReader reader;
    const bool opened = reader.open(recording);
    return playFrames(reader, opened, pathText(recording));
}

bool HeadlessRun::play(std::istream& recording)
{
    RecordingReader reader;
    const bool opened = reader.open(recording);
    return playFrames(reader, opened, "recording");
}

std::string HeadlessRun::refusal(const RecordingHeader& header) const
{
    if (header.gameVersion != CommandLine::gameVersion())
        return "the recording was made by quagmoor " + header.gameVersion + ", this is quagmoor " +
               CommandLine::gameVersion();
    const std::filesystem::path map = m_main->mapFile();
    const std::optional<std::uint64_t> hash = fnv1a64OfFile(map);
    if (!hash)
        return "the map " + pathText(map) + " cannot be read";
    if (*hash != header.mapHash)
        return "the recording was made on another map than " + pathText(map) + " (its map's hash is " +
               hashText(header.mapHash) + ", this one's " + hashText(*hash) + ")";
    return {};
}

bool HeadlessRun::playFrames(RecordingReader& reader, bool opened, const std::string& source)
{
    m_outcome = {};
    m_note.clear();
    if (!opened)
    {
        m_error = reader.getError();
        return false;
    }
    const std::string refused = refusal(reader.getHeader());
    m_error = refused.empty() ? refused : source + ": " + refused;
    if (!m_error.empty())
        return false;

    InputManager& input = InputManager::getInstance();
    m_game.setupInput();
    // Keys held when the recording began are down in its first frame, but not pressed in it.
    input.releaseAll();
    for (const sf::Keyboard::Key key : reader.getHeader().heldKeys)
    {
        sf::Event press{};
        press.type = sf::Event::KeyPressed;
        press.key.code = key;
        input.process(press);
    }
    input.update();
    // A replay runs many times faster than the music and the pick-up sounds would.
    const float volume = sf::Listener::getGlobalVolume();
    sf::Listener::setGlobalVolume(0.f);

    m_main->setRunSeed(reader.getHeader().seed);
    m_states.setState(MAIN_STATE);
    bool ended = false;
    RecordedFrame frame;
    RecordingReader::Next next = RecordingReader::Next::End;
    while ((next = reader.next(frame)) == RecordingReader::Next::Frame)
    {
        // As the game's main loop: the frame's events, the input's new frame, the update.
        for (const sf::Event& event : frame.events)
        {
            if (event.type == recording::RELEASE_ALL_EVENT)
                input.releaseAll();
            else
                input.process(event);
        }
        input.update();
        m_states.update(frame.time);
        ++m_outcome.frames;
        // The run asks for the end screen on "Exit" (which leaves that frame untouched) or when the player's
        // health is used up.
        if (m_states.isSwitchPending())
        {
            ended = true;
            break;
        }
    }
    const bool healthUsedUp = takeOutcome();
    m_outcome.endReason = !ended ? "recording ended" : healthUsedUp ? "health" : "escape";
    if (next == RecordingReader::Next::Error)
        m_error = reader.getError();
    m_note = reader.getNote();

    // Leaving the run releases its level; it saves no score.
    m_states.setState(END_STATE);
    m_states.update(0.f);
    input.releaseAll();
    sf::Listener::setGlobalVolume(volume);
    return m_error.empty();
}

bool HeadlessRun::takeOutcome()
{
    const std::shared_ptr<GameObject> player = m_main->getPlayer();
    if (!player)
        return false;
    if (const auto points = player->getComponent<PointsComponent>())
        m_outcome.points = points->m_points;
    m_outcome.playerPosition = player->getPosition();
    const auto health = player->getComponent<HealthComponent>();
    if (!health)
        return false;
    m_outcome.health = health->m_health;
    return health->m_health <= 0;
}

} // namespace fyr_gd
