#pragma once

#include "rendering/TileLayer.h"
#include "rendering/TileLayerRenderComponent.h"

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/View.hpp>
#include <SFML/System/Vector2.hpp>

#include <vector>

namespace quagmoor_test
{

/// A tile layer drawn twice onto black pictures of one size through one view: sprite by sprite, and
/// through its render component's batched drawing.
struct TileShots
{
    sf::Image everySprite;
    sf::Image batched;
    /// Pixels in which the two pictures differ.
    int differing = 0;
};

/// Draws tiles one by one and component as a whole onto pictures of size seen through view; fails the
/// test when no picture can be made.
TileShots drawBothWays(const std::vector<fyr_gd::TileSprite>& tiles,
                       const fyr_gd::TileLayerRenderComponent& component, sf::Vector2u size,
                       const sf::View& view);

} // namespace quagmoor_test
