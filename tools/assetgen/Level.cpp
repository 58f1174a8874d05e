/*
 * Generates the 100 by 50 tile moor level as three tile layers plus collider, trigger and spawn
 * objects. LevelBuilder::build runs one pass per concern over shared grids. m_wall and m_used hold
 * one flag per cell, m_path and m_pool hold one flag per tile corner on a (W+1) x (H+1) grid, and
 * m_obstacles collects pixel boxes as features are stamped. The order matters because later passes
 * read earlier grids: pools keep clear of paths, walls and reserved starts, and features land only
 * on cells none of those touch. The background pass then paints walls, pools and paths into the
 * cells the features left alone, and colliders come last so they include every obstacle box.
 */
#include "assetgen/Level.h"

#include "assetgen/Characters.h"
#include "assetgen/Props.h"
#include "assetgen/Tiles.h"

#include <algorithm>
#include <cmath>

namespace fyr_gd::assetgen
{

namespace
{
constexpr int W = LEVEL_WIDTH;
constexpr int H = LEVEL_HEIGHT;

// A position in tile units, where integer values are tile corners, so the path vertex (25, 26) is
// the top-left corner of cell (25, 26).
struct Point
{
    float x;
    float y;
};

// A cell position in whole tiles, used for starts and the shrine.
struct Cell
{
    int x;
    int y;
};

/// Where the player starts (a cell on the crossing of the two main paths) and where the shrine stands.
constexpr Cell PLAYER_START{49, 25};
constexpr Cell SHRINE_CELL{52, 21};

/// The knights start around the edges of the moor, at least 20 tiles from the player.
const Cell KNIGHT_STARTS[10] = {{5, 5},   {30, 3},  {70, 3},  {94, 5}, {95, 25},
                                {94, 45}, {65, 46}, {34, 46}, {5, 45}, {4, 27}};

// Projects p onto segment ab, clamps the parameter t to [0, 1] so points beyond an end measure to
// that end, and returns the distance to that nearest point. Example: with a=(0,0) and b=(2,0),
// p=(1,1) gives t=2/4=0.5 and distance 1, while p=(-1,0) clamps t from -0.25 to 0 and gives
// distance 1.
float segmentDistance(Point p, Point a, Point b)
{
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    // The squared segment length is the divisor, so a and b must differ.
    const float t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.f, 1.f);
    return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

class LevelBuilder
{
public:
    Level build()
    {
        m_level.width = W;
        m_level.height = H;
        m_level.floor.assign(W * H, 0);
        m_level.background.assign(W * H, 0);
        m_level.top.assign(W * H, 0);
        layFloor();
        buildRuins();
        carvePaths();
        reserveStarts();
        floodPools();
        placeFeatures();
        drawBackground();
        addWalls();
        addObjects();
        return m_level;
    }

private:
    // Row-major cell index; the cell grid is W wide.
    static int index(int x, int y) { return y * W + x; }
    // Corner grids are one wider and one taller than the cell grid, so their rows are W + 1 long.
    static int cornerIndex(int x, int y) { return y * (W + 1) + x; }
    static bool inside(int x, int y) { return x >= 0 && y >= 0 && x < W && y < H; }

    static int feature(int local) { return FEATURES_FIRST_GID + local; }

    // Packs the four corners of cell (x, y) as 1 top-left, 2 top-right, 4 bottom-left and 8
    // bottom-right, so 15 means all four are set. Example: only the two lower corners set gives 4
    // | 8 = 12. Reads corners up to x + 1 and y + 1, so x and y must be valid cell coordinates.
    int cornerBits(const std::vector<bool>& corners, int x, int y) const
    {
        return (corners[cornerIndex(x, y)] ? 1 : 0) | (corners[cornerIndex(x + 1, y)] ? 2 : 0) |
               (corners[cornerIndex(x, y + 1)] ? 4 : 0) | (corners[cornerIndex(x + 1, y + 1)] ? 8 : 0);
    }

    bool isWall(int x, int y) const { return inside(x, y) && m_wall[index(x, y)]; }

    /// A cell that nothing occupies yet: no wall, path, pool, feature or reserved start.
    bool isFree(int x, int y) const
    {
        // The outer ring of cells is never free, and a cell touching even one path or pool corner
        // counts as taken.
        return inside(x, y) && x > 0 && y > 0 && x < W - 1 && y < H - 1 && !m_wall[index(x, y)] &&
               !m_used[index(x, y)] && cornerBits(m_path, x, y) == 0 && cornerBits(m_pool, x, y) == 0;
    }

    bool isFreeBlock(int x0, int y0, int w, int h) const
    {
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x)
                if (!isFree(x, y))
                    return false;
        return true;
    }

    void markUsed(int x0, int y0, int w, int h)
    {
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x)
                if (inside(x, y))
                    m_used[index(x, y)] = true;
    }

    void layFloor()
    {
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
            {
                // Heather grows in patches; plain moss elsewhere, now and then with flowers or pebbles.
                const bool heather =
                    valueNoise(static_cast<float>(x), static_cast<float>(y), 7.f, 0, 17) > 0.6f;
                const float pick = hash01(x, y, 18);
                // Splits pick at 0.4, 0.8 and 0.9 into variants 0 to 3, so variants 0 and 1 take
                // the wide bands and 2 and 3 the narrow ones.
                const int variant = pick < 0.4f ? 0 : (pick < 0.8f ? 1 : (pick < 0.9f ? 2 : 3));
                m_level.floor[index(x, y)] =
                    GROUND_FIRST_GID + (heather ? ground::GROUND_HEATHER : 0) + variant;
            }
    }

    // Fills the inclusive rectangle spanned by the two points in either order; with one shared
    // coordinate that is a straight wall. There is no bounds check, so every coordinate must lie
    // inside the map.
    void wallLine(int x0, int y0, int x1, int y1)
    {
        for (int y = std::min(y0, y1); y <= std::max(y0, y1); ++y)
            for (int x = std::min(x0, x1); x <= std::max(x0, x1); ++x)
                m_wall[index(x, y)] = true;
    }

    // Unlike wallLine, the bounds must be given low to high, or nothing is cleared.
    void breach(int x0, int y0, int x1, int y1)
    {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                m_wall[index(x, y)] = false;
    }

    void buildRuins()
    {
        // The first pass to size m_wall, so it must run before anything reads walls.
        m_wall.assign(W * H, false);
        wallLine(0, 0, W - 1, 0);
        wallLine(0, H - 1, W - 1, H - 1);
        wallLine(0, 0, 0, H - 1);
        wallLine(W - 1, 0, W - 1, H - 1);
        // The old keep in the north-west, its gate facing the path.
        wallLine(10, 5, 22, 5);
        wallLine(10, 13, 22, 13);
        wallLine(10, 5, 10, 13);
        wallLine(22, 5, 22, 13);
        // This south gate lines up with the path branch that runs through (17, 14) into the keep.
        breach(16, 13, 18, 13);
        breach(22, 8, 22, 9);
        breach(13, 5, 14, 5);
        wallLine(14, 9, 17, 9);
        // The chapel ruin in the south-east.
        wallLine(74, 36, 88, 36);
        wallLine(74, 44, 88, 44);
        wallLine(74, 36, 74, 44);
        wallLine(88, 36, 88, 44);
        // This north gate lines up with the path branch that ends at (80, 36) to (80, 39).
        breach(79, 36, 81, 36);
        breach(74, 40, 74, 41);
        breach(85, 44, 86, 44);
        // Fallen walls scattered over the moor.
        wallLine(60, 8, 66, 8);
        wallLine(66, 8, 66, 12);
        wallLine(30, 37, 36, 37);
        wallLine(84, 10, 90, 10);
        wallLine(84, 10, 84, 13);
        wallLine(8, 30, 8, 35);
        wallLine(40, 16, 43, 16);
        wallLine(56, 33, 56, 38);
        wallLine(56, 38, 60, 38);
    }

    void carvePath(const std::vector<Point>& points)
    {
        // Marks every corner closer than 1.3 units to any segment of the polyline, so a path is a
        // band about 2.6 corners wide. Corners are checked against all segments, so joints between
        // segments are filled too.
        for (int cy = 0; cy <= H; ++cy)
            for (int cx = 0; cx <= W; ++cx)
                for (std::size_t i = 0; i + 1 < points.size(); ++i)
                    if (segmentDistance({static_cast<float>(cx), static_cast<float>(cy)}, points[i],
                                        points[i + 1]) < 1.3f)
                        m_path[cornerIndex(cx, cy)] = true;
    }

    void carvePaths()
    {
        m_path.assign((W + 1) * (H + 1), false);
        // The east-west road; (25, 26) and (75, 24) are the vertices where the two side branches
        // begin.
        carvePath({{1, 24}, {12, 22}, {25, 26}, {38, 23}, {50, 26}, {62, 27}, {75, 24}, {88, 26}, {99, 25}});
        // The north-south road; its vertex (50, 26) sits next to PLAYER_START, making the
        // crossing.
        carvePath({{50, 1}, {48, 12}, {50, 26}, {53, 37}, {50, 49}});
        carvePath({{25, 26}, {21, 18}, {17, 14}, {17, 11}});
        carvePath({{75, 24}, {78, 32}, {80, 36}, {80, 39}});
    }

    void reserveStarts()
    {
        m_used.assign(W * H, false);
        // A 5 x 5 block centred on the player, so nothing is placed right beside the spawn.
        markUsed(PLAYER_START.x - 2, PLAYER_START.y - 2, 5, 5);
        // Covers cells 51 to 54 across and 20 to 24 down around the shrine.
        markUsed(SHRINE_CELL.x - 1, SHRINE_CELL.y - 1, 4, 5);
        // Each knight start keeps a 3 x 3 block centred on it.
        for (const Cell& c : KNIGHT_STARTS)
            markUsed(c.x - 1, c.y - 1, 3, 3);
    }

    /// Peat pools: wobbly ellipses of corners, kept clear of paths, walls and starts.
    void floodPools()
    {
        m_pool.assign((W + 1) * (H + 1), false);
        struct Pool
        {
            float cx, cy, rx, ry;
        };
        // Each entry is a centre and two radii in corner units.
        const Pool pools[] = {{32, 10, 6, 3.5f}, {68, 17, 5, 3}, {16, 38, 6, 4},   {42, 42, 4, 3},
                              {91, 31, 4, 3},    {62, 43, 5, 3}, {36, 30, 3, 2},   {6, 12, 3, 3},
                              {78, 4, 4, 2},     {24, 45, 3, 2}, {86, 19, 3, 2.5f}};
        // Only interior corners are tested, so pools never touch the map edge, and each pool only
        // adds corners to those already set.
        for (const Pool& pool : pools)
            for (int cy = 1; cy < H; ++cy)
                for (int cx = 1; cx < W; ++cx)
                {
                    const float dx = (static_cast<float>(cx) - pool.cx) / pool.rx;
                    const float dy = (static_cast<float>(cy) - pool.cy) / pool.ry;
                    const float wobble = (hash01(cx, cy, 23) - 0.5f) * 0.5f;
                    // The normalised ellipse distance plus a per-corner hash offset must stay
                    // within 1. Example: for the first pool, corner (38, 10) gives dx=1 and dy=0,
                    // so it floods only when its wobble is zero or below, which makes the rim
                    // ragged.
                    if (dx * dx + dy * dy + wobble <= 1.f && cornerClear(cx, cy))
                        m_pool[cornerIndex(cx, cy)] = true;
                }
    }

    /// A pool corner needs two corners of room from paths and one cell of room from walls and starts.
    bool cornerClear(int cx, int cy) const
    {
        // Any path corner in the 5 x 5 corner window around (cx, cy) rejects it, leaving two
        // corners of dry ground beside each path.
        for (int y = cy - 2; y <= cy + 2; ++y)
            for (int x = cx - 2; x <= cx + 2; ++x)
                if (x >= 0 && y >= 0 && x <= W && y <= H && m_path[cornerIndex(x, y)])
                    return false;
        // A corner touches cells cx-1..cx and cy-1..cy; widening that to cx-2..cx+1 and cy-2..cy+1
        // adds the one-cell margin from walls and reserved cells.
        for (int y = cy - 2; y <= cy + 1; ++y)
            for (int x = cx - 2; x <= cx + 1; ++x)
                if (inside(x, y) && (m_wall[index(x, y)] || m_used[index(x, y)]))
                    return false;
        return true;
    }

    void placeFeatures()
    {
        // Every scatter call and growReeds draw from this one generator in turn, so changing a
        // count or the order of calls moves every later feature.
        Random rng(2024);
        // Arches go first at fixed cells, so the scattered features work around them; an arch
        // whose block is taken is silently left out.
        placeArch(27, 20);
        placeArch(63, 30);
        placeArch(44, 5);
        scatter(rng, 16, features::TREE_W, features::TREE_H, [this](int x, int y) { placeTree(x, y); });
        scatter(rng, 7, features::BOULDER_W, features::BOULDER_H,
                [this](int x, int y) { placeBoulder(x, y); });
        scatter(rng, 40, 1, 1,
                [this, &rng](int x, int y) { placeRock(x, y, rng.range(0, features::ROCK_COUNT - 1)); });
        growReeds(rng);
    }

    /// Tries random places until `count` pictures of w x h tiles stand on free ground.
    template <typename Place> void scatter(Random& rng, int count, int w, int h, Place place)
    {
        // Stops after 5000 tries in total even if fewer than count pictures were placed, and
        // reports nothing.
        for (int tries = 0; count > 0 && tries < 5000; ++tries)
        {
            // A try at x or y of 1 always fails, because its margin reaches border cells that
            // isFree rejects.
            const int x = rng.range(1, W - 1 - w);
            const int y = rng.range(1, H - 1 - h);
            // One cell of moss around each picture keeps features from clumping into walls of their own.
            if (isFreeBlock(x - 1, y - 1, w + 2, h + 2))
            {
                place(x, y);
                --count;
            }
        }
    }

    void stampPicture(int topLeft, int x0, int y0, int w, int h, int topRows)
    {
        for (int dy = 0; dy < h; ++dy)
            for (int dx = 0; dx < w; ++dx)
            {
                // The first topRows rows go to the top layer and the rest to the background layer,
                // so topRows 0 keeps the whole picture in the background.
                auto& layer = dy < topRows ? m_level.top : m_level.background;
                layer[index(x0 + dx, y0 + dy)] = feature(features::blockTile(topLeft, dx, dy));
            }
        markUsed(x0, y0, w, h);
    }

    void placeTree(int x, int y)
    {
        stampPicture(features::TREE, x, y, features::TREE_W, features::TREE_H, features::TREE_H - 1);
        // The trunk box sits in the second column of the tree's bottom row, offset inside that
        // tile.
        const int trunkX = (x + 1) * TILE;
        const int trunkY = (y + features::TREE_H - 1) * TILE;
        m_obstacles.push_back({trunkX + 8, trunkY + 12, 16, 18});
    }

    void placeArch(int x, int y)
    {
        if (!isFreeBlock(x, y, features::ARCH_W, features::ARCH_H))
            return;
        stampPicture(features::ARCH, x, y, features::ARCH_W, features::ARCH_H, features::ARCH_H - 1);
        const int baseY = (y + features::ARCH_H - 1) * TILE;
        // Two pillar boxes, one in the arch's first column and one in its third, both starting at
        // the top of the bottom row.
        m_obstacles.push_back({x * TILE + 6, baseY, 22, 28});
        m_obstacles.push_back({(x + 2) * TILE + 6, baseY, 22, 28});
    }

    void placeBoulder(int x, int y)
    {
        stampPicture(features::BOULDER, x, y, features::BOULDER_W, features::BOULDER_H, 0);
        m_obstacles.push_back({x * TILE + 6, y * TILE + 14, 52, 44});
    }

    void placeRock(int x, int y, int variant)
    {
        m_level.background[index(x, y)] = feature(features::ROCK_BASE + variant);
        markUsed(x, y, 1, 1);
        m_obstacles.push_back({x * TILE + 4, y * TILE + 8, 24, 20});
    }

    /// Reeds stand on the free cells beside the pools.
    void growReeds(Random& rng)
    {
        for (int y = 1; y < H - 1; ++y)
            for (int x = 1; x < W - 1; ++x)
            {
                // A cell qualifies when any of its four neighbours touches a pool corner. isFree
                // rejects cells that touch a pool themselves, so reeds ring the water's edge.
                const bool besidePool = cornerBits(m_pool, x - 1, y) || cornerBits(m_pool, x + 1, y) ||
                                        cornerBits(m_pool, x, y - 1) || cornerBits(m_pool, x, y + 1);
                if (besidePool && isFree(x, y) && rng.unit() < 0.45f)
                {
                    m_level.background[index(x, y)] =
                        feature(features::REED_BASE + rng.range(0, features::REED_COUNT - 1));
                    markUsed(x, y, 1, 1);
                }
            }
    }

    void drawBackground()
    {
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
            {
                int& gid = m_level.background[index(x, y)];
                // Walls win over pools and pools over paths; any other cell keeps the feature id
                // or the 0 already there.
                if (m_wall[index(x, y)])
                {
                    // Bits for wall neighbours are 1 north, 2 east, 4 south and 8 west. Example: a
                    // cell in the middle of a horizontal wall gets 2 | 8 = 10, and a lone wall
                    // cell gets 0.
                    const int bits = (isWall(x, y - 1) ? 1 : 0) | (isWall(x + 1, y) ? 2 : 0) |
                                     (isWall(x, y + 1) ? 4 : 0) | (isWall(x - 1, y) ? 8 : 0);
                    gid = feature(features::WALL_BASE + bits);
                }
                else if (const int pool = cornerBits(m_pool, x, y); pool != 0)
                    gid = feature(features::POOL_BASE + pool);
                else if (const int path = cornerBits(m_path, x, y); path != 0)
                    gid = feature(features::PATH_BASE + path);
            }
    }

    /// Walls over the ruins and the deep water, merged into as few rectangles as the cells allow,
    /// then the smaller boxes over stones, trunks and pillars.
    void addWalls()
    {
        std::vector<bool> blocked(W * H, false);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                blocked[index(x, y)] = m_wall[index(x, y)] || cornerBits(m_pool, x, y) == 15;
        std::vector<PixelRect> rects;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
            {
                if (!blocked[index(x, y)])
                    continue;
                // Greedy merge: from the first blocked cell in row-major order, take the longest
                // run along the row, grow it down while the whole run stays blocked, then clear
                // those cells so later scans skip them. Example: the keep's top wall at (10, 5)
                // runs to x=12 before the breach, and row 6 is blocked only at x=10, so it becomes
                // one 3 x 1 rectangle.
                int w = 0;
                while (x + w < W && blocked[index(x + w, y)])
                    ++w;
                int h = 1;
                while (y + h < H &&
                       std::all_of(blocked.begin() + index(x, y + h), blocked.begin() + index(x + w, y + h),
                                   [](bool b) { return b; }))
                    ++h;
                for (int dy = 0; dy < h; ++dy)
                    std::fill(blocked.begin() + index(x, y + dy), blocked.begin() + index(x + w, y + dy),
                              false);
                rects.push_back({x * TILE, y * TILE, w * TILE, h * TILE});
            }
        // Feature boxes are appended after the merged rectangles and are not merged with them.
        rects.insert(rects.end(), m_obstacles.begin(), m_obstacles.end());
        int number = 1;
        // All colliders are named Wall1, Wall2 and so on in that order.
        for (const PixelRect& r : rects)
            m_level.objects.push_back({"Wall" + std::to_string(number++), "Collider", r, {}});
    }

    static std::vector<MapProperty> textureProperties(const std::string& texture)
    {
        return {
            {"Texture", "string", texture}, {"TextureRectLeft", "int", "0"}, {"TextureRectTop", "int", "0"}};
    }

    static std::vector<MapProperty> sheetProperties(const SheetInfo& sheet, const std::string& speed)
    {
        std::vector<MapProperty> properties = textureProperties(sheet.image);
        properties.push_back({"Columns", "int", std::to_string(sheet.columns)});
        properties.push_back({"Rows", "int", std::to_string(sheet.rows)});
        properties.push_back({"AnimationSpeed", "float", speed});
        return properties;
    }

    void addObjects()
    {
        const PropInfo shrine = shrineProp();
        // The trigger box takes the shrine prop's size and is placed at the shrine cell.
        m_level.objects.push_back({"Trigger",
                                   "Trigger",
                                   {SHRINE_CELL.x * TILE, SHRINE_CELL.y * TILE, shrine.width, shrine.height},
                                   textureProperties(shrine.image)});
        // Power-up templates: only their size and texture matter, the game scatters the copies.
        const PropInfo heart = heartProp();
        const PropInfo gem = gemProp();
        // Both templates sit at fixed pixel spots near the top-left corner.
        m_level.objects.push_back(
            {"Health", "Powerup", {48, 48, heart.width, heart.height}, textureProperties(heart.image)});
        m_level.objects.push_back(
            {"Speed", "Powerup", {96, 48, gem.width, gem.height}, textureProperties(gem.image)});

        // The speed is a decimal string, because the writer parses every float property with
        // std::stod.
        std::vector<MapProperty> player = sheetProperties(playerSheet(), "0.12");
        player.push_back({"InputPlayerIdx", "int", "0"});
        m_level.gameObjects.push_back(
            {"Player0", "Sprite", {PLAYER_START.x * TILE, PLAYER_START.y * TILE, TILE, TILE}, player});
        // Knight n takes KNIGHT_STARTS[n - 1], so its name and InputEnemyIdx both run from 1 to
        // 10.
        for (int n = 1; n <= 10; ++n)
        {
            const Cell c = KNIGHT_STARTS[n - 1];
            std::vector<MapProperty> knight = sheetProperties(knightSheet(), "0.15");
            knight.push_back({"InputEnemyIdx", "int", std::to_string(n)});
            m_level.gameObjects.push_back(
                {"Enemy" + std::to_string(n), "Sprite", {c.x * TILE, c.y * TILE, TILE, TILE}, knight});
        }
    }

    // Filled pass by pass and returned by copy from build.
    Level m_level;
    std::vector<bool> m_wall;
    std::vector<bool> m_path;
    std::vector<bool> m_pool;
    std::vector<bool> m_used;
    std::vector<PixelRect> m_obstacles;
};
} // namespace

// A fresh builder per call, so every grid starts empty.
Level buildLevel()
{
    return LevelBuilder().build();
}

} // namespace fyr_gd::assetgen
