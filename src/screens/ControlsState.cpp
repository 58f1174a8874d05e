/*
 * Runs the Controls screen, which edits a working copy of the bindings and hands them to the
 * options only on exit. Each update calls notePresses once, which compares the keys and pad
 * buttons now down with those of the frame before, so only new presses count. While no cell waits,
 * update moves between rows and columns, clears cells and handles clicks; choose starts a wait,
 * and later frames go to takeInput until a press is bound or the wait is cancelled. draw renders
 * the table from the same geometry as cellBox and keeps its view for the next frame's clicks.
 */
#include "screens/ControlsState.h"

// The screens draw into the game's window and put their widgets into its GUI.
#include "app/Game.h"

#include "core/TraceProfiler.h"
#include "input/Controls.h"
#include "input/KeyNames.h"
#include "input/Pointer.h"
#include "screens/GameStateManager.h"
#include "screens/Hud.h"
#include "screens/IOptions.h"
#include "screens/ScreenAssets.h"

#include <SFML/Graphics/Text.hpp>
#include <SFML/System/Err.hpp>

#include <algorithm>

namespace fyr_gd
{

namespace
{
const char* const TITLE = "Controls";
constexpr float TITLE_FROM_TOP = 45.f;
constexpr unsigned int TITLE_SIZE = 40;
/// The column of action names stands left of the middle, the cells to its right.
constexpr float COLUMN_SHIFT = -210.f;
// LIST_TOP and LIST_SPACING are also the cell rows' geometry in cellBox, so the cells line up with
// the menu's lines.
constexpr float LIST_TOP = 135.f;
constexpr float LIST_SPACING = 37.f;
constexpr unsigned int LIST_SIZE = 22;
/// The middle of each cell's column, from the view's left, and a cell's size.
constexpr float CELL_CENTRES[ControlsState::COLUMN_COUNT] = {390.f, 520.f, 665.f};
constexpr float CELL_WIDTH = 124.f;
constexpr unsigned int CELL_SIZE = 20;
const char* const COLUMN_HEADS[ControlsState::COLUMN_COUNT] = {"Key", "Also", "Pad"};
constexpr float HEADS_FROM_TOP = 100.f;
constexpr float MESSAGE_FROM_TOP = 555.f;
constexpr unsigned int MESSAGE_SIZE = 15;
const char* const HINT = "Enter: a new key or button. Delete: none";
const sf::Color CELL_COLOUR(220, 220, 220);

/// The line of the list after the actions.
enum class After : std::size_t
{
    Reset,
    Back
};

std::size_t lineOf(After line)
{
    // Reset and Back follow the actions, so with N actions Reset is line N and Back is line N + 1.
    return Bindings::actions().size() + static_cast<std::size_t>(line);
}

bool isMovement(std::size_t action)
{
    // Relies on every action index up to Bindings::RIGHT being a movement; those rows show "stick"
    // in the Pad column.
    return action <= Bindings::RIGHT;
}

/// The view's top-left corner.
sf::Vector2f topLeft(const sf::View& view)
{
    // For a view centred at (400, 300) with size (800, 600), this gives (0, 0).
    return view.getCenter() - view.getSize() * 0.5f;
}
} // namespace

ControlsState::ControlsState(GameStateManager* gameStateManager, Game* game, IOptions& options)
    : GameState(gameStateManager, game), m_options(options)
{
    // Action rows come first and in the order of Bindings::actions, so a selected line below that
    // count is also the action's index.
    std::vector<MenuList::Item> items;
    for (const Bindings::Action& action : Bindings::actions())
        items.push_back({action.label});
    items.push_back({"Reset to defaults"});
    items.push_back({"Back"});
    m_menu.setItems(std::move(items));
}

void ControlsState::init()
{
    ProfileScope scope("fyr_gd::ControlsState::init");
    // A working copy; the options change only in exit.
    m_bindings = m_options.getBindings();
    m_menu.select(0);
    m_column = FIRST_KEY;
    m_waiting = false;
    m_message = HINT;
    const InputManager& input = InputManager::getInstance();
    // A key held as the screen opens (the one that chose Controls) is not a press for it.
    m_keysDown = input.getKeysDown();
    m_padsBefore = input.getPads();
    sf::RenderWindow& window = m_game->getWindow();
    m_view = window.getView();
    // Used until the first draw, which replaces it with the view it drew with.
    m_pointerView = m_view;
    m_menu.layOut(m_view, LIST_TOP, LIST_SPACING, LIST_SIZE, COLUMN_SHIFT);
    m_backdrop.load(m_view);
    loadScreenFont(m_font, m_hasFont);
}

void ControlsState::exit()
{
    m_waiting = false;
    // Leaving the screen without any change does not touch the options.
    if (m_bindings != m_options.getBindings())
        m_options.setBindings(m_bindings);
}

bool ControlsState::isActionRow() const
{
    return m_menu.getSelected() < Bindings::actions().size();
}

sf::FloatRect ControlsState::cellBox(std::size_t action, Column column) const
{
    const sf::Vector2f corner = topLeft(m_view);
    // For action 2 the middle lies 135 + 2 × 37 = 209 below the top, so the box spans 190.5 to
    // 227.5, one row high.
    const float middle = corner.y + LIST_TOP + LIST_SPACING * static_cast<float>(action);
    return {corner.x + CELL_CENTRES[column] - CELL_WIDTH * 0.5f, middle - LIST_SPACING * 0.5f, CELL_WIDTH,
            LIST_SPACING};
}

std::string ControlsState::cellText(std::size_t action, Column column) const
{
    const Bindings::Binding& binding = m_bindings.get(action);
    if (column != PAD)
        return binding.keys[column] ? keyName(*binding.keys[column]) : "-";
    // Button names follow "stick" with comma separators; a non-movement row with no buttons shows
    // "-".
    std::string text = isMovement(action) ? "stick" : "";
    for (const unsigned int button : binding.buttons)
        text += (text.empty() ? "" : ", ") + buttonName(button);
    return text.empty() ? "-" : text;
}

void ControlsState::notePresses(std::vector<sf::Keyboard::Key>& keys, std::vector<unsigned int>& buttons)
{
    const InputManager& input = InputManager::getInstance();
    const std::vector<sf::Keyboard::Key> down = input.getKeysDown();
    for (const sf::Keyboard::Key key : down)
        if (std::find(m_keysDown.begin(), m_keysDown.end(), key) == m_keysDown.end())
            keys.push_back(key);
    m_keysDown = down;
    const InputManager::Pads& pads = input.getPads();
    // Buttons from every pad are gathered by number only, so the pad they came from is not kept.
    for (std::size_t pad = 0; pad < pads.size(); ++pad)
        for (unsigned int button = 0; button < sf::Joystick::ButtonCount; ++button)
            if (pads[pad].buttons[button] && !m_padsBefore[pad].buttons[button])
                buttons.push_back(button);
    m_padsBefore = pads;
}

void ControlsState::takeInput()
{
    std::vector<sf::Keyboard::Key> keys;
    std::vector<unsigned int> buttons;
    // Runs before the wait check, so each frame's presses are noted; the key that chose the cell
    // was already down last frame and is not bound.
    notePresses(keys, buttons);
    if (!m_waiting)
        return;
    const std::size_t action = m_menu.getSelected();
    const char* label = Bindings::actions()[action].label;
    // Escape, the pad's B or any click cancels before binding, so those can never be bound from
    // here.
    const bool cancel = std::count(keys.begin(), keys.end(), sf::Keyboard::Escape) > 0 ||
                        std::count(buttons.begin(), buttons.end(), PAD_B) > 0 ||
                        Pointer::getInstance().getClick().has_value();
    if (cancel)
    {
        m_waiting = false;
        m_message = std::string(label) + " stays as it was";
        return;
    }
    // Only the first new press is bound; a key in the Pad column or a button in a key column is
    // ignored, and the wait goes on.
    if (m_column == PAD && !buttons.empty())
    {
        const std::string said = m_bindings.bindButton(action, buttons.front());
        // An empty reply from Bindings means the bind succeeded; any other reply is shown as it
        // stands.
        m_message = said.empty() ? std::string(label) + " now has pad " + buttonName(buttons.front()) : said;
        m_waiting = false;
    }
    else if (m_column != PAD && !keys.empty())
    {
        const std::string said = m_bindings.bindKey(action, m_column, keys.front());
        m_message = said.empty() ? std::string(label) + " now has " + keyName(keys.front()) : said;
        m_waiting = false;
    }
}

void ControlsState::choose()
{
    const std::size_t line = m_menu.getSelected();
    // Back and Reset are checked before the action rows, since their lines come right after them.
    if (line == lineOf(After::Back))
    {
        back();
        return;
    }
    if (line == lineOf(After::Reset))
    {
        // Only the working copy is reset; the options get the defaults on exit.
        m_bindings = Bindings();
        m_message = "Every action has its default keys and buttons again";
        return;
    }
    // From the next frame on, update hands the input to takeInput, and draw shows the cell as
    // "[...]".
    m_waiting = true;
    m_message = std::string(m_column == PAD ? "Press a pad button for " : "Press a key for ") +
                Bindings::actions()[line].label + " (Escape cancels)";
}

void ControlsState::back()
{
    m_gameStateManager->setState("MenuState");
}

void ControlsState::update(float)
{
    ProfileScope scope("fyr_gd::ControlsState::update");
    sf::RenderWindow& window = m_game->getWindow();
    window.setView(m_view);
    if (m_waiting)
    {
        // While waiting, Exit, clicks and moving between cells are not handled.
        takeInput();
        return;
    }
    std::vector<sf::Keyboard::Key> keys;
    std::vector<unsigned int> buttons;
    notePresses(keys, buttons);
    const InputManager& input = InputManager::getInstance();
    if (input.isKeyPressed("Exit", 0))
    {
        back();
        return;
    }
    // A click on a cell chooses it, and waits at once.
    if (const std::optional<sf::Vector2i>& click = Pointer::getInstance().getClick())
    {
        const sf::Vector2f point = window.mapPixelToCoords(*click, m_pointerView);
        // A click outside every cell falls through to the menu's own steering.
        for (std::size_t action = 0; action < Bindings::actions().size(); ++action)
            for (std::size_t column = 0; column < COLUMN_COUNT; ++column)
                if (cellBox(action, static_cast<Column>(column)).contains(point))
                {
                    m_menu.select(action);
                    m_column = static_cast<Column>(column);
                    choose();
                    return;
                }
    }
    // The column moves below run before choose, so a choice made in the same frame uses the new
    // column.
    const std::optional<std::size_t> chosen = m_menu.steer(window, m_pointerView);
    if (input.isKeyPressed("left", 0) || input.isKeyPressed(MENU_LEFT_ACTION, 0))
        m_column = static_cast<Column>((m_column + COLUMN_COUNT - 1) % COLUMN_COUNT);
    if (input.isKeyPressed("right", 0) || input.isKeyPressed(MENU_RIGHT_ACTION, 0))
        m_column = static_cast<Column>((m_column + 1) % COLUMN_COUNT);
    const bool clear = std::count(keys.begin(), keys.end(), sf::Keyboard::Delete) > 0 ||
                       std::count(keys.begin(), keys.end(), sf::Keyboard::Backspace) > 0;
    // Delete and Backspace do nothing on the Reset and Back lines.
    if (clear && isActionRow())
    {
        const std::size_t action = m_menu.getSelected();
        const std::string said = m_bindings.clear(action, m_column);
        m_message =
            said.empty() ? std::string(Bindings::actions()[action].label) + " has lost that binding" : said;
    }
    if (chosen)
        choose();
}

void ControlsState::draw()
{
    ProfileScope scope("fyr_gd::ControlsState::draw");
    sf::RenderWindow& window = m_game->getWindow();
    const sf::View& view = window.getView();
    m_backdrop.draw(window);
    if (!m_hasFont)
        return;
    const float top = -view.getSize().y * 0.5f;
    window.draw(makeCentredText(view, m_font, TITLE, TITLE_SIZE, top + TITLE_FROM_TOP));
    m_menu.draw(window, m_font);
    const sf::Vector2f corner = topLeft(view);
    const auto place = [&](const std::string& string, float x, float y, unsigned int size, sf::Color colour) {
        window.draw(makeOutlinedText(m_font, string, size, colour, {x, y}, 2.f));
    };
    for (std::size_t column = 0; column < COLUMN_COUNT; ++column)
        place(COLUMN_HEADS[column], corner.x + CELL_CENTRES[column], corner.y + HEADS_FROM_TOP, CELL_SIZE,
              sf::Color::White);
    for (std::size_t action = 0; action < Bindings::actions().size(); ++action)
        for (std::size_t column = 0; column < COLUMN_COUNT; ++column)
        {
            // The selected cell is drawn in brackets in the highlight colour.
            const bool selected = action == m_menu.getSelected() && column == m_column;
            const sf::FloatRect box = cellBox(action, static_cast<Column>(column));
            const std::string text =
                selected && m_waiting ? "..." : cellText(action, static_cast<Column>(column));
            place(selected ? "[" + text + "]" : text, box.left + box.width * 0.5f,
                  box.top + box.height * 0.5f, CELL_SIZE, selected ? MenuList::HIGHLIGHT : CELL_COLOUR);
        }
    window.draw(makeCentredText(view, m_font, m_message, MESSAGE_SIZE, top + MESSAGE_FROM_TOP));
    // The next update maps clicks with this view, so they land in the boxes that were drawn.
    m_pointerView = view;
}

} // namespace fyr_gd
