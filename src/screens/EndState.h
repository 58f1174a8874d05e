#pragma once

#include "screens/GameState.h"

#include <SFML/Audio/Music.hpp>
#include <SFML/Graphics/Font.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Text.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <SFML/Graphics/View.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace fyr_gd
{

/// The game-over screen: the run's points from "score.txt", the best results from the level's table (see
/// highscoreFile) under the level's name and the hint "Press R to Restart"; "Replay" goes back to
/// "MenuState". The numbers are read at every entry, the layout, view and music are set up at the first
/// complete entry only (music on the first visit only).
class EndState : public GameState
{
public:
    /// Stores the two pointers and the level's map file (empty for the shipped level), named after its file
    /// until setLevel names it; loads nothing and does not touch the window.
    EndState(GameStateManager* gameStateManager, Game* game, const std::filesystem::path& mapFile = {});
    ~EndState() override;

    /// Reads both score files (the run's points from memory instead when they are not in "score.txt": its
    /// save failed, or the run was a replay), then (until it has once succeeded) loads and lays out the
    /// screen around the centre of the window's current view, keeps that view and starts the music.
    void init() override;
    /// Stops the music and empties the GUI.
    void exit() override;
    /// Requests "MenuState" on "Replay"; otherwise restores the end screen's view.
    void update(float deltaTime) override;
    /// Draws the picture, the title, the hint, the score, then the heading and the table built anew.
    void draw() override;

    /// From the next entry on, shows the table of the level of mapFile (empty for the shipped level) under
    /// the level's name.
    void setLevel(const std::filesystem::path& mapFile, const std::string& name);
    /// The level's name the table is shown under.
    const std::string& getLevelName() const { return m_levelName; }

    /// Reads the first integer of path into the run's points and shows it in the score line. A file that
    /// cannot be opened writes "Error opening file: " and path to sf::err() and changes nothing.
    void loadScoreFromFile(const std::string& path);

private:
    friend class EndStateTestAccess;

    /// Takes points as the run's points and shows them in the score line.
    void showScore(int points);
    /// Lays out the picture and the texts; false (with a line on sf::err()) when an asset is missing.
    bool loadLayout();
    /// The heading "Highscore", centred under the score line.
    sf::Text makeHeading() const;
    /// The level's name, centred above heading.
    sf::Text makeLevelName(const sf::Text& heading) const;
    /// The numbered table, centred under heading.
    sf::Text makeTable(const sf::Text& heading) const;

    sf::Text m_titleText;
    sf::Text m_restartText;
    sf::Text m_scoreText;
    sf::Font m_font;
    sf::Music m_music;
    sf::View m_view;
    sf::Texture m_backgroundTexture;
    sf::Sprite m_backgroundSprite;
    int m_yourScore = 0;
    std::filesystem::path m_highscoreFile;
    std::string m_levelName;
    std::vector<int> m_highscores;
    bool m_isInit = false;
};

} // namespace fyr_gd
