#pragma once

#include <SFML/Graphics/Drawable.hpp>
#include <SFML/Graphics/Rect.hpp>
#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/Window/Event.hpp>

#include <memory>
#include <optional>
#include <vector>

/// A minimal stand-in for TGUI's Gui, as wide as the game uses it (TGUI is not packaged for Debian).
namespace tgui
{

/// Holds drawable widgets and draws them onto its target, in the order they were added.
class Gui
{
public:
    /// Binds the GUI to the target it draws onto; until then draw() does nothing.
    void setTarget(sf::RenderTarget& target);
    /// Offers an event to the widgets; returns whether one used it. These widgets take no input: false.
    bool handleEvent(const sf::Event& event);
    /// Draws every widget onto the target through the GUI's view (by default the target's default view, so
    /// widgets sit in its pixel coordinates); the target's own view is kept.
    void draw();
    /// Places the widgets in these coordinates instead of the target's default view.
    void setAbsoluteView(const sf::FloatRect& view);
    /// The part of the target the GUI's view fills, as fractions of the target (default: all of it).
    void setRelativeViewport(const sf::FloatRect& viewport);
    /// Adds a widget on top of those already added.
    void add(std::shared_ptr<sf::Drawable> widget);
    /// Removes every widget.
    void removeAllWidgets();

private:
    sf::RenderTarget* m_target = nullptr;
    std::optional<sf::FloatRect> m_absoluteView;
    sf::FloatRect m_relativeViewport{0.f, 0.f, 1.f, 1.f};
    std::vector<std::shared_ptr<sf::Drawable>> m_widgets;
};

} // namespace tgui
