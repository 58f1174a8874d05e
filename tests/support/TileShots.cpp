/*
 * Draws one tile layer twice onto two same-sized render textures that share the view and a black
 * clear: sprite by sprite, and through the component's batched drawTo. It then copies both
 * textures back to images and counts the pixels that differ, so a test can check that batching
 * changes nothing on screen.
 */
#include "support/TileShots.h"

#include <SFML/Graphics/RenderTexture.hpp>
#include <gtest/gtest.h>

namespace quagmoor_test
{

TileShots drawBothWays(const std::vector<fyr_gd::TileSprite>& tiles,
                       const fyr_gd::TileLayerRenderComponent& component, sf::Vector2u size,
                       const sf::View& view)
{
    sf::RenderTexture everySprite;
    sf::RenderTexture batched;
    TileShots shots;
    // If either texture cannot be created, the test is marked failed but keeps running, and the
    // caller gets empty images with zero differing pixels.
    if (!everySprite.create(size.x, size.y) || !batched.create(size.x, size.y))
    {
        ADD_FAILURE() << "no render texture of " << size.x << " x " << size.y;
        return shots;
    }
    for (sf::RenderTexture* target : {&everySprite, &batched})
    {
        target->setView(view);
        target->clear(sf::Color::Black);
    }
    for (const fyr_gd::TileSprite& tile : tiles)
        everySprite.draw(*tile.sprite);
    component.drawTo(batched);
    // Both textures are finished with display() before their contents are copied out.
    everySprite.display();
    batched.display();

    shots.everySprite = everySprite.getTexture().copyToImage();
    shots.batched = batched.getTexture().copyToImage();
    // Pixels are compared exactly on all four channels, so the count runs from 0 up to size.x *
    // size.y.
    for (unsigned y = 0; y < size.y; ++y)
        for (unsigned x = 0; x < size.x; ++x)
            shots.differing += shots.everySprite.getPixel(x, y) != shots.batched.getPixel(x, y) ? 1 : 0;
    return shots;
}

} // namespace quagmoor_test
