/*
 * Draws the heart, gem and shrine sprites pixel by pixel onto a Canvas sized from the matching
 * PropInfo, then passes each to saveProp, which outlines, keys the background and writes the file
 * under the assets folder. The heartProp, gemProp and shrineProp functions are the single source
 * of each file name and size, so each writer and any reader of PropInfo agree on them. The heart
 * is found by testing every pixel against an implicit curve. The gem and shrine are built row by
 * row from a half-width computed for each row.
 */
#include "assetgen/Props.h"

#include "assetgen/Canvas.h"
#include "assetgen/Palette.h"

#include <cmath>

namespace fyr_gd::assetgen
{
namespace p = palette;

namespace
{
// Pick-up colours kept out of the shared palette; only the heart and gem below use them.
const sf::Color HEART{206, 40, 58};
const sf::Color HEART_DARK{128, 22, 42};
const sf::Color HEART_LIGHT{255, 138, 146};
const sf::Color GEM{52, 196, 206};
const sf::Color GEM_DARK{26, 104, 138};
const sf::Color GEM_LIGHT{176, 250, 240};

bool saveProp(Canvas& picture, const std::string& assetsDir, const PropInfo& info)
{
    // Called once all drawing is done; the boolean from save is returned so a failed write reaches
    // the caller.
    picture.outline(p::OUTLINE, sf::Color::Transparent);
    picture.keyBackground();
    return picture.save(assetsDir + "/" + info.image);
}

/// Inside the classic heart curve (x^2 + y^2 - 1)^3 - x^2 y^3 <= 0, y pointing up.
bool insideHeart(float x, float y)
{
    // The shared term is computed once and cubed by multiplying. At the origin a = -1, giving -1
    // <= 0, so it is inside; at (0, 1) and (0, -1) a = 0 and the whole value is 0, so both tips
    // count as inside.
    const float a = x * x + y * y - 1.f;
    return a * a * a - x * x * y * y * y <= 0.f;
}
} // namespace

PropInfo heartProp()
{
    return {"Sprites/heart.png", 32, 32};
}

PropInfo gemProp()
{
    return {"Sprites/gem.png", 32, 32};
}

PropInfo shrineProp()
{
    return {"Sprites/shrine.png", 64, 96};
}

bool writeHeart(const std::string& assetsDir)
{
    const PropInfo info = heartProp();
    Canvas c(static_cast<unsigned>(info.width), static_cast<unsigned>(info.height));
    for (int y = 0; y < info.height; ++y)
        for (int x = 0; x < info.width; ++x)
        {
            // Maps each pixel centre to curve units: column 16 and row 15 are the origin, 11
            // pixels make one unit, and y is flipped so up is positive. Pixel (5, 15) maps to
            // (-0.95, -0.045).
            const float hx = (static_cast<float>(x) + 0.5f - 16.f) / 11.f;
            const float hy = (15.f - static_cast<float>(y) - 0.5f) / 11.f;
            if (!insideHeart(hx, hy))
                continue;
            sf::Color colour = HEART;
            // Tests a shrunk copy of the heart whose centre sits at about (-0.07, +0.05), up and
            // to the left. Pixels inside the heart but outside that copy form a dark rim, widest
            // on the right and at the bottom, away from the highlight.
            if (!insideHeart(hx * 1.12f + 0.08f, hy * 1.12f - 0.06f))
                colour = HEART_DARK;
            c.set(x, y, colour);
        }
    // The highlight is drawn after the body, so it overwrites the red fill at the upper left.
    c.fillEllipse(11.f, 10.f, 3.f, 2.2f, HEART_LIGHT);
    c.fillRect(9, 9, 2, 2, sf::Color{255, 236, 236});
    return saveProp(c, assetsDir, info);
}

bool writeGem(const std::string& assetsDir)
{
    const PropInfo info = gemProp();
    Canvas c(static_cast<unsigned>(info.width), static_cast<unsigned>(info.height));
    // A cut gem: a flat crown over a pointed pavilion, facets lit from the top left.
    for (int y = 7; y <= 28; ++y)
    {
        // The crown widens by 1.4 per row, from 7 at row 7 to 14 at row 12. The pavilion then
        // narrows linearly to 0 at row 28. Row 7 spans x 9..22, row 27 (half 0.875) is the single
        // pixel 15, and row 28 draws nothing.
        const float half =
            y <= 12 ? 7.f + static_cast<float>(y - 7) * 1.4f : 14.f * (28.f - static_cast<float>(y)) / 16.f;
        for (int x = static_cast<int>(16.f - half); x <= static_cast<int>(15.f + half); ++x)
        {
            // u runs from about -1 at the left edge to +1 at the right. The max(half, 1) keeps the
            // divisor at least 1 in the narrow rows near the point.
            const float u = (static_cast<float>(x) - 16.f) / std::max(half, 1.f);
            sf::Color colour = GEM;
            // The crown is lit on the left, half-lit in the middle and plain on the right; the
            // pavilion is lighter on the left and dark on the right.
            if (y <= 12)
                colour = u < -0.3f ? GEM_LIGHT : (u > 0.4f ? GEM : mix(GEM, GEM_LIGHT, 0.5f));
            else
                colour = u < -0.45f ? mix(GEM, GEM_LIGHT, 0.4f) : (u > 0.2f ? GEM_DARK : GEM);
            c.set(x, y, colour);
        }
    }
    // A bright girdle along the widest row. Row 12 spans x 2..29, so the line leaves one body
    // pixel at each end.
    c.line(3.f, 12.f, 28.f, 12.f, GEM_LIGHT);
    c.set(9, 9, sf::Color{250, 255, 255});
    // Four pixels in a diamond around (27, 5), which itself stays unset, make a small sparkle
    // beside the gem.
    c.set(27, 4, GEM_LIGHT);
    c.set(26, 5, GEM_LIGHT);
    c.set(28, 5, GEM_LIGHT);
    c.set(27, 6, GEM_LIGHT);
    return saveProp(c, assetsDir, info);
}

bool writeShrine(const std::string& assetsDir)
{
    const PropInfo info = shrineProp();
    Canvas c(static_cast<unsigned>(info.width), static_cast<unsigned>(info.height));
    // Glow and shadow are drawn first so the stone, which reaches row 86, covers their upper
    // halves.
    c.fillEllipse(32.f, 86.f, 26.f, 7.f, withAlpha(p::GLOW, 45));
    c.fillEllipse(34.f, 86.f, 18.f, 5.f, p::SHADOW);
    // The standing stone: rounded top, lit from the left, mossy crown.
    for (int y = 10; y <= 86; ++y)
    {
        // For y < 22 the width follows a circle of radius 12 rows: 0 at row 10, sqrt(0.75) ≈ 0.87
        // at row 16, and 1 from row 22 down.
        const float top =
            y < 22 ? std::sqrt(std::max(0.f, 1.f - std::pow((22.f - static_cast<float>(y)) / 12.f, 2.f)))
                   : 1.f;
        // The base half-width of 12 grows by 0.06 per row, to 16.56 at row 86, so the stone widens
        // toward its foot.
        const float half = (12.f + static_cast<float>(y - 10) * 0.06f) * top;
        for (int x = static_cast<int>(32.f - half); x <= static_cast<int>(32.f + half); ++x)
        {
            const float u = (static_cast<float>(x) - 32.f) / std::max(half, 1.f);
            sf::Color colour = u < -0.55f ? p::STONE_LIGHT : (u > 0.5f ? p::STONE_DARK : p::STONE);
            // Using y / 2 makes each darkened speckle two rows tall.
            if (hash01(x, y / 2, 31) > 0.9f)
                colour = shade(colour, 0.85f);
            // Moss appears only in rows above 24, on the rounded cap, and is lighter on the lit
            // left half.
            if (y < 24 && valueNoise(static_cast<float>(x), static_cast<float>(y), 4.f, 0, 32) > 0.45f)
                colour = u < 0.f ? p::MOSS_LIGHT : p::MOSS;
            c.set(x, y, colour);
        }
    }
    // The rune: a glowing spiral cut into the stone.
    for (int i = 0; i < 140; ++i)
    {
        // i runs to 139, so t reaches 12.51 rad (just under two turns) and the radius grows from 1
        // to about 14.1 around (32, 50).
        const float t = static_cast<float>(i) * 0.09f;
        const float r = 1.f + t * 1.05f;
        c.set(static_cast<int>(32.f + std::cos(t) * r), static_cast<int>(50.f + std::sin(t) * r), p::GLOW);
    }
    // Two vertical strokes extend the rune above and below the spiral.
    c.fillRect(31, 30, 2, 10, p::GLOW);
    c.fillRect(31, 62, 2, 12, p::GLOW);
    c.set(32, 50, p::GLOW_PALE);
    // Two boulders at the foot, at x 14 and 50, each with a lighter spot up and to the left.
    for (float x : {14.f, 50.f})
    {
        c.fillEllipse(x, 84.f, 5.f, 3.5f, p::STONE);
        c.fillEllipse(x - 1.f, 83.f, 2.f, 1.5f, p::STONE_LIGHT);
    }
    return saveProp(c, assetsDir, info);
}

} // namespace fyr_gd::assetgen
