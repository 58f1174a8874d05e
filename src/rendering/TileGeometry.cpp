#include "rendering/TileGeometry.h"

#include <algorithm>
#include <cmath>

namespace fyr_gd
{

namespace
{
/// The corners of a quad in the order appendQuad writes them: top-left, bottom-left, top-right, top-right,
/// bottom-left, bottom-right.
constexpr int QUAD_CORNERS_X[QUAD_VERTICES] = {0, 0, 1, 1, 0, 1};
constexpr int QUAD_CORNERS_Y[QUAD_VERTICES] = {0, 1, 0, 0, 1, 1};
/// The flips a sprite needs: a diagonal mirror is a quarter turn clockwise of the tile flipped vertically,
/// so the axis flips change with it.
struct Flips
{
    bool x;
    bool y;
    bool diagonal;
};

Flips flipsOf(std::uint32_t gid, bool diagonalAllowed)
{
    const bool x = (gid & TILE_FLIPPED_HORIZONTALLY) != 0;
    const bool y = (gid & TILE_FLIPPED_VERTICALLY) != 0;
    if (diagonalAllowed && (gid & TILE_FLIPPED_ANTI_DIAGONALLY) != 0)
        return {y, !x, true};
    return {x, y, false};
}

/// The rectangle read backwards along the flipped axes: one quad all the same.
sf::IntRect flipped(const sf::IntRect& rect, const Flips& flips)
{
    return {flips.x ? rect.left + rect.width : rect.left, flips.y ? rect.top + rect.height : rect.top,
            flips.x ? -rect.width : rect.width, flips.y ? -rect.height : rect.height};
}
/// Cuts count texel lines off the start or the end of the sprite's texture rectangle along its own x or y
/// axis; the texels left keep their place in the world.
void cutTexels(sf::Sprite& sprite, bool alongX, bool start, int count)
{
    sf::IntRect rect = sprite.getTextureRect();
    int& first = alongX ? rect.left : rect.top;
    int& size = alongX ? rect.width : rect.height;
    // A rectangle of negative size is read backwards.
    const int step = std::min(count, std::abs(size)) * (size > 0 ? 1 : -1);
    if (start)
    {
        first += step;
        // The sprite's point 0 now shows what its point count showed.
        const float moved = static_cast<float>(std::abs(step));
        sprite.setOrigin(sprite.getOrigin() - (alongX ? sf::Vector2f(moved, 0.f) : sf::Vector2f(0.f, moved)));
    }
    size -= step;
    sprite.setTextureRect(rect);
}

/// Cuts count texel lines off the sprite's side that lies lowest (low) or highest along the world axis whose
/// components along the sprite's own x and y axes are ofX and ofY.
void cutSide(sf::Sprite& sprite, float ofX, float ofY, bool low, int count)
{
    if (count <= 0)
        return;
    if (std::abs(ofX) > std::abs(ofY))
        cutTexels(sprite, true, (ofX > 0.f) == low, count);
    else
        cutTexels(sprite, false, (ofY > 0.f) == low, count);
}

/// Tiled's painter steps through a picture in 16.16 fixed point.
constexpr double FIXED_ONE = 65536.0;

/// Pixels in a row (or a column) that show texels of one line of a picture: all the same texel (step 0) or
/// the next texel each (step 1 or -1).
struct PaintedRun
{
    int first = 0;
    int length = 0;
    int texel = 0;
    int step = 0;
    /// Texels the run shows, when not one a pixel (0).
    int texels = 0;
};

/// The runs of pixels along one axis that show the texels texelStart .. texelStart + texels - 1 stretched
/// over start .. start + size (size > 0), mirrored or not, as paintedTile describes; stepped: along a row,
/// where the painter adds a fixed-point step per pixel instead of working each pixel out anew.
std::vector<PaintedRun> paintedRuns(double start, double size, bool mirrored, int texelStart, int texels,
                                    bool stepped)
{
    // The painter draws a mirrored picture over a rectangle of negative size from its far edge.
    const double origin = mirrored ? start + size : start;
    const double texelsPerPixel = static_cast<double>(texels) / (mirrored ? -size : size);
    const double shift = texelStart - origin * texelsPerPixel - 1.0 / FIXED_ONE;
    const auto fixedAt = [&](int pixel)
    { return static_cast<std::int64_t>((texelsPerPixel * (pixel + 0.5) + shift) * FIXED_ONE); };
    const int first = static_cast<int>(std::floor(start + 0.5));
    const int end = static_cast<int>(std::floor(start + size + 0.5));
    const std::int64_t firstFixed = fixedAt(first);
    const std::int64_t fixedStep = static_cast<std::int64_t>(texelsPerPixel * FIXED_ONE);
    std::vector<PaintedRun> runs;
    for (int pixel = first; pixel < end; ++pixel)
    {
        const std::int64_t fixed = stepped ? firstFixed + (pixel - first) * fixedStep : fixedAt(pixel);
        const auto whole = static_cast<int>(std::floor(static_cast<double>(fixed) / FIXED_ONE));
        const int texel = std::clamp(whole, texelStart, texelStart + texels - 1);
        if (!runs.empty())
        {
            PaintedRun& run = runs.back();
            const int last = run.texel + run.step * (run.length - 1);
            if (run.length == 1 && std::abs(texel - last) <= 1)
                run.step = texel - last;
            if (texel == last + run.step)
            {
                ++run.length;
                continue;
            }
        }
        runs.push_back({pixel, 1, texel, 0});
    }
    return runs;
}

/// The runs as one: the pixels of all of them showing the texels texelStart .. texelStart + texels - 1
/// stretched evenly over them (mirrored or not), when that is what the runs show pixel for pixel and the
/// graphics card, sampling the texel under each pixel's centre, cannot take a neighbour on a tie. A tile
/// stretched to twice its size is then one sprite, not one a texel.
std::vector<PaintedRun> asOneRun(const std::vector<PaintedRun>& runs, bool mirrored, int texelStart,
                                 int texels)
{
    if (runs.size() <= 1)
        return runs;
    const int first = runs.front().first;
    const int pixels = runs.back().first + runs.back().length - first;
    // Ties lie on whole texels; a centre this close to one may be sampled either way.
    constexpr double TIE = 1e-3;
    for (const PaintedRun& run : runs)
        for (int i = 0; i < run.length; ++i)
        {
            const double texelsIn = (run.first + i - first + 0.5) * texels / pixels;
            if (std::abs(texelsIn - std::round(texelsIn)) < TIE)
                return runs;
            const int along = static_cast<int>(texelsIn);
            const int texel = mirrored ? texelStart + texels - 1 - along : texelStart + along;
            if (texel != run.texel + run.step * i)
                return runs;
        }
    // Read backwards when mirrored, as runTexels reads a run of step -1.
    if (mirrored)
        return {{first, pixels, texelStart + texels - 1, -1, texels}};
    return {{first, pixels, texelStart, 1, texels}};
}

/// The start and the signed size of the texture rectangle that shows run along one axis.
std::pair<int, int> runTexels(const PaintedRun& run)
{
    if (run.step == 0)
        return {run.texel, 1};
    // A run stretched evenly over its pixels (asOneRun) reads its texels, not one a pixel.
    const int texels = run.texels > 0 ? run.texels : run.length;
    return run.step > 0 ? std::make_pair(run.texel, texels) : std::make_pair(run.texel + 1, -texels);
}
} // namespace

std::vector<sf::Sprite> paintedTile(const sf::Texture& texture, const sf::IntRect& rect,
                                    const sf::FloatRect& placed, bool mirrorX, bool mirrorY)
{
    std::vector<sf::Sprite> sprites;
    if (rect.width <= 0 || rect.height <= 0 || !(placed.width > 0.f) || !(placed.height > 0.f))
        return sprites;
    const std::vector<PaintedRun> columns =
        asOneRun(paintedRuns(placed.left, placed.width, mirrorX, rect.left, rect.width, true), mirrorX,
                 rect.left, rect.width);
    const std::vector<PaintedRun> rows =
        asOneRun(paintedRuns(placed.top, placed.height, mirrorY, rect.top, rect.height, false), mirrorY,
                 rect.top, rect.height);
    for (const PaintedRun& row : rows)
        for (const PaintedRun& column : columns)
        {
            const auto [left, width] = runTexels(column);
            const auto [top, height] = runTexels(row);
            sf::Sprite sprite(texture, {left, top, width, height});
            sprite.setPosition(static_cast<float>(column.first), static_cast<float>(row.first));
            sprite.setScale(static_cast<float>(column.length) / static_cast<float>(std::abs(width)),
                            static_cast<float>(row.length) / static_cast<float>(std::abs(height)));
            sprites.push_back(sprite);
        }
    return sprites;
}

sf::Sprite withoutEdges(sf::Sprite sprite, const PixelEdges& edges)
{
    const sf::Transform& transform = sprite.getTransform();
    const sf::Vector2f origin = transform.transformPoint(0.f, 0.f);
    const sf::Vector2f xAxis = transform.transformPoint(1.f, 0.f) - origin;
    const sf::Vector2f yAxis = transform.transformPoint(0.f, 1.f) - origin;
    cutSide(sprite, xAxis.x, yAxis.x, true, edges.left);
    cutSide(sprite, xAxis.x, yAxis.x, false, edges.right);
    cutSide(sprite, xAxis.y, yAxis.y, true, edges.top);
    cutSide(sprite, xAxis.y, yAxis.y, false, edges.bottom);
    return sprite;
}

sf::Sprite placedTile(const sf::Texture& texture, const sf::IntRect& rect, std::uint32_t gid,
                      sf::Vector2f corner, sf::Vector2f size, bool diagonalAllowed)
{
    const Flips flips = flipsOf(gid, diagonalAllowed);
    const sf::Vector2f pictureSize(static_cast<float>(rect.width), static_cast<float>(rect.height));
    sf::Sprite sprite;
    sprite.setTexture(texture, false);
    if (flips.diagonal)
    {
        // Turned about the tile's centre, the tile still sits on its cell's bottom-left corner.
        sprite.setOrigin(pictureSize.x / 2.f, pictureSize.y / 2.f);
        sprite.setRotation(90.f);
        sprite.setPosition(corner.x + pictureSize.y / 2.f, corner.y - pictureSize.x / 2.f);
    }
    else
    {
        sprite.setScale(size.x / pictureSize.x, size.y / pictureSize.y);
        sprite.setPosition(corner.x, corner.y - size.y);
    }
    sprite.setTextureRect(flipped(rect, flips));
    return sprite;
}

sf::IntRect placedTileRect(const sf::IntRect& rect, std::uint32_t gid, bool diagonalAllowed)
{
    return flipped(rect, flipsOf(gid, diagonalAllowed));
}

sf::Vector2f texCoordOf(const sf::IntRect& rect, int i)
{
    return {static_cast<float>(rect.left + QUAD_CORNERS_X[i] * rect.width),
            static_cast<float>(rect.top + QUAD_CORNERS_Y[i] * rect.height)};
}

void appendQuad(sf::VertexArray& vertices, const sf::Sprite& sprite)
{
    const sf::FloatRect bounds = sprite.getLocalBounds();
    const sf::Transform& transform = sprite.getTransform();
    for (int i = 0; i < QUAD_VERTICES; ++i)
        vertices.append(
            sf::Vertex(transform.transformPoint(static_cast<float>(QUAD_CORNERS_X[i]) * bounds.width,
                                                static_cast<float>(QUAD_CORNERS_Y[i]) * bounds.height),
                       sprite.getColor(), texCoordOf(sprite.getTextureRect(), i)));
}

sf::FloatRect worldRectOf(const sf::View& view)
{
    const sf::Transform& toWorld = view.getInverseTransform();
    sf::FloatRect rect(toWorld.transformPoint(-1.f, -1.f), sf::Vector2f());
    float right = rect.left;
    float bottom = rect.top;
    for (const sf::Vector2f corner :
         {sf::Vector2f(1.f, -1.f), sf::Vector2f(1.f, 1.f), sf::Vector2f(-1.f, 1.f)})
    {
        const sf::Vector2f point = toWorld.transformPoint(corner);
        rect.left = std::min(rect.left, point.x);
        rect.top = std::min(rect.top, point.y);
        right = std::max(right, point.x);
        bottom = std::max(bottom, point.y);
    }
    rect.width = right - rect.left;
    rect.height = bottom - rect.top;
    return rect;
}

} // namespace fyr_gd
