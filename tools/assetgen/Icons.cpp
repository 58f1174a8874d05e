#include "assetgen/Icons.h"

#include "assetgen/Canvas.h"
#include "assetgen/Palette.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace fyr_gd::assetgen
{
namespace p = palette;

namespace
{
/// The icon is designed on a grid of 32 x 32 units; one unit is size / 32 pixels.
constexpr float GRID = 32.f;
constexpr float CORNER = 6.f;
constexpr float HORIZON = 19.f;
constexpr float STONE_X = 16.f;
constexpr float STONE_TOP = 5.f;
constexpr float STONE_BOTTOM = 27.f;
constexpr float STONE_HALF = 5.5f;

const sf::Color SKY_TOP{46, 36, 74};
const sf::Color SKY_MID{150, 78, 96};
const sf::Color SKY_LOW{232, 170, 112};
const sf::Color MOOR_FAR{44, 42, 58};
const sf::Color MOOR_NEAR{30, 38, 36};

bool insideRoundedSquare(float x, float y)
{
    const float lo = 0.5f + CORNER;
    const float hi = GRID - 0.5f - CORNER;
    const float dx = std::max({lo - x, x - hi, 0.f});
    const float dy = std::max({lo - y, y - hi, 0.f});
    return x >= 0.5f && x <= GRID - 0.5f && y >= 0.5f && y <= GRID - 0.5f &&
           dx * dx + dy * dy <= CORNER * CORNER;
}

/// Half the stone's width at height y (units), 0 outside it: straight sides under a round top.
float stoneHalfWidth(float y)
{
    if (y < STONE_TOP || y > STONE_BOTTOM)
        return 0.f;
    const float capEnd = STONE_TOP + STONE_HALF;
    if (y >= capEnd)
        return STONE_HALF + (y - capEnd) * 0.05f;
    const float d = (capEnd - y) / STONE_HALF;
    return STONE_HALF * std::sqrt(std::max(0.f, 1.f - d * d));
}

sf::Color background(float x, float y)
{
    if (y < HORIZON)
    {
        const float t = y / HORIZON;
        return t < 0.55f ? mix(SKY_TOP, SKY_MID, t / 0.55f) : mix(SKY_MID, SKY_LOW, (t - 0.55f) / 0.45f);
    }
    // Two ridges of moor: a far purple one and the dark near ground.
    const float farRidge = HORIZON + 1.5f * std::sin(x * 0.35f);
    return y < farRidge + 2.f ? MOOR_FAR : mix(MOOR_NEAR, p::MOSS_DEEP, (y - HORIZON) / (GRID - HORIZON));
}

sf::Color stone(float x, float y)
{
    const float u = (x - STONE_X) / std::max(stoneHalfWidth(y), 0.5f);
    if (y < STONE_TOP + 3.f && u < 0.3f)
        return p::MOSS_LIGHT;
    return u < -0.45f ? p::STONE_LIGHT : (u > 0.45f ? p::STONE_DARK : p::STONE);
}

/// The rune: a spiral cut into the stone between two strokes; below 48 pixels a spiral would blur into
/// a blob, so small icons show the strokes and a glowing eye only.
void drawRune(Canvas& c, float unit)
{
    const int stroke = std::max(1, static_cast<int>(unit));
    const int left = static_cast<int>(std::lround(STONE_X * unit)) - (stroke + 1) / 2;
    if (unit < 1.5f)
    {
        c.fillRect(left, static_cast<int>(9.f * unit), stroke, static_cast<int>(16.f * unit), p::GLOW);
        c.fillEllipse(STONE_X * unit, 17.f * unit, 2.2f * unit, 2.2f * unit, withAlpha(p::GLOW, 150));
        c.fillRect(left, static_cast<int>(17.f * unit) - stroke / 2, stroke, stroke, p::GLOW_PALE);
        return;
    }
    const float dot = 0.7f * unit;
    for (int i = 0; i < 200; ++i)
    {
        const float t = static_cast<float>(i) * 0.06f;
        const float r = 0.4f + t * 0.32f;
        c.fillEllipse((STONE_X + std::cos(t) * r) * unit, (17.f + std::sin(t) * r) * unit, dot, dot, p::GLOW);
    }
    c.fillRect(left, static_cast<int>(8.f * unit), stroke, static_cast<int>(3.f * unit), p::GLOW);
    c.fillRect(left, static_cast<int>(23.f * unit), stroke, static_cast<int>(3.f * unit), p::GLOW);
    c.fillEllipse(STONE_X * unit, 17.f * unit, dot, dot, p::GLOW_PALE);
}

void drawIcon(Canvas& c)
{
    const float unit = static_cast<float>(c.width()) / GRID;
    auto paint = [&](bool stonePass)
    {
        for (int py = 0; py < c.height(); ++py)
            for (int px = 0; px < c.width(); ++px)
            {
                const float x = (static_cast<float>(px) + 0.5f) / unit;
                const float y = (static_cast<float>(py) + 0.5f) / unit;
                const bool inStone = std::abs(x - STONE_X) <= stoneHalfWidth(y);
                if (!insideRoundedSquare(x, y) || (stonePass && !inStone))
                    continue;
                c.set(px, py, stonePass ? stone(x, y) : background(x, y));
            }
    };
    paint(false);
    // The glow the rune casts on the ground around the stone's foot, behind the stone.
    c.fillEllipse(STONE_X * unit, (STONE_BOTTOM + 0.5f) * unit, 11.f * unit, 2.5f * unit,
                  withAlpha(p::GLOW, 90));
    paint(true);
    drawRune(c, unit);

    // A dark edge around the tile, one pixel or one unit wide, so the icon reads on light and dark panels.
    const Canvas filled = c;
    const int edge = std::max(1, static_cast<int>(unit));
    for (int py = 0; py < c.height(); ++py)
        for (int px = 0; px < c.width(); ++px)
        {
            if (filled.get(px, py).a == 0)
                continue;
            bool nearEdge = false;
            for (int d = 1; d <= edge && !nearEdge; ++d)
                nearEdge = filled.get(px + d, py).a == 0 || filled.get(px - d, py).a == 0 ||
                           filled.get(px, py + d).a == 0 || filled.get(px, py - d).a == 0;
            if (nearEdge)
                c.set(px, py, p::OUTLINE);
        }
}
} // namespace

const std::vector<int>& iconSizes()
{
    static const std::vector<int> sizes = {16, 22, 24, 32, 48, 64, 128, 256};
    return sizes;
}

bool writeIcons(const std::string& iconsDir)
{
    bool ok = true;
    for (int size : iconSizes())
    {
        const std::string folder = iconsDir + "/" + std::to_string(size) + "x" + std::to_string(size);
        std::filesystem::create_directories(folder);
        Canvas c(static_cast<unsigned>(size), static_cast<unsigned>(size));
        drawIcon(c);
        ok = c.save(folder + "/quagmoor.png") && ok;
    }
    return ok;
}

} // namespace fyr_gd::assetgen
