#pragma once

#include "input/Bindings.h"
#include "input/InputManager.h"
#include "screens/GameState.h"
#include "screens/MenuList.h"
#include "screens/TitleBackdrop.h"

#include <SFML/Graphics/Font.hpp>
#include <SFML/Graphics/Rect.hpp>
#include <SFML/Graphics/View.hpp>
#include <SFML/Window/Keyboard.hpp>

#include <optional>
#include <string>
#include <vector>

namespace fyr_gd
{

class IOptions;

/// The Controls screen: a row for each action a player can bind (up, down, left, right, dash, pause,
/// restart, debug view) with its two keys and its pad buttons, then "Reset to defaults" and "Back". Up and
/// down choose the row, left and right the column; choosing a cell (or clicking it) waits for the next key
/// or pad button, which is bound there (Bindings swaps it with the action that had it); Escape or the pad's
/// B cancels the wait, Delete or Backspace empties the cell. A line below the table says what happened.
/// The bindings are applied and kept (IOptions) when the screen is left, so a run always plays with
/// bindings that stay fixed. "Exit" and "Back" return to the title.
class ControlsState : public GameState
{
public:
    /// The columns of an action's row.
    enum Column : std::size_t
    {
        FIRST_KEY,
        SECOND_KEY,
        PAD,
        COLUMN_COUNT
    };

    ControlsState(GameStateManager* gameStateManager, Game* game, IOptions& options);

    void init() override;
    /// Applies and keeps the bindings.
    void exit() override;
    void update(float deltaTime) override;
    void draw() override;

    /// The box of an action's cell, in the view's coordinates.
    sf::FloatRect cellBox(std::size_t action, Column column) const;
    /// The line below the table: what to do, or what the last change did.
    const std::string& getMessage() const { return m_message; }
    /// The bindings as the screen has them, applied when it is left.
    const Bindings& getBindings() const { return m_bindings; }
    /// The cell waiting for a key or pad button, if any.
    bool isWaiting() const { return m_waiting; }

private:
    /// Takes the key or pad button pressed this frame into the cell that waits, or cancels the wait.
    void takeInput();
    /// What choosing the selected line does.
    void choose();
    void back();
    /// The selected line is an action's row.
    bool isActionRow() const;
    /// The text of a cell.
    std::string cellText(std::size_t action, Column column) const;
    /// The keys and pad buttons that went down this frame; remembers what is down for the next.
    void notePresses(std::vector<sf::Keyboard::Key>& keys, std::vector<unsigned int>& buttons);

    IOptions& m_options;
    Bindings m_bindings;
    MenuList m_menu;
    Column m_column = FIRST_KEY;
    bool m_waiting = false;
    std::string m_message;
    std::vector<sf::Keyboard::Key> m_keysDown;
    InputManager::Pads m_padsBefore{};
    sf::View m_view;
    sf::View m_pointerView;
    TitleBackdrop m_backdrop;
    sf::Font m_font;
    bool m_hasFont = false;
};

} // namespace fyr_gd
