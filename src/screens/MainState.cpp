#include "screens/MainState.h"

// The screens draw into the game's window and put their widgets into its GUI.
#include "app/Game.h"

#include "core/SoundMix.h"
#include "core/TraceProfiler.h"
#include "gameplay/AIMovementComponent.h"
#include "gameplay/HealthComponent.h"
#include "gameplay/PlayerMoveComponent.h"
#include "gameplay/PointsComponent.h"
#include "gameplay/PowerUpManager.h"
#include "input/InputManager.h"
#include "level/MapFileRead.h"
#include "level/ObjectFactory.h"
#include "level/TileMapLoader.h"
#include "objects/EventBus.h"
#include "rendering/CameraRenderComponent.h"
#include "rendering/TransformAnimationComponent.h"
#include "rendering/TransformAnimationSmoothFollow.h"
#include "screens/GameStateManager.h"
#include "screens/Hud.h"
#include "screens/ScoreFile.h"
#include "screens/ScreenAssets.h"

#include <SFML/System/Err.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <limits>
#include <random>

namespace fyr_gd
{

namespace
{
const char* const PLAYER_ID = "Player0";
const char* const ENEMY_ID_PREFIX = "Enemy";
constexpr int STEERED_ENEMIES = 10;
const char* const CAMERA_ID = "Camera";
const char* const MUSIC_FILE = "../assets/Musik/Main.ogg";
const char* const END_STATE = "EndState";
const char* const PAUSE_ACTION = "Pause";
// The pause title's and hint's size and where their middles lie relative to the view's centre.
constexpr unsigned int PAUSE_TITLE_SIZE = 60;
constexpr unsigned int PAUSE_HINT_SIZE = 24;
constexpr float PAUSE_TITLE_OFFSET = -30.f;
constexpr float PAUSE_HINT_OFFSET = 40.f;
const char* const RELOAD_ACTION = "reload";
constexpr float CAMERA_FOLLOW_SPEED = 10.f;
constexpr float POWER_UP_RELOCATION_PERIOD = 15.f;
constexpr float POINTS_TEST_PERIOD = 1.f;
// A movement point needs this far along one axis and MOVE_SHORT along the other.
constexpr float MOVE_LONG = 30.f;
constexpr float MOVE_SHORT = 20.f;
// Power-ups keep this far from the edges of the map.
constexpr int SPAWN_MARGIN = 50;

/// The far edge of the spawn area along one axis. A map may be wider in pixels than an int counts (2^24
/// tiles of 4096 pixels), so the size is taken in 64 bits and cut at the largest int.
int spawnLimit(int tiles, int tilePixels)
{
    const std::int64_t pixels = std::int64_t{tiles} * tilePixels;
    return static_cast<int>(std::min<std::int64_t>(pixels, std::numeric_limits<int>::max())) - SPAWN_MARGIN;
}
} // namespace

MainState::MainState(GameStateManager* gameStateManager, Game* game, std::filesystem::path mapFile)
    : GameState(gameStateManager, game), m_spriteManager(game->getWindow()), m_mapFile(std::move(mapFile))
{
}

MainState::~MainState() = default;

void MainState::init()
{
    ProfileScope scope("fyr_gd::MainState::init");
    m_highscores.clear();
    m_paused = false;
    m_message.clear();
    m_messageSecondsLeft = 0.f;
    m_runSeed = m_givenSeed ? *m_givenSeed : std::random_device()();
    startLevel(nullptr);

    if (m_music.openFromFile(MUSIC_FILE))
    {
        m_music.setLoop(true);
        m_music.play();
    }
    else
    {
        std::cerr << "Failed to load music file" << std::endl;
    }

    // Loaded once per run: loading a font throws away its glyph cache, which is costly every frame.
    m_hasFont = m_font.loadFromFile(SCREEN_FONT_FILE);
    if (!m_hasFont)
        sf::err() << "Could not load font\n";
}

std::filesystem::path MainState::mapFile() const
{
    return m_mapFile.empty() ? resourceFolder() / MAP_FILE_NAME : m_mapFile;
}

void MainState::startLevel(std::unique_ptr<tson::Map> map)
{
    ++m_levelStarts;
    // Nothing of an earlier run may carry over: a run given the same seed and input plays the same.
    m_yourScore = 0.f;
    m_powerUpTimer = 0.f;
    m_pointsTimer = 0.f;
    m_lastPointsPosition = {};
    m_points = 0;
    PowerUpManager::getInstance().seed(m_runSeed);
    m_gameObjectManager.init();
    m_spriteManager.init();
    m_physicsManager.init();
    const sf::Vector2f worldSize = loadLevel(std::move(map));
    createCamera(m_gameObjectManager.getGameObject(PLAYER_ID), worldSize);
    m_spriteManager.setLayerOrder({LEVEL_DRAW_LAYERS.begin(), LEVEL_DRAW_LAYERS.end()});
}

sf::Vector2f MainState::loadLevel(std::unique_ptr<tson::Map> map)
{
    ProfileScope scope("Load Tile Map");
    if (!map)
    {
        ProfileScope read("Read Map");
        map = readTileMap(mapFile());
    }
    if (!map)
        return {};
    // Paths inside a map are relative to its own folder.
    const std::filesystem::path folder = mapFile().parent_path();
    PowerUpManager& powerUps = PowerUpManager::getInstance();
    powerUps.clearTemplates();
    {
        ProfileScope tiles("Load Tile Layers");
        loadTileLayers(map, folder, m_spriteManager);
    }
    {
        ProfileScope objects("Load Objects");
        loadObjectLayers(map, folder, m_spriteManager);
    }

    const tson::Vector2i tiles = map->getSize();
    const tson::Vector2i tileSize = map->getTileSize();
    powerUps.m_spawnMin = {SPAWN_MARGIN, SPAWN_MARGIN};
    powerUps.m_spawnMax = {spawnLimit(tiles.x, tileSize.x), spawnLimit(tiles.y, tileSize.y)};
    for (int i = 0; i < powerUps.m_powerUpCount; ++i)
        powerUps.spawnPowerUp();
    return {static_cast<float>(tiles.x) * static_cast<float>(tileSize.x),
            static_cast<float>(tiles.y) * static_cast<float>(tileSize.y)};
}

void MainState::createCamera(const std::shared_ptr<GameObject>& player, sf::Vector2f worldSize)
{
    sf::RenderWindow& window = m_game->getWindow();
    std::shared_ptr<GameObject> camera = GameObject::create(CAMERA_ID);
    // The view is centred before the follow step moves the camera, so the view lags one frame.
    auto cameraRender = camera->addComponent<CameraRenderComponent>(window, window.getView());
    // Without a map the camera keeps the world it was made with.
    if (worldSize.x > 0.f && worldSize.y > 0.f)
        cameraRender->setWorldSize(worldSize);
    camera->addComponent<TransformAnimationComponent>(
        std::make_shared<fyr::TransformAnimationSmoothFollow>(player, CAMERA_FOLLOW_SPEED));
    if (!camera->init())
        sf::err() << "src/MainState.cpp Line: 91 Could not initialize camera" << std::endl;
    m_gameObjectManager.addGameObject(camera);
    m_spriteManager.setCamera(cameraRender.get());
}

void MainState::update(float deltaTime)
{
    ProfileScope scope("fyr_gd::MainState::update");
    // The music follows the mix while it plays, so a change in the options is heard at once.
    m_music.setVolume(SoundMix::getInstance().getMusicVolume());
    const InputManager& input = InputManager::getInstance();
    if (input.isKeyPressed("Exit", 0))
    {
        m_gameStateManager->setState(END_STATE);
        return;
    }
    if (input.isKeyPressed(PAUSE_ACTION, 0))
    {
        setPaused(!m_paused);
        return;
    }
    if (m_paused)
        return;
    // The new run's first frame is the next one, as after entering the state.
    if (input.isKeyPressed(RELOAD_ACTION, 0) && reloadLevel())
        return;
    m_messageSecondsLeft -= deltaTime;
    if (m_messageSecondsLeft <= 0.f)
        m_message.clear();

    m_powerUpTimer += deltaTime;
    if (m_powerUpTimer >= POWER_UP_RELOCATION_PERIOD)
    {
        m_powerUpTimer = 0.f;
        updatePowerUpPositions();
    }
    EventBus::getInstance().processEvents();
    {
        ProfileScope objects("Update Objects");
        m_gameObjectManager.update(deltaTime);
    }
    {
        ProfileScope physics("Update Physics");
        m_physicsManager.update(deltaTime);
    }
    steerEnemies();
    givePointForMovement(deltaTime);

    // The world step came first, so a fatal hit ends the run in the frame it happened.
    const std::shared_ptr<GameObject> player = m_gameObjectManager.getGameObject(PLAYER_ID);
    if (player)
    {
        const auto health = player->getComponent<HealthComponent>();
        if (health && health->m_health <= 0)
            m_gameStateManager->setState(END_STATE);
    }
    m_yourScore += deltaTime;
}

void MainState::steerEnemies()
{
    const std::shared_ptr<GameObject> player = m_gameObjectManager.getGameObject(PLAYER_ID);
    if (!player)
        return;
    for (int n = 1; n <= STEERED_ENEMIES; ++n)
    {
        const std::shared_ptr<GameObject> enemy =
            m_gameObjectManager.findGameObject(ENEMY_ID_PREFIX + std::to_string(n));
        if (!enemy)
            continue;
        if (const auto movement = enemy->getComponent<AIMovementComponent>())
            movement->m_target = player->getPosition();
    }
}

void MainState::givePointForMovement(float deltaTime)
{
    m_pointsTimer += deltaTime;
    if (m_pointsTimer < POINTS_TEST_PERIOD)
        return;
    const std::shared_ptr<GameObject> player = m_gameObjectManager.getGameObject(PLAYER_ID);
    const auto points = player ? player->getComponent<PointsComponent>() : nullptr;
    // Without a player the timer stays due, so the test is tried again next frame.
    if (!points)
        return;
    const float dx = std::abs(player->getPosition().x - m_lastPointsPosition.x);
    const float dy = std::abs(player->getPosition().y - m_lastPointsPosition.y);
    if ((dx >= MOVE_LONG && dy >= MOVE_SHORT) || (dx >= MOVE_SHORT && dy >= MOVE_LONG))
    {
        points->m_points += 1;
        m_lastPointsPosition = player->getPosition();
    }
    m_pointsTimer = 0.f;
}

void MainState::updatePowerUpPositions()
{
    PowerUpManager& powerUps = PowerUpManager::getInstance();
    for (const std::shared_ptr<GameObject>& powerUp : powerUps.m_powerUps)
        powerUps.relocate(*powerUp);
}

void MainState::addPoints(int n)
{
    const std::shared_ptr<GameObject> player = m_gameObjectManager.getGameObject(PLAYER_ID);
    if (!player)
        return;
    if (const auto points = player->getComponent<PointsComponent>())
        points->m_points += n;
}

std::shared_ptr<GameObject> MainState::getPlayer() const
{
    return m_gameObjectManager.getGameObject(PLAYER_ID);
}

int MainState::getYourScore() const
{
    return static_cast<int>(m_yourScore);
}

bool MainState::reloadLevel()
{
    ProfileScope scope("fyr_gd::MainState::reloadLevel");
    MapFileRead read = readMapFile(mapFile());
    if (!read.map)
    {
        std::cerr << read.error;
        showMessage(read.error);
        return false;
    }
    // An unfinished run saves no score: the level changed under it.
    endLevel();
    startLevel(std::move(read.map));
    m_message.clear();
    m_messageSecondsLeft = 0.f;
    return true;
}

void MainState::showMessage(const std::string& message)
{
    if (!m_hasMessageFont)
    {
        m_hasMessageFont = m_messageFont.loadFromFile(MESSAGE_FONT_FILE);
        if (!m_hasMessageFont)
            sf::err() << "Could not load font " << MESSAGE_FONT_FILE << "\n";
    }
    m_message = message;
    m_messageSecondsLeft = MESSAGE_SECONDS;
}

void MainState::draw()
{
    ProfileScope scope("fyr_gd::MainState::draw");
    m_spriteManager.draw();
    drawMessage();
    if (m_hasFont)
    {
        drawHealthBar(m_game->getWindow().getView());
        drawPoints();
        drawDashCooldownCircle();
    }
    if (m_paused)
        drawPauseOverlay();
}

void MainState::drawPauseOverlay()
{
    sf::RenderWindow& window = m_game->getWindow();
    const sf::View& view = window.getView();
    window.draw(makeShade(view));
    if (!m_hasFont)
        return;
    window.draw(makeCentredText(view, m_font, PAUSE_TITLE, PAUSE_TITLE_SIZE, PAUSE_TITLE_OFFSET));
    window.draw(makeCentredText(view, m_font, pauseHint(), PAUSE_HINT_SIZE, PAUSE_HINT_OFFSET));
}

void MainState::focusLost()
{
    if (!m_paused)
        setPaused(true);
}

void MainState::setPaused(bool paused)
{
    m_paused = paused;
    const std::shared_ptr<GameObject> player = m_gameObjectManager.getGameObject(PLAYER_ID);
    const auto health = player ? player->getComponent<HealthComponent>() : nullptr;
    for (sf::Music* sound : {&m_music, health ? &health->m_sound : nullptr})
    {
        if (sound == nullptr)
            continue;
        if (paused && sound->getStatus() == sf::SoundSource::Playing)
            sound->pause();
        else if (!paused && sound->getStatus() == sf::SoundSource::Paused)
            sound->play();
    }
}

void MainState::drawMessage()
{
    if (m_message.empty() || !m_hasMessageFont)
        return;
    sf::RenderWindow& window = m_game->getWindow();
    const MessagePanel shown = makeMessagePanel(window.getView(), m_messageFont, m_message);
    window.draw(shown.panel);
    window.draw(shown.text);
}

void MainState::drawHealthBar(const sf::View& view)
{
    const std::shared_ptr<GameObject> player = m_gameObjectManager.getGameObject(PLAYER_ID);
    const auto health = player ? player->getComponent<HealthComponent>() : nullptr;
    if (!health)
        return;
    sf::RenderWindow& window = m_game->getWindow();
    window.draw(makeHealthBar(view, health->m_health));
    window.draw(makeHealthLabel(view, m_font));
}

void MainState::drawPoints()
{
    sf::RenderWindow& window = m_game->getWindow();
    m_points = static_cast<int>(m_yourScore);
    std::string counter;
    const std::shared_ptr<GameObject> player = m_gameObjectManager.getGameObject(PLAYER_ID);
    if (const auto points = player ? player->getComponent<PointsComponent>() : nullptr)
    {
        m_points = points->m_points;
        counter = formatPoints(m_points);
    }
    window.draw(makePointsCounter(window.getView(), m_font, counter));
}

void MainState::drawDashCooldownCircle()
{
    const std::shared_ptr<GameObject> player = m_gameObjectManager.getGameObject(PLAYER_ID);
    const auto movement = player ? player->getComponent<PlayerMoveComponent>() : nullptr;
    if (!movement)
        return;
    sf::RenderWindow& window = m_game->getWindow();
    const float fill = dashRingFill(movement->getCooldownTimer(), movement->getDashCooldown());
    for (const sf::VertexArray& arc : makeDashRing(window.getView(), fill))
        window.draw(arc);
}

void MainState::exit()
{
    ProfileScope scope("fyr_gd::MainState::exit");
    const std::shared_ptr<GameObject> player = m_gameObjectManager.getGameObject(PLAYER_ID);
    if (const auto points = player ? player->getComponent<PointsComponent>() : nullptr)
        m_points = points->m_points;
    endLevel();
    m_music.stop();
    m_paused = false;
    if (m_savesScores)
    {
        savePointsToHighscoreFile(highscoreFile(m_mapFile), m_points);
        saveCurrentScoreToFile(SCORE_FILE);
    }
    else
        // The end screen shows the points all the same.
        keepUnsavedScore(m_points);
    m_yourScore = 0.f;
}

void MainState::endLevel()
{
    PowerUpManager& powerUps = PowerUpManager::getInstance();
    for (const std::shared_ptr<GameObject>& powerUp : powerUps.m_powerUps)
        powerUp->setActive(false);
    powerUps.m_powerUps.clear();
    // The world goes first and whole, so the objects let go of their bodies without taking each out of it.
    // Then the objects, so their render components and bodies still find the managers' subscriptions.
    m_physicsManager.dropWorld();
    {
        ProfileScope objects("Release Objects");
        m_gameObjectManager.shutdown();
    }
    m_spriteManager.shutdown();
    ProfileScope bodies("Release Bodies");
    m_physicsManager.shutdown();
}

void MainState::savePointsToHighscoreFile(const std::filesystem::path& path, int points)
{
    // m_highscores was emptied when the run began, so it holds the stored table after this load.
    loadHighscoresFromFile(path);
    addScoreToHighscores(points);
    keepBestScores(m_highscores);
    writeScores(path, m_highscores);
}

void MainState::loadHighscoresFromFile(const std::filesystem::path& path)
{
    readScores(path, m_highscores);
}

void MainState::addScoreToHighscores(int score)
{
    m_highscores.push_back(score);
}

void MainState::saveCurrentScoreToFile(const std::filesystem::path& path) const
{
    // The end screen reads the file; after a failed save it would show an older run's number.
    if (writeScores(path, {m_points}))
        forgetUnsavedScore();
    else
        keepUnsavedScore(m_points);
}

} // namespace fyr_gd
