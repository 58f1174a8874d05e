#pragma once

#include "screens/GameState.h"
#include "screens/MenuList.h"

#include <SFML/Audio/Music.hpp>
#include <SFML/Graphics/Font.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Text.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <SFML/Graphics/View.hpp>

namespace fyr_gd
{

/// The title screen: a picture, the menu (Play, Levels, Options, Controls, Quit), the prompt "Press space to
/// start" (while Play is selected) and the menu music. Each entry selects Play, so "Select" (Space) starts a
/// run
/// ("MainState") at once; "up" and "down" (also the arrow keys, the d-pad and the stick) move the selection,
/// the pointer selects what it is over and a click chooses it. The assets are loaded and laid out at the
/// first complete init() only, so the music plays on the first visit only; every exit() stops it.
class MenuState : public GameState
{
public:
    /// Stores the two pointers; loads nothing and does not touch the window.
    MenuState(GameStateManager* gameStateManager, Game* game);
    ~MenuState() override;

    /// Shows the prompt. Until it has once succeeded: loads the picture, the font and the music, lays them
    /// out around the centre of the window's current view and keeps that view. A missing picture or font is
    /// reported on sf::err() and retried at the next entry.
    void init() override;
    /// Stops the music and empties the GUI.
    void exit() override;
    /// Restores the menu's view (the gameplay camera moves it) and steers the menu. Choosing Play requests
    /// "MainState"; from then on the prompt reads "Loading" until the menu is entered again, so the frame
    /// drawn before the level loads shows that it is loading.
    void update(float deltaTime) override;
    /// Draws the picture, the menu, then the prompt.
    void draw() override;

    /// The menu's entries, in order.
    enum class Choice
    {
        Play,
        Levels,
        Options,
        Controls,
        Quit
    };

private:
    friend class MenuStateTestAccess;
    /// Puts text in the prompt's place, its middle PROMPT_OFFSET below the centre of the view.
    void showText(const char* text);

    /// "Press space to start" while Play is selected, "Press space to choose" otherwise, centred.
    void showPrompt();
    /// Does what the entry stands for: a run, the level list, the options, or closing the window.
    void choose(Choice choice);

    sf::Text m_text;
    sf::Font m_font;
    sf::View m_view;
    sf::Music m_music;
    sf::Texture m_backgroundTexture;
    sf::Sprite m_backgroundSprite;
    bool m_isInit = false;
    MenuList m_menu;
    /// The view as the last frame was drawn, with the part of the window it filled: where the pointer's
    /// pixels lie in the picture.
    sf::View m_pointerView;
};

} // namespace fyr_gd
