#pragma once

#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/Font.hpp>
#include <SFML/Graphics/Rect.hpp>
#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/System/Vector2.hpp>

#include <optional>
#include <string>
#include <vector>

namespace fyr_gd
{

/// A column of choices on a screen, one of them selected: the selection is drawn in the highlight colour
/// between markers, the others in white, and a choice that cannot be taken now in grey. Keys, the pads and
/// the pointer move the selection; the screen decides what choosing does.
class MenuList
{
public:
    /// The colour of the selection, also for what a screen highlights beside the list.
    static inline const sf::Color HIGHLIGHT{255, 214, 102};

    struct Item
    {
        std::string label;
        /// A greyed item can be selected (to read what the screen says about it) but not chosen.
        bool enabled = true;
    };

    /// Replaces the items and selects the first.
    void setItems(std::vector<Item> items);
    /// Changes the text of one item, keeping the selection.
    void setLabel(std::size_t index, std::string label);
    const std::vector<Item>& getItems() const { return m_items; }
    std::size_t getSelected() const { return m_selected; }
    void select(std::size_t index);
    /// One up or down, wrapping around at the ends.
    void moveUp();
    void moveDown();

    /// Shows at most lines items at a time, scrolled so the selection is among them (0: all).
    void setVisibleLines(std::size_t lines);
    /// The first item shown.
    std::size_t getFirstVisible() const { return m_first; }

    /// Places the column: its first line's middle top pixels below the view's top, each line spacing
    /// pixels below the one before, centred across the view and then moved shiftX pixels right (negative:
    /// left); characterSize is the text's.
    void layOut(const sf::View& view, float top, float spacing, unsigned int characterSize,
                float shiftX = 0.f);
    /// The item whose line holds point (in view coordinates), if any.
    std::optional<std::size_t> itemAt(sf::Vector2f point) const;
    /// Moves the selection by this frame's input: "up" and "down" (W and S, the d-pad, the stick) or the
    /// arrow keys, and the pointer moving over an item (pointerView: the view the list was last drawn with,
    /// its viewport included). Returns the item chosen this frame by "Select" (Space, the pad's A), Enter or
    /// a click on it; never a greyed one.
    std::optional<std::size_t> steer(const sf::RenderTarget& target, const sf::View& pointerView);
    /// Draws the items with font onto target.
    void draw(sf::RenderTarget& target, const sf::Font& font) const;

private:
    /// The box of item index, as laid out and scrolled.
    sf::FloatRect lineBox(std::size_t index) const;
    /// One past the last item shown.
    std::size_t endVisible() const;
    /// Scrolls as little as it takes to show the selection.
    void scrollToSelection();

    std::vector<Item> m_items;
    std::size_t m_selected = 0;
    std::size_t m_visibleLines = 0;
    std::size_t m_first = 0;
    sf::Vector2f m_centre;
    float m_top = 0.f;
    float m_spacing = 40.f;
    unsigned int m_characterSize = 30;
};

} // namespace fyr_gd
