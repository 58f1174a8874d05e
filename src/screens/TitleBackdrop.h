#pragma once

#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <SFML/Graphics/View.hpp>

namespace fyr_gd
{

/// The title picture under a dark veil: the background of the screens the title leads to, on which their
/// text reads well while the moor still shows through.
class TitleBackdrop
{
public:
    /// Loads the picture the first time (a missing one is reported on sf::err() and leaves the veil alone)
    /// and centres it on view.
    void load(const sf::View& view);
    /// Draws the picture and the veil over the whole of target's current view.
    void draw(sf::RenderTarget& target) const;

private:
    sf::Texture m_texture;
    sf::Sprite m_sprite;
    bool m_loaded = false;
};

} // namespace fyr_gd
