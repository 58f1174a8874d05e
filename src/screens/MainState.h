#pragma once

#include "level/TiledMap.h"
#include "objects/GameObjectManager.h"
#include "physics/PhysicsManager.h"
#include "rendering/SpriteManager.h"
#include "screens/GameState.h"

#include <SFML/Audio/Music.hpp>
#include <SFML/Graphics/Font.hpp>
#include <SFML/System/Vector2.hpp>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace fyr_gd
{

/// The screen the game is played on. Every entry builds a level from the map (player, enemies, walls,
/// power-ups), a camera following "Player0" and the music; every frame advances it; leaving tears it down
/// and saves the run's points to the level's table of best results (see highscoreFile) and "score.txt". The
/// run ends on "Exit" or when the player's health is used up, by requesting "EndState". "reload" reads the
/// map again and starts a new run on it. "Pause" (or a lost focus) pauses the run: nothing of it advances,
/// the sounds pause, the level stays on screen dimmed, and only "Pause" resumes it.
class MainState : public GameState
{
public:
    /// How long the reason a map could not be reloaded stays on the screen.
    static constexpr float MESSAGE_SECONDS = 5.f;

    /// Builds the empty managers; the window is only stored, so this may run before it is open. mapFile is
    /// the level of every run, empty for the shipped one; the paths inside a map are taken from its folder.
    MainState(GameStateManager* gameStateManager, Game* game, std::filesystem::path mapFile = {});
    ~MainState() override;

    /// Starts the managers, loads the map (inside the profile scope "Load Tile Map"), spawns the power-ups,
    /// builds the camera, sets the layer order, starts the music and loads the HUD font. A map that cannot
    /// be read leaves an empty level; the state still runs.
    void init() override;
    /// Drops the power-ups, takes the player's points, releases the level, stops the music and saves the
    /// score files. The state can be entered again afterwards.
    void exit() override;
    /// One frame of play. "Exit" requests "EndState" and leaves everything else of the frame untouched,
    /// also in a paused run; so does "reload" when the map reads (see reloadLevel). The frames that pause
    /// and resume advance nothing either, so the time the loop spent paused never reaches the run.
    void update(float deltaTime) override;
    /// The level through the camera's view, then the heads-up display and a message, if one is shown, then
    /// the pause overlay if paused.
    void draw() override;
    /// Pauses the run: the player is away. The focus coming back does not resume it; "Pause" does.
    void focusLost() override;
    bool isPaused() const override { return m_paused; }
    /// A run that is not paused moves on its own, also while the window lacks the focus (a pad's Start
    /// resumes it there).
    bool isPlaying() const override { return !m_paused; }

    /// The level of every run from the next entry on: its map file, empty for the shipped level.
    void setMapFile(std::filesystem::path mapFile) { m_mapFile = std::move(mapFile); }

    /// Reads the map file again. When it reads, the run ends without saving its score and a new run starts
    /// on the new level (points, score and power-up timer at 0); returns true. Otherwise the run goes on
    /// unchanged, the error goes to std::cerr and onto the screen for MESSAGE_SECONDS; returns false.
    bool reloadLevel();
    /// The message on the screen now (UTF-8), empty when none.
    const std::string& getMessage() const { return m_message; }

    /// The seed of the power-up places of every run that starts from now on; without one (std::nullopt, as
    /// at first) each run draws its own from std::random_device. A run reloaded with "reload" keeps its seed.
    void setRunSeed(std::optional<std::uint32_t> seed) { m_givenSeed = seed; }
    /// Levels built since the state was made: one at every entry and one at every "reload" that read.
    std::uint64_t getLevelStarts() const { return m_levelStarts; }
    /// The seed the current (or last) run places its power-ups with.
    std::uint32_t getRunSeed() const { return m_runSeed; }
    /// The map file of every run: the one given, or the shipped level in the game's assets.
    std::filesystem::path mapFile() const;
    /// Whether leaving a run saves its points into the score files; true at first. A replayed run is not
    /// the player's and saves nothing: its points are kept for the end screen instead (keepUnsavedScore).
    void setSavesScores(bool saves) { m_savesScores = saves; }
    /// The run's "Player0", or an empty pointer (with the not-found line on sf::err()) when there is none.
    std::shared_ptr<GameObject> getPlayer() const;

    /// Moves every power-up of the run to a new random place; the bodies follow after the next world step.
    void updatePowerUpPositions();
    /// Adds n to the player's points; nothing without a "Player0" that has points.
    void addPoints(int n);
    /// Whole seconds played in this run.
    int getYourScore() const;

private:
    friend class MainStateTestAccess;
    friend class ProcessStateTestAccess;

    /// Starts the managers and builds the level of map with its camera (see loadLevel), with the run's
    /// values (score, timers, points) at their start and the power-ups seeded with m_runSeed.
    void startLevel(std::unique_ptr<tson::Map> map);
    /// Releases the level: power-ups, objects, drawables, bodies, in that order.
    void endLevel();
    /// Builds the layers, objects and power-ups of map, or of the map file read now when map is empty (an
    /// unreadable file is reported on std::cerr and leaves no level). Returns the map's size in pixels,
    /// 0 x 0 without a map.
    sf::Vector2f loadLevel(std::unique_ptr<tson::Map> map);
    void createCamera(const std::shared_ptr<GameObject>& player, sf::Vector2f worldSize);
    void showMessage(const std::string& message);
    void drawMessage();
    void steerEnemies();
    void givePointForMovement(float deltaTime);
    void drawHealthBar(const sf::View& view);
    void drawPoints();
    void drawDashCooldownCircle();
    void drawPauseOverlay();
    /// Pauses or resumes the run's music and the player's sound; a sound that had ended stays silent.
    void setPaused(bool paused);
    void savePointsToHighscoreFile(const std::filesystem::path& path, int points);
    void loadHighscoresFromFile(const std::filesystem::path& path);
    void addScoreToHighscores(int score);
    void saveCurrentScoreToFile(const std::filesystem::path& path) const;

    float m_yourScore = 0.f;
    float m_powerUpTimer = 0.f;
    sf::Font m_font;
    sf::Music m_music;
    SpriteManager m_spriteManager;
    GameObjectManager m_gameObjectManager;
    PhysicsManager m_physicsManager;
    sf::Vector2f m_lastPointsPosition;
    int m_points = 0;
    std::vector<int> m_highscores;
    /// The HUD font was loaded for this run; without it no HUD is drawn.
    bool m_hasFont = false;
    bool m_paused = false;
    std::filesystem::path m_mapFile;
    std::string m_message;
    float m_messageSecondsLeft = 0.f;
    /// Loaded on the first message: a monospaced font that shows paths and every letter plainly.
    sf::Font m_messageFont;
    bool m_hasMessageFont = false;
    /// Time since the movement points were last tested.
    float m_pointsTimer = 0.f;
    std::optional<std::uint32_t> m_givenSeed;
    std::uint32_t m_runSeed = 0;
    std::uint64_t m_levelStarts = 0;
    bool m_savesScores = true;
};

} // namespace fyr_gd
