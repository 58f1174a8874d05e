#pragma once

#include "screens/GameState.h"
#include "screens/LevelList.h"
#include "screens/MenuList.h"
#include "screens/TitleBackdrop.h"

#include <SFML/Graphics/Font.hpp>
#include <SFML/Graphics/View.hpp>
#include <SFML/System/String.hpp>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace fyr_gd
{

/// The Levels screen: the shipped level, the levels in the player's levels folder and the --map of this start
/// (listLevels), each with its name and best result; a level that cannot be played is greyed out with the
/// reason shown while it is selected, and the folder's path is shown so the player knows where to drop a
/// level. Choosing a level plays it; "Exit" (Escape, the pad's B) goes back to the title. The list is read
/// anew at each entry, so a level dropped in meanwhile is there.
class LevelsState : public GameState
{
public:
    /// Starts a run on a level.
    using Play = std::function<void(const LevelEntry& level)>;

    /// levelsFolder is the player's (empty when there is none); startMap is the --map of this start, empty
    /// without one.
    LevelsState(GameStateManager* gameStateManager, Game* game, std::filesystem::path levelsFolder,
                std::filesystem::path startMap, Play play);

    /// Reads the list, selects the level played last and lays the screen out; a missing picture or font is
    /// reported on sf::err() and leaves the screen without it.
    void init() override;
    void exit() override {}
    void update(float deltaTime) override;
    void draw() override;

    /// The levels listed at the last entry, in order.
    const std::vector<LevelEntry>& getLevels() const { return m_levels; }

private:
    friend class LevelsStateTestAccess;

    /// The lines under the list: the selected level's problem, else where its file is.
    sf::String selectedDetail() const;

    std::filesystem::path m_levelsFolder;
    std::filesystem::path m_startMap;
    Play m_play;
    std::vector<LevelEntry> m_levels;
    /// The map of the level chosen last, to select it again.
    std::filesystem::path m_lastPlayed;
    MenuList m_menu;
    sf::View m_view;
    sf::View m_pointerView;
    TitleBackdrop m_backdrop;
    sf::Font m_font;
    sf::Font m_messageFont;
    bool m_hasFont = false;
    bool m_hasMessageFont = false;
    /// A level was chosen: its run starts in the next frame.
    bool m_loading = false;
};

} // namespace fyr_gd
