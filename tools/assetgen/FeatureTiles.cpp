/*
 * Paints the feature tile sheet: path and pool tiles for bits 1 to 15, wall tiles for all 16
 * values of bits, rock and reed variants, and three props spanning several tiles, each at a cell
 * fixed by the features indices. Props are drawn into their own transparent canvases and outlined
 * before being blitted, while their shadows and any mud go straight onto the sheet first, so the
 * outline never rings them. Every Random and hash seed is a fixed constant, so the sheet is
 * identical on each run. It is saved as drawn, with no background keying.
 */
#include "assetgen/Palette.h"
#include "assetgen/Tiles.h"

#include <algorithm>
#include <cmath>

namespace fyr_gd::assetgen
{
namespace p = palette;

namespace
{
/// A stone lit from the top left, its top mossy, into a figure canvas (outlined later).
void drawStone(Canvas& c, float cx, float cy, float rx, float ry, std::uint32_t seed)
{
    // The scan box reaches one pixel past the radii because the noise term can pull d below 1 just
    // outside the ellipse.
    for (int y = static_cast<int>(cy - ry) - 1; y <= static_cast<int>(cy + ry) + 1; ++y)
        for (int x = static_cast<int>(cx - rx) - 1; x <= static_cast<int>(cx + rx) + 1; ++x)
        {
            const float fx = static_cast<float>(x);
            const float fy = static_cast<float>(y);
            const float dx = (fx + 0.5f - cx) / rx;
            const float dy = (fy + 0.5f - cy) / ry;
            // Noise shifts d by up to ±0.15, so the stone's edge wobbles and is not a smooth
            // ellipse.
            const float d = dx * dx + dy * dy + (valueNoise(fx, fy, 3.f, 0, seed) - 0.5f) * 0.3f;
            if (d > 1.f)
                continue;
            // Light grows towards the top left (-dx, -dy), rises across the dome through sqrt(1 -
            // d), and carries per-pixel jitter of up to ±0.075. At the centre it is about 0.55,
            // which gives STONE_LIGHT.
            const float light = -dx * 0.45f - dy * 0.55f + std::sqrt(std::max(0.f, 1.f - d)) * 0.55f +
                                (hash01(x, y, seed + 1) - 0.5f) * 0.15f;
            sf::Color colour = light > 0.8f    ? p::STONE_PALE
                               : light > 0.45f ? p::STONE_LIGHT
                               : light > 0.05f ? p::STONE
                                               : p::STONE_DARK;
            // Moss only grows on the upper part (dy < -0.15), where a second noise field goes over
            // 0.58.
            if (dy < -0.15f && valueNoise(fx, fy, 4.f, 0, seed + 2) > 0.58f)
                colour = light > 0.5f ? p::MOSS_LIGHT : p::MOSS;
            c.set(x, y, colour);
        }
}

/// Stamps an outlined figure canvas onto the sheet.
void stamp(Canvas& sheet, Canvas& figure, int ox, int oy)
{
    // Outlining happens here, before the blit, so only the figure is ringed and the shadows
    // already on the sheet are not; this is also why figure is not const.
    figure.outline(p::OUTLINE, sf::Color::Transparent);
    sheet.blit(figure, ox, oy, sf::Color::Transparent);
}

/// A round limb of the tree from (x0, y0) to (x1, y1), tapering from w0 to w1 pixels.
void drawLimb(Canvas& c, float x0, float y0, float x1, float y1, float w0, float w1)
{
    // Two samples per pixel of length plus one make the discs overlap into a solid limb, and the
    // 0.6 minimum radius keeps thin tips at least one pixel.
    const int steps = static_cast<int>(std::hypot(x1 - x0, y1 - y0)) * 2 + 1;
    for (int i = 0; i <= steps; ++i)
    {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        const float r = (w0 + (w1 - w0) * t) * 0.5f;
        c.fillEllipse(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, std::max(r, 0.6f), std::max(r, 0.6f), p::BARK);
    }
}

struct Twig
{
    float x;
    float y;
};

void drawBranch(Canvas& c, Random& rng, float x, float y, float angle, float length, float width, int depth,
                std::vector<Twig>& tips)
{
    // At depth 0 the end point is recorded as a tip; otherwise two children split by a random 0.35
    // to 0.65 radians, at 72% and 68% of the length and 60% of the width. Random is consumed depth
    // first, so the order of calls fixes the tree's shape.
    const float ex = x + std::cos(angle) * length;
    const float ey = y + std::sin(angle) * length;
    drawLimb(c, x, y, ex, ey, width, width * 0.65f);
    if (depth == 0)
    {
        tips.push_back({ex, ey});
        return;
    }
    const float spread = 0.35f + rng.unit() * 0.3f;
    drawBranch(c, rng, ex, ey, angle - spread, length * 0.72f, width * 0.6f, depth - 1, tips);
    drawBranch(c, rng, ex, ey, angle + spread, length * 0.68f, width * 0.6f, depth - 1, tips);
}

/// Lit from the left: bark pixels with open space on their left get lighter, on their right darker.
void shadeBark(Canvas& c)
{
    // Works from a snapshot and looks up to two pixels each way; open space on the left wins when
    // both sides are open. hash01 with y / 3 makes the scattered dark streaks three rows tall.
    const Canvas before = c;
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x)
        {
            if (before.get(x, y).a == 0)
                continue;
            sf::Color colour = p::BARK;
            if (before.get(x - 1, y).a == 0 || before.get(x - 2, y).a == 0)
                colour = p::BARK_LIGHT;
            else if (before.get(x + 1, y).a == 0 || before.get(x + 2, y).a == 0)
                colour = p::BARK_DARK;
            else if (hash01(x, y / 3, 77) > 0.8f)
                colour = p::BARK_DARK;
            c.set(x, y, colour);
        }
}

/// Courses of stone blocks over a rectangle, lighter on top and at the lit left edge.
void drawMasonry(Canvas& c, int x0, int y0, int w, int h, std::uint32_t seed)
{
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x)
        {
            // Courses are 7 px tall and blocks 10 px wide, with every other course shifted 5 px so
            // the joints stagger. Each course's last line and each block's last column are dark
            // mortar, and its first line is pale. For example, offset 4 in course 1 shifts to 9,
            // which is mortar.
            const int row = (y - y0) / 7;
            const int shifted = x - x0 + (row % 2) * 5;
            sf::Color colour = mix(p::STONE, p::STONE_LIGHT, hash01(shifted / 10, row, seed) * 0.8f);
            if ((y - y0) % 7 == 6 || shifted % 10 == 9)
                colour = p::STONE_DARK;
            else if ((y - y0) % 7 == 0)
                colour = p::STONE_PALE;
            // The lit left two columns and the shaded right three override the block colours,
            // mortar included.
            if (x < x0 + 2)
                colour = p::STONE_PALE;
            else if (x >= x0 + w - 3)
                colour = shade(colour, 0.7f);
            c.set(x, y, colour);
        }
}

void drawIvy(Canvas& c, Random& rng, int x, int y, int length)
{
    for (int i = 0; i < length; ++i)
    {
        // The vine steps 1 px sideways every three pixels, and each pixel has a 40% chance of a
        // leaf to one side.
        const int wobble = (i / 3) % 2;
        c.set(x + wobble, y + i, i % 4 == 0 ? p::MOSS_LIGHT : p::MOSS_DARK);
        if (rng.unit() > 0.6f)
            c.set(x + wobble + (rng.unit() > 0.5f ? 1 : -1), y + i, p::MOSS);
    }
}

void tileOrigin(int index, int& x, int& y)
{
    // The index counts left to right and then down a sheet of features::COLUMNS cells.
    x = (index % features::COLUMNS) * TILE;
    y = (index / features::COLUMNS) * TILE;
}
} // namespace

void paintRock(Canvas& sheet, int ox, int oy, int variant)
{
    struct Stone
    {
        float cx, cy, rx, ry;
    };
    // variant selects one of three stone groups, so it must be 0..2.
    const std::vector<std::vector<Stone>> shapes = {
        {{16.f, 17.f, 11.f, 9.f}},
        {{14.f, 18.f, 11.f, 7.f}, {25.f, 24.f, 4.f, 3.f}},
        {{10.f, 16.f, 7.f, 6.f}, {21.f, 21.f, 8.f, 6.f}},
    };
    Canvas figure(TILE, TILE);
    // Each stone takes the next seed, so variant 1 draws its stones with 710 and 711.
    std::uint32_t seed = 700 + static_cast<std::uint32_t>(variant) * 10;
    for (const Stone& s : shapes[static_cast<std::size_t>(variant)])
    {
        // The shadow sits 2 px right of the stone and 0.6 of its height below its centre, at half
        // its height, straight on the sheet.
        sheet.fillEllipse(ox + s.cx + 2.f, oy + s.cy + s.ry * 0.6f, s.rx, s.ry * 0.5f, p::SHADOW);
        drawStone(figure, s.cx, s.cy, s.rx, s.ry, seed++);
    }
    stamp(sheet, figure, ox, oy);
}

void paintReeds(Canvas& sheet, int ox, int oy, int variant)
{
    Random rng(900 + static_cast<std::uint64_t>(variant));
    sheet.fillEllipse(ox + 16.f, oy + 27.f, 12.f, 3.5f, withAlpha(p::MUD, 200));
    // Variants 0, 1 and 2 get 8, 11 and 14 stalks.
    const int stalks = 8 + variant * 3;
    for (int i = 0; i < stalks; ++i)
    {
        const float bx = static_cast<float>(ox + rng.range(6, 26));
        const float by = static_cast<float>(oy + rng.range(25, 29));
        const float height = static_cast<float>(rng.range(10, 22));
        const float lean = static_cast<float>(rng.range(-3, 3));
        // Each stalk has a dark lower half and a lighter upper half, and the top leans the full
        // lean.
        sheet.line(bx, by, bx + lean * 0.5f, by - height * 0.5f, p::REED_DARK);
        sheet.line(bx + lean * 0.5f, by - height * 0.5f, bx + lean, by - height, p::REED);
        // There is a 40% chance of a 2 x 5 cattail head at the tip, with its top pixel lightened.
        if (rng.unit() > 0.6f)
        {
            const int hx = static_cast<int>(bx + lean);
            const int hy = static_cast<int>(by - height);
            sheet.fillRect(hx, hy, 2, 5, p::CATTAIL);
            sheet.set(hx, hy, shade(p::CATTAIL, 1.3f));
        }
    }
}

void paintDeadTree(Canvas& sheet, int ox, int oy)
{
    const int w = features::TREE_W * TILE;
    const int h = features::TREE_H * TILE;
    sheet.fillEllipse(ox + 50.f, oy + 118.f, 22.f, 5.f, p::SHADOW);
    Canvas figure(static_cast<unsigned>(w), static_cast<unsigned>(h));
    Random rng(1234);
    // The trunk is two tapering sections plus two roots spreading at the base.
    drawLimb(figure, 48.f, 119.f, 46.f, 92.f, 13.f, 10.f);
    drawLimb(figure, 46.f, 92.f, 50.f, 62.f, 10.f, 7.f);
    drawLimb(figure, 44.f, 116.f, 33.f, 122.f, 6.f, 2.f);
    drawLimb(figure, 52.f, 116.f, 64.f, 121.f, 6.f, 2.f);
    std::vector<Twig> tips;
    // Depths 2, 2, 1 and 2 give 4 + 4 + 2 + 4 = 14 tips, all from one shared rng.
    drawBranch(figure, rng, 50.f, 64.f, -2.25f, 22.f, 6.f, 2, tips);
    drawBranch(figure, rng, 50.f, 64.f, -0.95f, 21.f, 6.f, 2, tips);
    drawBranch(figure, rng, 48.f, 80.f, -2.75f, 16.f, 4.f, 1, tips);
    drawBranch(figure, rng, 50.f, 58.f, -1.6f, 16.f, 4.f, 2, tips);
    // Shading comes before outlining, because shadeBark recolours every non-transparent pixel and
    // would turn outline pixels into bark.
    shadeBark(figure);
    figure.outline(p::OUTLINE, sf::Color::Transparent);
    // Hanging moss drips from some of the twigs.
    for (std::size_t i = 0; i < tips.size(); i += 2)
    {
        // Every second tip drips moss starting 3 px below it, 3 to 8 px long and zigzagging; it is
        // added after the outline, so the moss gets none.
        const int x = static_cast<int>(tips[i].x);
        const int y = static_cast<int>(tips[i].y) + 3;
        const int length = rng.range(3, 8);
        for (int k = 0; k < length; ++k)
            figure.set(x + (k / 3) % 2, y + k, k % 3 == 0 ? p::MOSS_PALE : p::MOSS_LIGHT);
    }
    // A plain blit, not stamp, because the figure is already outlined and outlining again would
    // ring the moss.
    sheet.blit(figure, ox, oy, sf::Color::Transparent);
}

void paintArch(Canvas& sheet, int ox, int oy)
{
    // Shadows go under the two pillars; the figure is ARCH_W tiles square.
    const int size = features::ARCH_W * TILE;
    sheet.fillEllipse(ox + 17.f, oy + 91.f, 13.f, 4.f, p::SHADOW);
    sheet.fillEllipse(ox + 81.f, oy + 91.f, 13.f, 4.f, p::SHADOW);
    Canvas figure(static_cast<unsigned>(size), static_cast<unsigned>(size));
    drawMasonry(figure, 6, 22, 21, 68, 811);
    drawMasonry(figure, 70, 22, 21, 68, 812);
    drawMasonry(figure, 2, 8, 92, 16, 813);
    // A crumbled top edge and a gap in the lintel.
    for (int x = 2; x < 94; ++x)
    {
        // Each group of three columns loses 0 to 3 px from the top of the lintel.
        const int bite = static_cast<int>(hash01(x / 3, 0, 814) * 4.f);
        for (int y = 8; y < 8 + bite; ++y)
            figure.set(x, y, sf::Color::Transparent);
    }
    // A triangular gap opens in the lintel: row 8 clears x 58..65, narrowing by one each row down
    // to 58..59 at row 14.
    for (int y = 8; y < 15; ++y)
        for (int x = 58; x < 66 - (y - 8); ++x)
            figure.set(x, y, sf::Color::Transparent);
    // The keystone block is drawn after the crumbling so it stays whole, rising 2 px above the
    // lintel.
    drawMasonry(figure, 42, 6, 12, 20, 815);
    // Ivy is drawn over the finished masonry, and all three vines share one rng.
    Random rng(816);
    drawIvy(figure, rng, 9, 18, 30);
    drawIvy(figure, rng, 30, 22, 10);
    drawIvy(figure, rng, 84, 20, 44);
    stamp(sheet, figure, ox, oy);
}

void paintBoulder(Canvas& sheet, int ox, int oy)
{
    sheet.fillEllipse(ox + 35.f, oy + 52.f, 27.f, 9.f, p::SHADOW);
    Canvas figure(static_cast<unsigned>(features::BOULDER_W * TILE),
                  static_cast<unsigned>(features::BOULDER_H * TILE));
    drawStone(figure, 31.f, 34.f, 26.f, 21.f, 850);
    drawStone(figure, 52.f, 50.f, 9.f, 7.f, 851);
    stamp(sheet, figure, ox, oy);
}

TileSetInfo featureTileSet()
{
    return {"moor_features", "Tiles/moor_features.png", features::COLUMNS, features::ROWS};
}

bool writeFeatureTiles(const std::string& assetsDir)
{
    const TileSetInfo info = featureTileSet();
    Canvas sheet(static_cast<unsigned>(info.columns * TILE), static_cast<unsigned>(info.rows * TILE));
    int x = 0;
    int y = 0;
    // Paths and pools get no tile for bits 0, while walls get all sixteen.
    for (int bits = 1; bits < 16; ++bits)
    {
        tileOrigin(features::PATH_BASE + bits, x, y);
        paintPathTile(sheet, x, y, bits);
        tileOrigin(features::POOL_BASE + bits, x, y);
        paintPoolTile(sheet, x, y, bits);
    }
    for (int bits = 0; bits < 16; ++bits)
    {
        tileOrigin(features::WALL_BASE + bits, x, y);
        paintWallTile(sheet, x, y, bits);
    }
    for (int v = 0; v < features::ROCK_COUNT; ++v)
    {
        tileOrigin(features::ROCK_BASE + v, x, y);
        paintRock(sheet, x, y, v);
    }
    for (int v = 0; v < features::REED_COUNT; ++v)
    {
        tileOrigin(features::REED_BASE + v, x, y);
        paintReeds(sheet, x, y, v);
    }
    tileOrigin(features::TREE, x, y);
    paintDeadTree(sheet, x, y);
    tileOrigin(features::ARCH, x, y);
    paintArch(sheet, x, y);
    tileOrigin(features::BOULDER, x, y);
    paintBoulder(sheet, x, y);
    // Written without keyBackground, so unpainted pixels stay fully transparent in the file.
    return sheet.save(assetsDir + "/" + info.image);
}

} // namespace fyr_gd::assetgen
