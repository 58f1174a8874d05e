// A tile object stretched evenly is one sprite, as the graphics card samples it; only a stretch that the
// card would sample otherwise than Tiled's painter is cut into runs of pixels (the render tests compare
// the pixels of both with Tiled's pictures).
#include "rendering/TileGeometry.h"

#include <SFML/Graphics/Texture.hpp>
#include <gtest/gtest.h>

#include <vector>

using fyr_gd::paintedTile;

TEST(PaintedTile, AnEvenStretchIsOneSpriteAndAnUnevenOneIsCut)
{
    struct Case
    {
        const char* what;
        sf::FloatRect placed;
        bool mirrorX;
        bool mirrorY;
        /// Whether it is one sprite, and then the texture rectangle it reads.
        bool isOne;
        sf::IntRect rect;
    };
    const std::vector<Case> cases = {
        {"its own size", {10, 20, 32, 32}, false, false, true, {0, 0, 32, 32}},
        {"twice its size", {10, 20, 64, 64}, false, false, true, {0, 0, 32, 32}},
        {"twice its size, mirrored", {10, 20, 64, 64}, true, true, true, {32, 32, -32, -32}},
        {"three times as wide", {0, 0, 96, 32}, false, false, true, {0, 0, 32, 32}},
        // Two texels over three pixels: the middle pixel's centre lies on the edge between them.
        {"one and a half times its size", {0, 0, 48, 48}, false, false, false, {}},
    };
    sf::Texture texture;
    ASSERT_TRUE(texture.create(32, 32));
    for (const Case& c : cases)
    {
        const std::vector<sf::Sprite> sprites =
            paintedTile(texture, {0, 0, 32, 32}, c.placed, c.mirrorX, c.mirrorY);
        if (!c.isOne)
        {
            EXPECT_GT(sprites.size(), 1u) << c.what;
            continue;
        }
        ASSERT_EQ(sprites.size(), 1u) << c.what;
        EXPECT_EQ(sprites.front().getTextureRect(), c.rect) << c.what;
        EXPECT_EQ(sprites.front().getGlobalBounds(), c.placed) << c.what;
    }
}
