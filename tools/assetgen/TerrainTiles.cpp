/*
 * Paints square terrain tiles of TILE pixels onto a sheet at offsets ox and oy. It covers ground
 * variants, path and pool transition tiles chosen by a four-bit corner mask, and wall pieces
 * chosen by a four-bit neighbour mask. Texture comes from tileNoise, which repeats once per tile,
 * from position hashes and from Random, all seeded by fixed numbers and the tile's own variant,
 * corner or neighbour value. writeGroundTiles assembles and saves only the ground sheet; the path,
 * pool and wall painters draw into a sheet the caller supplies.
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
// Index of the last row and column of a tile.
constexpr int LAST = TILE - 1;

/// Noise that repeats every tile, so neighbouring tiles of any variant meet without a seam.
float tileNoise(int x, int y, float cell, std::uint32_t seed)
{
    return valueNoise(static_cast<float>(x), static_cast<float>(y), cell, static_cast<int>(TILE / cell),
                      seed);
}

float dither(int x, int y, std::uint32_t seed)
{
    // Centres the hash on zero by subtracting 0.5.
    return hash01(x, y, seed) - 0.5f;
}

/// How far a pixel lies inside a corner terrain: the corners blended across the tile plus a wobble
/// that repeats every tile, so the shore of a pool runs on unbroken from tile to tile.
float cornerMask(int x, int y, int corners, std::uint32_t seed)
{
    // Corner bits are 1 top-left, 2 top-right, 4 bottom-left and 8 bottom-right, blended
    // bilinearly. For corners 1 | 2 the top row gives 1 and the bottom row 0, so mid-tile is 0.5
    // plus the noise offset scaled by 0.45.
    const float u = (static_cast<float>(x) + 0.5f) / TILE;
    const float v = (static_cast<float>(y) + 0.5f) / TILE;
    auto corner = [corners](int bit) { return (corners & bit) ? 1.f : 0.f; };
    const float top = corner(1) + (corner(2) - corner(1)) * u;
    const float bottom = corner(4) + (corner(8) - corner(4)) * u;
    return top + (bottom - top) * v + (tileNoise(x, y, 8.f, seed) - 0.5f) * 0.45f;
}

sf::Color mossShade(float n)
{
    // Five bands from deepest to palest moss, chosen by the noise value n.
    if (n < 0.28f)
        return p::MOSS_DEEP;
    if (n < 0.45f)
        return p::MOSS_DARK;
    if (n < 0.66f)
        return p::MOSS;
    if (n < 0.84f)
        return p::MOSS_LIGHT;
    return p::MOSS_PALE;
}

void paintTuft(Canvas& c, int x, int y)
{
    // A small fan of moss, three rows tall, rooted at (x, y) and spreading upward.
    c.set(x, y, p::MOSS_DEEP);
    c.set(x - 1, y - 1, p::MOSS_LIGHT);
    c.set(x + 1, y - 1, p::MOSS_LIGHT);
    c.set(x, y - 1, p::MOSS_DARK);
    c.set(x - 2, y - 2, p::MOSS_PALE);
    c.set(x + 2, y - 2, p::MOSS_PALE);
    c.set(x, y - 2, p::MOSS_PALE);
}

void paintHeatherBush(Canvas& c, int x, int y, std::uint32_t seed)
{
    // A translucent dark ellipse under the bush first, then the heather pixels over it.
    c.fillEllipse(static_cast<float>(x), static_cast<float>(y) + 1.f, 4.5f, 2.5f,
                  withAlpha(p::MOSS_DEEP, 160));
    for (int dy = -3; dy <= 2; ++dy)
        for (int dx = -4; dx <= 4; ++dx)
        {
            // Keeps pixels with 9dx² + 16dy² <= 150: (4, 0) gives 144 and is in, (4, 1) gives 160
            // and is out, and the top row dy = -3 keeps only dx = 0.
            if (dx * dx * 9 + dy * dy * 16 > 150)
                continue;
            const float h = hash01(x + dx, y + dy, seed);
            const sf::Color colour =
                dy < -1 && h > 0.4f ? p::HEATHER_LIGHT : (h > 0.45f ? p::HEATHER : p::HEATHER_DARK);
            // Pixels whose hash is 0.12 or less are skipped, leaving gaps through the bush.
            if (h > 0.12f)
                c.set(x + dx, y + dy, colour);
        }
}

void paintFlower(Canvas& c, int x, int y)
{
    c.set(x, y - 1, p::FLOWER);
    c.set(x - 1, y, p::FLOWER);
    c.set(x + 1, y, p::FLOWER);
    c.set(x, y, p::PEAT);
    c.set(x, y + 1, p::FLOWER);
}

void paintPebble(Canvas& c, int x, int y)
{
    c.fillRect(x, y, 3, 2, p::STONE_LIGHT);
    c.set(x, y, p::STONE_PALE);
    c.fillRect(x, y + 2, 3, 1, p::STONE_DARK);
}

bool isWall(int x, int y, int neighbours)
{
    constexpr int LO = 3;
    constexpr int HI = 29;
    // The core square 3..28 is always wall. A strip runs from it to the tile edge toward each set
    // neighbour: bit 1 up, 2 right, 4 down, 8 left. Coordinates of -1 or TILE fall into the same
    // tests, so edge checks treat a connected side as wall and draw no outline there.
    const bool inX = x >= LO && x < HI;
    const bool inY = y >= LO && y < HI;
    return (inX && inY) || ((neighbours & 1) && inX && y < LO) || ((neighbours & 4) && inX && y >= HI) ||
           ((neighbours & 8) && inY && x < LO) || ((neighbours & 2) && inY && x >= HI);
}

/// Brick colour of the wall's front face (rows of 5 pixels, bricks of 8, every other row offset).
sf::Color brick(int x, int y)
{
    // The front face starts at row 19. Each brick row is 5 rows tall with its last row as mortar,
    // bricks are 8 wide, and odd rows shift by 4.
    const int row = (y - 19) / 5;
    const int shifted = x + (row % 2) * 4;
    if ((y - 19) % 5 == 4 || shifted % 8 == 7)
        return p::STONE_DARK;
    // Each brick gets its own tint from its column and row, then is shaded to 82%.
    return shade(mix(p::STONE, p::STONE_LIGHT, hash01(shifted / 8, row, 41) * 0.7f), 0.82f);
}

/// Flagstones and moss on the wall's top.
sf::Color wallTop(int x, int y)
{
    // Moss patches appear where noise plus dither exceeds 0.62. Elsewhere the top is 10 x 6
    // flagstones with alternate rows offset by 5 and a mortar line in the last row and column of
    // each.
    if (tileNoise(x, y, 8.f, 43) + dither(x, y, 44) * 0.2f > 0.62f)
        return tileNoise(x, y, 4.f, 45) > 0.5f ? p::MOSS_LIGHT : p::MOSS;
    const int shifted = x + ((y / 6) % 2) * 5;
    if (y % 6 == 5 || shifted % 10 == 9)
        return p::STONE;
    return mix(p::STONE_LIGHT, p::STONE_PALE, hash01(shifted / 10, y / 6, 46) * 0.8f);
}
} // namespace

void paintGroundTile(Canvas& sheet, int ox, int oy, int variant)
{
    // Variant 0 gets seed 1; the same seed drives the owned noise, the dither and the decoration
    // Random.
    const auto seed = static_cast<std::uint32_t>(variant + 1);
    for (int y = 0; y < TILE; ++y)
        for (int x = 0; x < TILE; ++x)
        {
            // Near the edge every variant fades into the same shared noise, so any two variants join.
            const float inside = std::clamp(std::min({x, LAST - x, y, LAST - y}) / 8.f, 0.f, 1.f);
            const float shared = tileNoise(x, y, 8.f, 101);
            const float own = tileNoise(x, y, 8.f, 200 + seed);
            // 70% comes from the blended broad noise, 30% from a fine noise shared by every
            // variant, plus up to ±0.07 of dither.
            const float n = (shared + (own - shared) * inside) * 0.7f + tileNoise(x, y, 4.f, 300) * 0.3f +
                            dither(x, y, seed * 7) * 0.14f;
            sheet.set(ox + x, oy + y, mossShade(n));
        }
    // Draws happen in a fixed order (tufts, then heather, flowers and pebbles), so adding a draw
    // earlier moves every later decoration.
    Random rng(seed * 977);
    for (int i = rng.range(3, 5); i > 0; --i)
        paintTuft(sheet, ox + rng.range(4, 27), oy + rng.range(5, 28));
    // Variants at or above ground::GROUND_HEATHER get 2 to 3 heather bushes; variants 2 and 6 get
    // three flowers and variant 3 gets two pebbles.
    if (variant >= ground::GROUND_HEATHER)
        for (int i = rng.range(2, 3); i > 0; --i)
            paintHeatherBush(sheet, ox + rng.range(6, 25), oy + rng.range(6, 25), seed);
    if (variant == 2 || variant == 6)
        for (int i = 0; i < 3; ++i)
            paintFlower(sheet, ox + rng.range(4, 27), oy + rng.range(4, 27));
    if (variant == 3)
        for (int i = 0; i < 2; ++i)
            paintPebble(sheet, ox + rng.range(4, 26), oy + rng.range(4, 26));
}

void paintPathTile(Canvas& sheet, int ox, int oy, int corners)
{
    for (int y = 0; y < TILE; ++y)
        for (int x = 0; x < TILE; ++x)
        {
            const float m = cornerMask(x, y, corners, 501);
            // Pixels at 0.5 or below keep what the sheet already holds. 0.5 to 0.58 is a peat
            // edge, and below 0.53 about half of those pixels (hash > 0.5) turn to moss, giving a
            // ragged fringe.
            if (m <= 0.5f)
                continue;
            sf::Color colour = m < 0.58f ? p::PEAT : p::PATH;
            const float grain = tileNoise(x, y, 4.f, 502) + dither(x, y, 503) * 0.5f;
            if (m >= 0.58f && grain > 0.78f)
                colour = p::PATH_LIGHT;
            else if (m >= 0.58f && grain < 0.2f)
                colour = shade(p::PATH, 0.85f);
            if (m < 0.53f && hash01(x, y, 504) > 0.5f)
                colour = p::MOSS_DARK;
            sheet.set(ox + x, oy + y, colour);
        }
    // Pebbles are seeded by the corner value and placed only where both (x, y) and (x + 2, y + 2)
    // lie well inside the path (mask > 0.7).
    Random rng(static_cast<std::uint64_t>(corners) * 31 + 7);
    for (int i = 0; i < 3; ++i)
    {
        const int x = rng.range(3, 27);
        const int y = rng.range(3, 27);
        if (cornerMask(x, y, corners, 501) > 0.7f && cornerMask(x + 2, y + 2, corners, 501) > 0.7f)
            paintPebble(sheet, ox + x, oy + y);
    }
}

void paintPoolTile(Canvas& sheet, int ox, int oy, int corners)
{
    for (int y = 0; y < TILE; ++y)
        for (int x = 0; x < TILE; ++x)
        {
            const float m = cornerMask(x, y, corners, 601);
            // The bands are: 0.4 or below untouched; up to 0.44 scattered moss; up to 0.52 mud; up
            // to 0.56 dark peat; up to 0.64 a light water rim; beyond that water, deep above 0.78.
            if (m <= 0.4f)
                continue;
            sf::Color colour;
            if (m <= 0.44f)
            {
                if (hash01(x, y, 602) < 0.5f)
                    continue;
                colour = p::MOSS_DEEP;
            }
            else if (m <= 0.56f)
                colour = m > 0.52f ? p::PEAT_DARK : p::MUD;
            else if (m <= 0.64f)
                colour = p::WATER_LIGHT;
            else
            {
                // Open water stays nearly flat so large pools show no tile grid; a few glints in rows.
                colour = m > 0.78f ? p::WATER_DEEP : p::WATER;
                if (hash01(x, y, 605) > 0.88f)
                    colour = mix(colour, p::WATER, 0.5f);
                // Dividing x by 4 makes glints run 4 pixels wide, and adding corners to the seed
                // gives each transition tile its own glints.
                if (hash01(x / 4, y, 603 + static_cast<std::uint32_t>(corners)) > 0.985f)
                    colour = p::WATER_GLINT;
            }
            sheet.set(ox + x, oy + y, colour);
        }
}

void paintWallTile(Canvas& sheet, int ox, int oy, int neighbours)
{
    for (int y = 0; y < TILE; ++y)
        for (int x = 0; x < TILE; ++x)
        {
            if (!isWall(x, y, neighbours))
            {
                // Non-wall pixels are left as they are on the sheet, except in rows 29 and below
                // when the pixel three rows up is wall and there is no wall neighbour below; those
                // get a drop shadow blended under the wall.
                if (y >= 29 && isWall(x, y - 3, neighbours) && !(neighbours & 4))
                    sheet.blend(ox + x, oy + y, p::SHADOW);
                continue;
            }
            // Any wall pixel with a non-wall pixel to the left, right, above or below becomes
            // outline.
            const bool edge = !isWall(x - 1, y, neighbours) || !isWall(x + 1, y, neighbours) ||
                              !isWall(x, y - 1, neighbours) || !isWall(x, y + 1, neighbours);
            // With no wall below, the whole wall from row 19 down shows brick. With a wall below,
            // only the side strips (x < 3 or x >= 29) show brick from row 19.
            const bool front = y >= 19 && (!(neighbours & 4) || x < 3 || x >= 29);
            sf::Color colour = front ? brick(x, y) : wallTop(x, y);
            // The first row of the front face is a pale cap.
            if (front && y == 19)
                colour = p::STONE_PALE;
            if (edge)
                colour = p::OUTLINE;
            sheet.set(ox + x, oy + y, colour);
        }
}

TileSetInfo groundTileSet()
{
    // A single row of ground::COLUMNS tiles.
    return {"moor_ground", "Tiles/moor_ground.png", ground::COLUMNS, 1};
}

bool writeGroundTiles(const std::string& assetsDir)
{
    const TileSetInfo info = groundTileSet();
    Canvas sheet(static_cast<unsigned>(info.columns * TILE), static_cast<unsigned>(info.rows * TILE));
    // Variant v goes to column v on row 0.
    for (int v = 0; v < ground::VARIANTS; ++v)
        paintGroundTile(sheet, v * TILE, 0, v);
    return sheet.save(assetsDir + "/" + info.image);
}

} // namespace fyr_gd::assetgen
