#pragma once

#include "core/GameState.h"
#include "objects/GameObjectManager.h"
#include "physics/PhysicsManager.h"
#include "rendering/SpriteManager.h"

#include <SFML/Audio/Music.hpp>
#include <SFML/Graphics/Font.hpp>
#include <SFML/System/Vector2.hpp>

#include <memory>
#include <string>
#include <vector>

namespace fyr_gd
{

/// The screen the game is played on. Every entry builds a level from the map (player, enemies, walls,
/// power-ups), a camera following "Player0" and the music; every frame advances it; leaving tears it down
/// and saves the run's points to "highscores.txt" and "score.txt". The run ends on "Exit" or when the
/// player's health is used up, by requesting "EndState". "Pause" (or a lost focus) pauses the run: nothing
/// of it advances, the sounds pause, the level stays on screen dimmed, and only "Pause" resumes it.
class MainState : public GameState
{
public:
    /// Builds the empty managers; the window is only stored, so this may run before it is open.
    MainState(GameStateManager* gameStateManager, Game* game);
    ~MainState() override;

    /// Starts the managers, loads the map (inside the profile scope "Load Tile Map"), spawns the power-ups,
    /// builds the camera, sets the layer order, starts the music and loads the HUD font. A map that cannot
    /// be read leaves an empty level; the state still runs.
    void init() override;
    /// Drops the power-ups, takes the player's points, releases the level, stops the music and saves the
    /// score files. The state can be entered again afterwards.
    void exit() override;
    /// One frame of play. "Exit" requests "EndState" and leaves everything else of the frame untouched,
    /// also in a paused run. The frames that pause and resume advance nothing either, so the time the loop
    /// spent paused never reaches the run.
    void update(float deltaTime) override;
    /// The level through the camera's view, then the heads-up display, then the pause overlay if paused.
    void draw() override;
    /// Pauses the run: the player is away. The focus coming back does not resume it; "Pause" does.
    void focusLost() override;
    bool isPaused() const override { return m_paused; }

    /// Moves every power-up of the run to a new random place; the bodies follow after the next world step.
    void updatePowerUpPositions();
    /// Adds n to the player's points; nothing without a "Player0" that has points.
    void addPoints(int n);
    /// Whole seconds played in this run.
    int getYourScore() const;

private:
    friend class MainStateTestAccess;
    friend class ProcessStateTestAccess;

    void loadLevel();
    void createCamera(const std::shared_ptr<GameObject>& player);
    void steerEnemies();
    void givePointForMovement(float deltaTime);
    void drawHealthBar(const sf::View& view);
    void drawPoints();
    void drawDashCooldownCircle();
    void drawPauseOverlay();
    /// Pauses or resumes the run's music and the player's sound; a sound that had ended stays silent.
    void setPaused(bool paused);
    void savePointsToHighscoreFile(const std::string& path, int points);
    void loadHighscoresFromFile(const std::string& path);
    void addScoreToHighscores(int score);
    void saveCurrentScoreToFile(const std::string& path) const;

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

    /// Time since the movement points were last tested; kept over runs for the whole process.
    static float m_pointsTimer;
};

} // namespace fyr_gd
