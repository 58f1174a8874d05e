/*
 * A Canvas wraps an sf::Image. set writes a pixel as is, and blend composites a colour over what
 * is already there. fillRect, fillEllipse and blit go through blend, while line goes through set,
 * and contains silently drops every write outside the image. outline, keyBackground and upscaled
 * work on whole images. The free functions give colour arithmetic, a seeded lattice hash, value
 * noise built on that hash, and a seeded Random, so assets drawn with them come out the same on
 * every run.
 */
#include "assetgen/Canvas.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace fyr_gd::assetgen
{

Canvas::Canvas(unsigned width, unsigned height, sf::Color background)
{
    // Every pixel starts as background, which is transparent unless the caller passes another
    // colour.
    m_image.create(width, height, background);
}

sf::Color Canvas::get(int x, int y) const
{
    // Reads outside the image return transparent, so neighbour tests at the edges see empty space.
    if (!contains(x, y))
        return sf::Color::Transparent;
    return m_image.getPixel(static_cast<unsigned>(x), static_cast<unsigned>(y));
}

void Canvas::set(int x, int y, sf::Color colour)
{
    if (contains(x, y))
        m_image.setPixel(static_cast<unsigned>(x), static_cast<unsigned>(y), colour);
}

void Canvas::blend(int x, int y, sf::Color colour)
{
    if (!contains(x, y))
        return;
    const sf::Color under = get(x, y);
    // The colour channels are mixed towards the source by its alpha, and the alpha is then
    // recomputed as source-over: a pixel of alpha 255 stays 255 under any colour, and an opaque
    // source (t = 1) simply replaces the pixel.
    const float a = colour.a / 255.f;
    sf::Color result = mix(under, colour, a);
    result.a = static_cast<std::uint8_t>(std::min(255.f, under.a + colour.a * (1.f - under.a / 255.f)));
    set(x, y, result);
}

void Canvas::fillRect(int x, int y, int w, int h, sf::Color colour)
{
    // Goes through blend, so a half-transparent colour composites; a zero or negative w or h draws
    // nothing.
    for (int py = y; py < y + h; ++py)
        for (int px = x; px < x + w; ++px)
            blend(px, py, colour);
}

void Canvas::fillEllipse(float cx, float cy, float rx, float ry, sf::Color colour)
{
    // A zero or negative radius draws nothing, which also keeps the division below from being by
    // zero.
    if (rx <= 0.f || ry <= 0.f)
        return;
    // The scan covers the floor-to-ceil bounding box, and each pixel is tested at its centre
    // (+0.5). For example, cx 16 and rx 11 scan x 5..27, and pixel 5 passes with dx (5.5 - 16) /
    // 11 = -0.95.
    for (int py = static_cast<int>(std::floor(cy - ry)); py <= static_cast<int>(std::ceil(cy + ry)); ++py)
        for (int px = static_cast<int>(std::floor(cx - rx)); px <= static_cast<int>(std::ceil(cx + rx)); ++px)
        {
            const float dx = (px + 0.5f - cx) / rx;
            const float dy = (py + 0.5f - cy) / ry;
            if (dx * dx + dy * dy <= 1.f)
                blend(px, py, colour);
        }
}

void Canvas::line(float x0, float y0, float x1, float y1, sf::Color colour)
{
    // steps is the longer axis span plus one, and i runs 0..steps, so both ends are hit. For
    // example, (0,0) to (10,3) gives steps 11 and 12 samples. Because it uses set, a translucent
    // colour is written with its own alpha and is not blended.
    const int steps = static_cast<int>(std::max(std::abs(x1 - x0), std::abs(y1 - y0))) + 1;
    for (int i = 0; i <= steps; ++i)
    {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        set(static_cast<int>(std::floor(x0 + (x1 - x0) * t)),
            static_cast<int>(std::floor(y0 + (y1 - y0) * t)), colour);
    }
}

void Canvas::outline(sf::Color colour, sf::Color background)
{
    // Works from a snapshot, so newly drawn outline pixels do not count as filled neighbours;
    // otherwise the outline would spread across the image as the scan moves on.
    const Canvas before = *this;
    const int offsets[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (int y = 0; y < height(); ++y)
        for (int x = 0; x < width(); ++x)
        {
            // Only pixels equal to background can turn into outline, and only from their four
            // direct neighbours, so diagonal contact gives no outline.
            if (before.get(x, y) != background)
                continue;
            for (const auto& o : offsets)
            {
                const int nx = x + o[0];
                const int ny = y + o[1];
                // Faint pixels such as shadows get no outline.
                if (before.contains(nx, ny) && before.get(nx, ny) != background &&
                    before.get(nx, ny).a == 255)
                {
                    set(x, y, colour);
                    break;
                }
            }
        }
}

void Canvas::blit(const Canvas& source, int dx, int dy, sf::Color skip, bool mirror, float shear, int pivotY)
{
    for (int y = 0; y < source.height(); ++y)
    {
        // The shift is computed per source row. With shear 0.3 and pivotY 79, row 79 does not move
        // and row 40 moves lround(11.7) = 12 px right, so the top of the figure leans right.
        const int shift = static_cast<int>(std::lround(shear * static_cast<float>(pivotY - y)));
        for (int x = 0; x < source.width(); ++x)
        {
            // Mirroring picks the source column from the right edge; the shear shift applies to
            // the destination after that.
            const sf::Color c = source.get(mirror ? source.width() - 1 - x : x, y);
            // Fully transparent pixels are skipped even when skip is some other colour, and the
            // others are blended, so translucent shadows composite.
            if (c != skip && c.a != 0)
                blend(dx + x + shift, dy + y, c);
        }
    }
}

void Canvas::keyBackground()
{
    for (int y = 0; y < height(); ++y)
        for (int x = 0; x < width(); ++x)
            if (get(x, y).a == 0)
                set(x, y, KEY_BLACK);
}

Canvas Canvas::upscaled(unsigned factor) const
{
    // Nearest-neighbour scaling: each destination pixel reads source (x / f, y / f), so with
    // factor 3 the pixel (7,4) reads (2,1).
    Canvas result(m_image.getSize().x * factor, m_image.getSize().y * factor);
    const int f = static_cast<int>(factor);
    for (int y = 0; y < result.height(); ++y)
        for (int x = 0; x < result.width(); ++x)
            result.set(x, y, get(x / f, y / f));
    return result;
}

bool Canvas::save(const std::string& path) const
{
    return m_image.saveToFile(path);
}

sf::Color mix(sf::Color a, sf::Color b, float t)
{
    // Each channel is linearly interpolated and rounded. For example, channel values 0 and 200 at
    // t = 0.25 give 50.
    t = std::clamp(t, 0.f, 1.f);
    auto channel = [t](std::uint8_t u, std::uint8_t v)
    { return static_cast<std::uint8_t>(std::lround(u + (static_cast<float>(v) - u) * t)); };
    return {channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b), channel(a.a, b.a)};
}

sf::Color shade(sf::Color colour, float factor)
{
    // Each product is clamped, so 200 * 1.3 = 260 becomes 255; factors below 1 darken.
    auto channel = [factor](std::uint8_t u)
    { return static_cast<std::uint8_t>(std::clamp(std::lround(u * factor), 0L, 255L)); };
    return {channel(colour.r), channel(colour.g), channel(colour.b), colour.a};
}

sf::Color withAlpha(sf::Color colour, std::uint8_t alpha)
{
    colour.a = alpha;
    return colour;
}

float hash01(int x, int y, std::uint32_t seed)
{
    // Seed, x and y are folded into one 32-bit word by multiplies, a rotate and xor-shifts; only
    // unsigned 32-bit arithmetic is used, so the result is the same everywhere.
    std::uint32_t h = seed * 0x9E3779B1u;
    h ^= static_cast<std::uint32_t>(x) * 0x85EBCA77u;
    h = (h << 13) | (h >> 19);
    h ^= static_cast<std::uint32_t>(y) * 0xC2B2AE3Du;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    // The top 24 bits are divided by 2^24, which fits a float exactly and stays below 1.
    return static_cast<float>(h >> 8) / 16777216.f;
}

float valueNoise(float x, float y, float cell, int period, std::uint32_t seed)
{
    const float gx = x / cell;
    const float gy = y / cell;
    // floor, not truncation, so negative coordinates fall into the cell below and not towards
    // zero.
    const int ix = static_cast<int>(std::floor(gx));
    const int iy = static_cast<int>(std::floor(gy));
    auto lattice = [&](int lx, int ly)
    {
        if (period > 0)
        {
            // Positive modulo wraps lattice indices into 0..period-1, so -1 maps to period-1 and
            // the noise repeats.
            lx = ((lx % period) + period) % period;
            ly = ((ly % period) + period) % period;
        }
        return hash01(lx, ly, seed);
    };
    // Smoothstep eases the interpolation weights so cell borders show no creases. For example,
    // cell 4 and x 6 give gx 1.5, ix 1 and tx smooth(0.5) = 0.5.
    auto smooth = [](float t) { return t * t * (3.f - 2.f * t); };
    const float tx = smooth(gx - static_cast<float>(ix));
    const float ty = smooth(gy - static_cast<float>(iy));
    const float top = lattice(ix, iy) + (lattice(ix + 1, iy) - lattice(ix, iy)) * tx;
    const float bottom = lattice(ix, iy + 1) + (lattice(ix + 1, iy + 1) - lattice(ix, iy + 1)) * tx;
    return top + (bottom - top) * ty;
}

std::uint64_t Random::next()
{
    // The state moves on by a fixed constant before mixing, so one seed always yields the same
    // sequence.
    std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

float Random::unit()
{
    return static_cast<float>(next() >> 40) / 16777216.f;
}

int Random::range(int low, int high)
{
    // span counts both ends, so range(40, 76) draws one of 37 values.
    const auto span = static_cast<std::uint64_t>(high - low + 1);
    return low + static_cast<int>(next() % span);
}

} // namespace fyr_gd::assetgen
