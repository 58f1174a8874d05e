/*
 * Keeps an ordered list of shared drawables and draws them onto one render target through the
 * GUI's own view, swapped in before the widgets are drawn and out after.
 */
#include "screens/Gui.h"

#include <utility>

namespace tgui
{

void Gui::setTarget(sf::RenderTarget& target)
{
    m_target = &target;
}

bool Gui::handleEvent(const sf::Event& /*event*/)
{
    return false;
}

void Gui::draw()
{
    if (m_target == nullptr || m_widgets.empty())
        return;
    // Widgets sit in the GUI's coordinates, whatever view a state has set for its own drawing.
    const sf::View stateView = m_target->getView();
    // An absolute view replaces the default view, and the relative viewport applies to either one.
    sf::View guiView = m_absoluteView ? sf::View(*m_absoluteView) : m_target->getDefaultView();
    guiView.setViewport(m_relativeViewport);
    m_target->setView(guiView);
    for (const auto& widget : m_widgets)
        m_target->draw(*widget);
    // Putting the state's view back lets the state keep drawing in its own coordinates afterwards.
    m_target->setView(stateView);
}

void Gui::setAbsoluteView(const sf::FloatRect& view)
{
    m_absoluteView = view;
}

void Gui::setRelativeViewport(const sf::FloatRect& viewport)
{
    m_relativeViewport = viewport;
}

void Gui::add(std::shared_ptr<sf::Drawable> widget)
{
    m_widgets.push_back(std::move(widget));
}

void Gui::removeAllWidgets()
{
    m_widgets.clear();
}

} // namespace tgui
