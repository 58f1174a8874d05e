/*
 * Keeps a list of labelled items with one selected and, when m_visibleLines is not zero, a
 * scrolling window of lines that starts at m_first. layOut stores the geometry that lineBox,
 * itemAt and draw all read, so it must run before they give real positions. Each frame, steer
 * takes keys, pad actions and the pointer, moves the selection and returns an index only when an
 * enabled item is chosen. draw renders the visible lines: greyed when disabled, highlighted with
 * markers when selected.
 */
#include "screens/MenuList.h"

#include "input/Controls.h"
#include "input/InputManager.h"
#include "input/Pointer.h"

#include <SFML/Graphics/Text.hpp>

#include <algorithm>
#include <tuple>

namespace fyr_gd
{

namespace
{
const sf::Color GREYED(150, 150, 150);
constexpr float OUTLINE = 2.f;
} // namespace

void MenuList::setItems(std::vector<Item> items)
{
    m_items = std::move(items);
    // A new list starts at its first item, so an index kept from a longer list cannot point past
    // the end.
    m_selected = 0;
    m_first = 0;
}

void MenuList::setLabel(std::size_t index, std::string label)
{
    if (index < m_items.size())
        m_items[index].label = std::move(label);
}

void MenuList::select(std::size_t index)
{
    // An out-of-range index keeps the old selection, but the window is still brought to it.
    if (index < m_items.size())
        m_selected = index;
    scrollToSelection();
}

void MenuList::moveUp()
{
    if (!m_items.empty())
        select((m_selected + m_items.size() - 1) % m_items.size());
}

void MenuList::moveDown()
{
    if (!m_items.empty())
        select((m_selected + 1) % m_items.size());
}

void MenuList::setVisibleLines(std::size_t lines)
{
    m_visibleLines = lines;
    scrollToSelection();
}

std::size_t MenuList::endVisible() const
{
    // Zero visible lines means no limit, so every item is shown.
    return m_visibleLines == 0 ? m_items.size() : std::min(m_items.size(), m_first + m_visibleLines);
}

void MenuList::scrollToSelection()
{
    // The window moves only as far as needed: with 5 lines, first 0 and selected 7, first becomes
    // 3, showing 3 to 7.
    if (m_visibleLines == 0)
        m_first = 0;
    else if (m_selected < m_first)
        m_first = m_selected;
    else if (m_selected >= m_first + m_visibleLines)
        m_first = m_selected + 1 - m_visibleLines;
}

void MenuList::layOut(const sf::View& view, float top, float spacing, unsigned int characterSize,
                      float shiftX)
{
    m_centre = view.getCenter() + sf::Vector2f(shiftX, 0.f);
    m_top = m_centre.y - view.getSize().y * 0.5f + top;
    m_spacing = spacing;
    m_characterSize = characterSize;
}

sf::FloatRect MenuList::lineBox(std::size_t index) const
{
    // Every line is as wide as the column may be, so the pointer need not hit the letters themselves.
    const float width = m_spacing * 12.f;
    // m_top is the middle of the first visible line: top 100, spacing 40, first 3, index 5 gives a
    // middle of 180 and a box from 160 to 200.
    const float middle = m_top + m_spacing * static_cast<float>(index - m_first);
    return {m_centre.x - width * 0.5f, middle - m_spacing * 0.5f, width, m_spacing};
}

std::optional<std::size_t> MenuList::itemAt(sf::Vector2f point) const
{
    for (std::size_t i = m_first; i < endVisible(); ++i)
        if (lineBox(i).contains(point))
            return i;
    return std::nullopt;
}

std::optional<std::size_t> MenuList::steer(const sf::RenderTarget& target, const sf::View& pointerView)
{
    const InputManager& input = InputManager::getInstance();
    if (input.isKeyPressed("up") || input.isKeyPressed(MENU_UP_ACTION))
        moveUp();
    if (input.isKeyPressed("down") || input.isKeyPressed(MENU_DOWN_ACTION))
        moveDown();
    const Pointer& pointer = Pointer::getInstance();
    const auto pointed = [&](const sf::Vector2i& pixel)
    { return itemAt(target.mapPixelToCoords(pixel, pointerView)); };
    // Only a moved pointer takes the selection, so a still pointer does not undo the keys.
    if (pointer.hasMoved() && pointer.getPosition())
        if (const std::optional<std::size_t> item = pointed(*pointer.getPosition()))
            select(*item);
    std::optional<std::size_t> chosen;
    if (input.isKeyPressed("Select") || input.isKeyPressed(MENU_CHOOSE_ACTION))
        chosen = m_selected;
    // A click on a line selects and chooses it, replacing a key choice in the same frame; a click
    // off the lines leaves that choice as it was.
    if (pointer.getClick())
        if (const std::optional<std::size_t> item = pointed(*pointer.getClick()))
        {
            select(*item);
            chosen = item;
        }
    // A disabled or out-of-range choice yields nothing, though the selection has still moved to
    // it.
    if (chosen && (*chosen >= m_items.size() || !m_items[*chosen].enabled))
        return std::nullopt;
    return chosen;
}

void MenuList::draw(sf::RenderTarget& target, const sf::Font& font) const
{
    const auto place = [&](sf::Text& text, float x, float y, float alignX)
    {
        text.setOutlineColor(sf::Color::Black);
        text.setOutlineThickness(OUTLINE);
        const sf::FloatRect bounds = text.getLocalBounds();
        // alignX 0.5 centres the text on x, 1 ends it at x, 0 starts it there; vertically it is
        // always centred.
        text.setOrigin(bounds.left + bounds.width * alignX, bounds.top + bounds.height * 0.5f);
        text.setPosition(x, y);
        target.draw(text);
    };
    for (std::size_t i = m_first; i < endVisible(); ++i)
    {
        const bool selected = i == m_selected;
        const sf::FloatRect box = lineBox(i);
        const float middle = box.top + box.height * 0.5f;
        sf::Text label(sf::String::fromUtf8(m_items[i].label.begin(), m_items[i].label.end()), font,
                       m_characterSize);
        label.setFillColor(!m_items[i].enabled ? GREYED : selected ? MenuList::HIGHLIGHT : sf::Color::White);
        place(label, m_centre.x, middle, 0.5f);
        if (!selected)
            continue;
        // The markers show the selection also on a greyed item.
        const float halfWidth = label.getLocalBounds().width * 0.5f + static_cast<float>(m_characterSize);
        for (const auto& [marker, x, align] :
             {std::tuple<const char*, float, float>{">", m_centre.x - halfWidth, 1.f},
              {"<", m_centre.x + halfWidth, 0.f}})
        {
            sf::Text text(marker, font, m_characterSize);
            text.setFillColor(MenuList::HIGHLIGHT);
            place(text, x, middle, align);
        }
    }
}

} // namespace fyr_gd
