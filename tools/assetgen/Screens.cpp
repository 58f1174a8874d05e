/*
 * Paints the title and end screens at a quarter of their final size (200 x 150 and 118 x 100),
 * then saveScreen scales them up by PIXEL. Each writer layers its scene back to front: sky
 * gradient, distant ridges and silhouettes, mist, nearer ridges, then the foreground. Later calls
 * overwrite earlier pixels, so the order of calls is the depth order. The ordered-dither
 * thresholds from bayer are shared by the sky gradient, the mist and the dark bands, so colour
 * changes become fixed pixel patterns rather than smooth blends.
 */
#include "assetgen/Screens.h"

#include "assetgen/Canvas.h"
#include "assetgen/Palette.h"

#include <array>
#include <cmath>
#include <map>

namespace fyr_gd::assetgen
{
namespace p = palette;

namespace
{
/// Screens are painted small and scaled up, so they share the chunky pixels of the level.
constexpr unsigned PIXEL = 4;

/// 4 x 4 ordered dithering, so gradients turn into pixel-art bands.
float bayer(int x, int y)
{
    static const int matrix[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    // Masking with 3 wraps any coordinate onto the table. The +0.5 keeps every threshold strictly
    // between 0 and 1, from 1/32 to 31/32.
    return (static_cast<float>(matrix[y & 3][x & 3]) + 0.5f) / 16.f;
}

/// A vertical gradient through `stops` (top to bottom), dithered between neighbouring stops.
void skyGradient(Canvas& c, int y0, int y1, const std::vector<sf::Color>& stops)
{
    for (int y = y0; y < y1; ++y)
    {
        // t measures position in units of stops. For the title sky (96 rows, 6 stops), row 48
        // gives t = 2.5, so band is 2 and frac is 0.5. Pixels whose threshold is below 0.5 take
        // stop 3 and the rest take stop 2. stops must hold at least one colour, and y never
        // reaches y1, so t stays below stops.size() - 1.
        const float t =
            static_cast<float>(y - y0) / static_cast<float>(y1 - y0) * static_cast<float>(stops.size() - 1);
        const auto band = static_cast<std::size_t>(t);
        const float frac = t - static_cast<float>(band);
        for (int x = 0; x < c.width(); ++x)
            c.set(x, y, stops[std::min(band + (frac > bayer(x, y) ? 1 : 0), stops.size() - 1)]);
    }
}

/// Fills everything below a noisy ridge line with `colour`.
void ridge(Canvas& c, float baseY, float amplitude, float cell, std::uint32_t seed, sf::Color colour)
{
    for (int x = 0; x < c.width(); ++x)
    {
        // Two octaves: 70% from the broad cell and 30% from a cell a quarter as wide, for small
        // bumps. With base 92 and amplitude 16, n = 0.5 puts the ridge top at row 84.
        const float n = valueNoise(static_cast<float>(x), 0.f, cell, 0, seed) * 0.7f +
                        valueNoise(static_cast<float>(x), 0.f, cell / 4.f, 0, seed + 1) * 0.3f;
        // Fills down to the bottom of the canvas, so each ridge drawn later and lower covers the
        // lower part of earlier ones.
        for (int y = static_cast<int>(baseY - n * amplitude); y < c.height(); ++y)
            c.set(x, y, colour);
    }
}

void deadTreeSilhouette(Canvas& c, int x, int y, int height, sf::Color colour)
{
    // The trunk, with a second column over its lower half to thicken it; four short strokes at the
    // top form the bare branches.
    c.line(static_cast<float>(x), static_cast<float>(y), static_cast<float>(x),
           static_cast<float>(y - height), colour);
    c.line(static_cast<float>(x + 1), static_cast<float>(y), static_cast<float>(x + 1),
           static_cast<float>(y - height / 2), colour);
    const float top = static_cast<float>(y - height);
    c.line(static_cast<float>(x), top + 3.f, static_cast<float>(x - 4), top - 1.f, colour);
    c.line(static_cast<float>(x), top + 5.f, static_cast<float>(x + 5), top + 1.f, colour);
    c.line(static_cast<float>(x - 2), top + 1.f, static_cast<float>(x - 3), top - 3.f, colour);
    c.line(static_cast<float>(x + 3), top + 3.f, static_cast<float>(x + 4), top - 2.f, colour);
}

void archSilhouette(Canvas& c, int x, int y, sf::Color colour)
{
    // The left post is 12 rows tall and the right one 10. The lintel spans x - 1 to x + 7, resting
    // on the left post and stopping short of the right post at x + 9.
    c.fillRect(x, y - 12, 3, 12, colour);
    c.fillRect(x + 9, y - 10, 3, 10, colour);
    c.fillRect(x - 1, y - 14, 9, 3, colour);
}

/// A knight standing on the ridge, with a spear and pennant.
void knightSilhouette(Canvas& c, int x, int y, sf::Color colour, sf::Color pennant)
{
    // Two legs, a body block, a head, one pennant-coloured pixel above the head, a spear at x + 3
    // and a small flag at its tip.
    c.fillRect(x - 1, y - 4, 1, 4, colour);
    c.fillRect(x + 1, y - 4, 1, 4, colour);
    c.fillRect(x - 2, y - 9, 5, 5, colour);
    c.fillRect(x - 1, y - 12, 3, 3, colour);
    c.set(x, y - 13, pennant);
    c.line(static_cast<float>(x + 3), static_cast<float>(y - 2), static_cast<float>(x + 3),
           static_cast<float>(y - 14), colour);
    c.fillRect(x + 4, y - 14, 3, 2, pennant);
}

/// Glyphs of a 5 x 7 pixel font, only the letters the title needs.
const std::map<char, std::array<const char*, 7>>& glyphs()
{
    // Built once on first call. pixelTitle looks letters up with at(), which throws
    // std::out_of_range for any character not listed, so a title word may use only these letters.
    static const std::map<char, std::array<const char*, 7>> font = {
        {'Q', {".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"}},
        {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
        {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
        {'G', {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".###."}},
        {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
        {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
        {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    };
    return font;
}

/// Draws a word in the pixel font, each font pixel `scale` canvas pixels, shaded from `top` to `bottom`
/// and outlined, centred on `cx`.
void pixelTitle(Canvas& c, const std::string& word, int cx, int y, int scale, sf::Color top, sf::Color bottom)
{
    // Each letter takes 5 font pixels plus a 1-pixel gap; width drops the gap after the last
    // letter. QUAGMOOR at scale 3 gives an advance of 18 and a width of 8 * 18 - 3 = 141, on a 145
    // x 25 scratch canvas.
    const int advance = 6 * scale;
    const int width = static_cast<int>(word.size()) * advance - scale;
    Canvas text(static_cast<unsigned>(width + 4), static_cast<unsigned>(7 * scale + 4));
    for (std::size_t i = 0; i < word.size(); ++i)
    {
        // Each glyph row is shaded by gy / 6, so row 0 takes `top` and row 6 takes `bottom`.
        const auto& rows = glyphs().at(word[i]);
        for (int gy = 0; gy < 7; ++gy)
            for (int gx = 0; gx < 5; ++gx)
                if (rows[static_cast<std::size_t>(gy)][gx] == '#')
                    text.fillRect(2 + static_cast<int>(i) * advance + gx * scale, 2 + gy * scale, scale,
                                  scale, mix(top, bottom, static_cast<float>(gy) / 6.f));
    }
    // The letters are drawn on a separate canvas with a 2-pixel margin, so the outline has room on
    // every side before it is copied onto the screen.
    text.outline(p::OUTLINE, sf::Color::Transparent);
    // A drop shadow one pixel down and right, then the letters.
    for (int ty = 0; ty < text.height(); ++ty)
        for (int tx = 0; tx < text.width(); ++tx)
            if (text.get(tx, ty).a != 0)
                c.set(cx - width / 2 - 2 + tx + 1, y + ty + 1, p::OUTLINE);
    c.blit(text, cx - width / 2 - 2, y, sf::Color::Transparent);
}

void moon(Canvas& c, float x, float y, float r)
{
    // Two faint halos (alpha 28 and 40) come first, then the opaque disc, then two darker craters.
    c.fillEllipse(x, y, r * 2.2f, r * 2.2f, sf::Color{240, 220, 200, 28});
    c.fillEllipse(x, y, r * 1.5f, r * 1.5f, sf::Color{240, 220, 200, 40});
    c.fillEllipse(x, y, r, r, sf::Color{244, 232, 206});
    c.fillEllipse(x + r * 0.3f, y - r * 0.2f, r * 0.3f, r * 0.25f, sf::Color{220, 206, 184});
    c.fillEllipse(x - r * 0.35f, y + r * 0.35f, r * 0.2f, r * 0.2f, sf::Color{220, 206, 184});
}

void mist(Canvas& c, int y0, int y1, sf::Color colour, std::uint32_t seed)
{
    // Scaling y by 3 packs the noise vertically, so patches come out as flat horizontal wisps. The
    // threshold of 0.55 is raised by up to about 0.19 of dither, which breaks up their edges.
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < c.width(); ++x)
            if (valueNoise(static_cast<float>(x), static_cast<float>(y) * 3.f, 12.f, 0, seed) >
                0.55f + bayer(x, y) * 0.2f)
                c.blend(x, y, colour);
}

/// The wanderer seen from behind in the foreground, the crystal of the staff glowing.
void wandererSilhouette(Canvas& c, int x, int y)
{
    const sf::Color body{16, 14, 20};
    // Body, head and hood point in one dark colour, the staff at x + 4, then a translucent glow
    // with a pale crystal at its top.
    c.fillEllipse(static_cast<float>(x), static_cast<float>(y) - 5.f, 4.f, 6.f, body);
    c.fillEllipse(static_cast<float>(x), static_cast<float>(y) - 12.f, 2.5f, 2.5f, body);
    c.set(x, y - 15, body);
    c.line(static_cast<float>(x + 4), static_cast<float>(y), static_cast<float>(x + 4),
           static_cast<float>(y - 16), body);
    c.fillEllipse(static_cast<float>(x + 4), static_cast<float>(y - 17), 4.f, 4.f, withAlpha(p::GLOW, 60));
    c.fillRect(x + 4, y - 18, 1, 2, p::GLOW_PALE);
}

bool saveScreen(const Canvas& small, const std::string& path)
{
    // All drawing happens at low resolution, and the single scale-up at save time gives every
    // painted pixel a PIXEL x PIXEL block.
    return small.upscaled(PIXEL).save(path);
}
} // namespace

bool writeTitleScreen(const std::string& assetsDir)
{
    // 200 x 150 working canvas.
    Canvas c(800 / PIXEL, 600 / PIXEL);
    skyGradient(c, 0, 96,
                {sf::Color{28, 24, 52}, sf::Color{46, 36, 74}, sf::Color{86, 52, 92}, sf::Color{150, 78, 96},
                 sf::Color{206, 122, 96}, sf::Color{232, 170, 112}});
    moon(c, 170.f, 50.f, 8.f);
    // Forty star positions come from hashes within the top 200 x 50. A star is set only where the
    // red channel is below 60, which skips the moon disc and the warmer lower sky stops.
    for (int i = 0; i < 40; ++i)
        if (const int x = static_cast<int>(hash01(i, 1, 61) * 200.f),
            y = static_cast<int>(hash01(i, 2, 61) * 50.f);
            c.get(x, y).r < 60)
            c.set(x, y, sf::Color{200, 200, 220});
    // Ridges go from far to near and darken as they come forward; each one overwrites everything
    // below its line.
    ridge(c, 92.f, 16.f, 40.f, 62, sf::Color{70, 50, 84});
    ridge(c, 100.f, 10.f, 24.f, 63, sf::Color{44, 42, 58});
    archSilhouette(c, 32, 96, sf::Color{44, 42, 58});
    deadTreeSilhouette(c, 168, 97, 14, sf::Color{44, 42, 58});
    // Mist is laid after the far ridge, arch and tree but before the nearer ridge at 112, which
    // covers the mist below its line.
    mist(c, 90, 108, sf::Color{200, 150, 150, 60}, 64);
    ridge(c, 112.f, 6.f, 30.f, 65, sf::Color{30, 38, 36});
    // A peat pool catching the sunset.
    c.fillEllipse(128.f, 118.f, 26.f, 3.5f, sf::Color{150, 90, 90});
    // The pool spans rows of about 114 to 122, above the top of the next ridge (row 123 at the
    // highest), so that ridge leaves it whole.
    c.fillEllipse(128.f, 118.f, 22.f, 2.5f, sf::Color{200, 120, 100});
    // A glint every 5 columns from 110, shifted right by 0 to 2 pixels.
    for (int x = 110; x < 146; x += 5)
        c.set(x + static_cast<int>(hash01(x, 0, 66) * 3.f), 118, sf::Color{240, 180, 130});
    ridge(c, 128.f, 5.f, 20.f, 67, sf::Color{18, 22, 22});
    deadTreeSilhouette(c, 14, 128, 30, sf::Color{14, 16, 18});
    deadTreeSilhouette(c, 186, 130, 24, sf::Color{14, 16, 18});
    // Grass blades on every other column where the hash exceeds 0.6. Each rises from row 130 by up
    // to 7 rows and leans by up to one pixel either way.
    for (int x = 0; x < 200; x += 2)
        if (hash01(x, 3, 68) > 0.6f)
            c.line(static_cast<float>(x), 130.f, static_cast<float>(x) + hash01(x, 4, 68) * 2.f - 1.f,
                   126.f - hash01(x, 5, 68) * 7.f, sf::Color{22, 26, 22});
    wandererSilhouette(c, 96, 129);
    // The prompt band at the bottom stays plain dark peat.
    for (int y = 131; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x)
            c.set(x, y, bayer(x, y) > 0.85f ? sf::Color{20, 22, 22} : sf::Color{12, 14, 14});
    // Drawn last so no later layer overwrites the title; its scratch canvas starts at row 12.
    pixelTitle(c, "QUAGMOOR", 100, 12, 3, sf::Color{255, 226, 140}, sf::Color{206, 110, 60});
    return saveScreen(c, assetsDir + "/Screens/Test.jpg");
}

bool writeEndScreen(const std::string& assetsDir)
{
    // 118 x 100 working canvas.
    Canvas c(472 / PIXEL, 400 / PIXEL);
    // Pale morning fog behind the black title and score (the top 24 rows, about 144 pixels on screen);
    // everything from row 27 down is dark for the white table.
    skyGradient(c, 0, 27,
                {sf::Color{226, 228, 216}, sf::Color{214, 218, 206}, sf::Color{190, 196, 184},
                 sf::Color{150, 160, 150}});
    // This ridge starts around row 22, and the fill below overwrites everything from row 27 down,
    // so only its top few rows stay visible.
    ridge(c, 25.f, 3.f, 20.f, 71, sf::Color{92, 100, 96});
    const sf::Color dark{36, 40, 40};
    const sf::Color pennant{128, 32, 42};
    // Darkens over 70 rows starting at row 27, with the dither adding up to about ±0.1. At row 62
    // the mix weight is 0.5 ± 0.09.
    for (int y = 27; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x)
            c.set(x, y,
                  mix(dark, sf::Color{12, 14, 16},
                      static_cast<float>(y - 27) / 70.f + (bayer(x, y) - 0.5f) * 0.2f));
    // Nine knights with feet on row 34, spaced 13 apart from x 8 with a jitter of 0 to 3. The last
    // stands at most at x 115, inside the 118-column width.
    for (int i = 0; i < 9; ++i)
        knightSilhouette(c, 8 + i * 13 + static_cast<int>(hash01(i, 0, 73) * 4.f), 34, sf::Color{8, 10, 12},
                         pennant);
    // The wanderer's staff lies in the heather, its crystal still glowing.
    c.line(10.f, 92.f, 26.f, 86.f, p::BARK);
    c.fillEllipse(27.f, 85.5f, 3.f, 3.f, withAlpha(p::GLOW, 70));
    c.fillRect(27, 85, 2, 2, p::GLOW);
    // Grass on every third column where the hash exceeds 0.5, rising from row 99 by 4 to 8 rows.
    for (int x = 0; x < c.width(); x += 3)
        if (hash01(x, 1, 74) > 0.5f)
            c.line(static_cast<float>(x), 99.f, static_cast<float>(x), 95.f - hash01(x, 2, 74) * 4.f,
                   sf::Color{30, 36, 32});
    return saveScreen(c, assetsDir + "/Screens/EndScreen.jpg");
}

} // namespace fyr_gd::assetgen
