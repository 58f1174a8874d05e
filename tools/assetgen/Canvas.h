#pragma once

#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/Image.hpp>

#include <cstdint>
#include <string>

namespace fyr_gd::assetgen
{

/// The sprite background: the game turns exactly this colour transparent when it loads a sprite.
inline const sf::Color KEY_BLACK{0, 0, 0, 255};

/// A pixel-art drawing surface over an sf::Image; every write outside the image is ignored.
class Canvas
{
public:
    Canvas(unsigned width, unsigned height, sf::Color background = sf::Color::Transparent);

    int width() const { return static_cast<int>(m_image.getSize().x); }
    int height() const { return static_cast<int>(m_image.getSize().y); }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width() && y < height(); }

    /// Returns transparent for points outside the image.
    sf::Color get(int x, int y) const;
    void set(int x, int y, sf::Color colour);
    /// Blends a colour with alpha over the pixel (a plain write for opaque colours).
    void blend(int x, int y, sf::Color colour);

    void fillRect(int x, int y, int w, int h, sf::Color colour);
    /// Fills every pixel whose centre lies inside the ellipse.
    void fillEllipse(float cx, float cy, float rx, float ry, sf::Color colour);
    void line(float x0, float y0, float x1, float y1, sf::Color colour);

    /// Draws a 1-pixel outline around every pixel that is not `background`, onto background pixels only.
    void outline(sf::Color colour, sf::Color background);

    /// Copies the pixels of `source` that are not `skip` to (dx, dy), mirrored left-right when asked;
    /// `shear` shifts each row by shear * (pivotY - row) pixels, so a figure leans about its feet.
    void blit(const Canvas& source, int dx, int dy, sf::Color skip, bool mirror = false, float shear = 0.f,
              int pivotY = 0);

    /// Turns every fully transparent pixel into KEY_BLACK, the background the game makes transparent;
    /// half-transparent pixels such as shadows keep their alpha.
    void keyBackground();

    /// Scales every pixel by an integer factor (pixel art stays crisp).
    Canvas upscaled(unsigned factor) const;

    const sf::Image& image() const { return m_image; }
    /// Writes the image; the format follows the extension (.png, .jpg). Returns false on failure.
    bool save(const std::string& path) const;

private:
    sf::Image m_image;
};

/// Linear mix of two colours, t = 0 gives a.
sf::Color mix(sf::Color a, sf::Color b, float t);
/// Multiplies red, green and blue by `factor` and keeps the alpha.
sf::Color shade(sf::Color colour, float factor);
/// The same colour with another alpha.
sf::Color withAlpha(sf::Color colour, std::uint8_t alpha);

/// A well-mixed hash of a lattice point: deterministic on every machine, in [0, 1).
float hash01(int x, int y, std::uint32_t seed);
/// Smooth value noise in [0, 1) on a lattice of `cell` pixels that repeats every `period` lattice cells
/// (period 0: no repetition); a period that divides the tile size makes tiles join without seams.
float valueNoise(float x, float y, float cell, int period, std::uint32_t seed);

/// A small deterministic random sequence (splitmix64), the same on every platform and library.
class Random
{
public:
    explicit Random(std::uint64_t seed) : m_state(seed) {}
    std::uint64_t next();
    /// Uniform float in [0, 1).
    float unit();
    /// Uniform integer in [low, high], both included.
    int range(int low, int high);

private:
    std::uint64_t m_state;
};

} // namespace fyr_gd::assetgen
