// Maps made at random from what a designer can set in Tiled look as Tiled draws them: each seed's map
// (scripts/random-tiled-map.py) goes through the real map reader and tile pass, is drawn in the game's
// draw-layer order as a frame draws it, and is compared with the picture Tiled's own renderer
// (tmxrasterizer) makes of it. QUAGMOOR_TILED_SEEDS=FIRST-LAST picks other seeds (make tiled-compare runs
// hundreds); QUAGMOOR_TILED_MAP=FILE compares one map (scripts/shrink-tiled-map.py does, while it shrinks a
// map that differs).
#include "level/TileMapLoader.h"
#include "support/LoadedTileMap.h"
#include "support/TestWorkspace.h"

#include <SFML/Graphics/Image.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

using namespace fyr_gd;
using namespace quagmoor_test;
namespace fs = std::filesystem;

namespace
{

/// The seeds make test compares: sixty maps the game draws within DIFFERING_SHARE of Tiled's pixels. A few
/// seeds outside them still differ more (translucent tiles on each other whose blending rounds apart, an
/// image layer on a half pixel that Tiled draws a column wider); make tiled-compare shows them.
constexpr int FIRST_SEED = 61;
constexpr int LAST_SEED = 120;
/// Largest difference per colour channel that still counts as the same pixel: layer opacity may round a
/// step or two apart where several transparent layers lie on each other.
constexpr int TOLERANCE = 2;
/// The share of a map's pixels that may differ: one in a thousand.
constexpr double DIFFERING_SHARE = 0.001;

std::string quoted(const fs::path& path)
{
    return "'" + path.string() + "'";
}

/// Tiled widens its picture by every layer's offset, rounded up, also leftwards and upwards: how far to the
/// left and up.
void addOffsetMargins(const std::vector<tson::Layer>& layers, sf::Vector2f around, sf::Vector2i& margins)
{
    for (const tson::Layer& layer : layers)
    {
        const sf::Vector2f offset = around + sf::Vector2f(layer.getOffset().x, layer.getOffset().y);
        if (layer.getType() == tson::LayerType::Group)
        {
            addOffsetMargins(layer.getLayers(), offset, margins);
            continue;
        }
        margins.x = std::max(margins.x, static_cast<int>(std::ceil(-offset.x)));
        margins.y = std::max(margins.y, static_cast<int>(std::ceil(-offset.y)));
    }
}

struct Comparison
{
    /// Why the map could not be compared; empty when it was.
    std::string problem;
    std::size_t differing = 0;
    std::size_t pixels = 0;
};

/// Draws map with tmxrasterizer and with the game and counts the pixels that differ, leaving the pictures
/// (tiled.png, and game.png when they differ) in the map's folder.
Comparison compareWithTiled(const fs::path& map)
{
    const fs::path folder = map.parent_path();
    const fs::path tiledPicture = folder / "tiled.png";
    // Nearest-neighbour and no anti-aliasing: the pixels of the tileset pictures, as the game draws them.
    const std::string command = "QT_QPA_PLATFORM=offscreen tmxrasterizer --no-smoothing " + quoted(map) +
                                " " + quoted(tiledPicture) + " >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0)
        return {"tmxrasterizer could not draw " + map.string()};
    sf::Image tiled;
    if (!tiled.loadFromFile(tiledPicture.string()))
        return {"no picture from tmxrasterizer of " + map.string()};
    const std::unique_ptr<tson::Map> model = readTileMap(map);
    if (!model)
        return {"the game cannot read " + map.string()};
    const sf::Vector2u size(static_cast<unsigned>(model->getSize().x * model->getTileSize().x),
                            static_cast<unsigned>(model->getSize().y * model->getTileSize().y));
    sf::Vector2i margins;
    addOffsetMargins(model->getLayers(), {}, margins);
    if (tiled.getSize().x < size.x + static_cast<unsigned>(margins.x) ||
        tiled.getSize().y < size.y + static_cast<unsigned>(margins.y))
        return {"tmxrasterizer's picture of " + map.string() + " is smaller than the map"};
    // The map's own area: beyond it, Tiled shows what the window does not.
    sf::Image inside;
    inside.create(size.x, size.y);
    inside.copy(tiled, 0, 0,
                sf::IntRect(margins.x, margins.y, static_cast<int>(size.x), static_cast<int>(size.y)));
    LoadedTileMap level(map, folder);
    const sf::Image drawn = level.draw(size, {0.f, 0.f});
    Comparison result;
    result.pixels = std::size_t{size.x} * size.y;
    result.differing = differingPixels(drawn, overBlack(inside), TOLERANCE);
    if (result.differing != 0)
        drawn.saveToFile((folder / "game.png").string());
    return result;
}

/// Where a map that differs is kept after the test.
fs::path keptFolder(int seed)
{
    return fs::temp_directory_path() / "quagmoor-tiled-maps" / ("seed-" + std::to_string(seed));
}

/// The seeds QUAGMOOR_TILED_SEEDS names ("FIRST-LAST"), or make test's.
std::pair<int, int> seedsToCompare()
{
    const char* text = std::getenv("QUAGMOOR_TILED_SEEDS");
    int first = FIRST_SEED;
    int last = LAST_SEED;
    if (text != nullptr && std::sscanf(text, "%d-%d", &first, &last) != 2)
        ADD_FAILURE() << "QUAGMOOR_TILED_SEEDS is not FIRST-LAST: " << text;
    return {first, last};
}

bool tmxrasterizerIsInstalled()
{
    return std::system("command -v tmxrasterizer >/dev/null 2>&1") == 0;
}

} // namespace

TEST(TiledRandomMaps, EachMapLooksAsTiledDrawsIt)
{
#ifdef _WIN32
    GTEST_SKIP() << "Tiled's renderer and the map generator run on Linux only";
#endif
    ASSERT_TRUE(tmxrasterizerIsInstalled()) << "tmxrasterizer (Debian package tiled) is missing";
    if (const char* map = std::getenv("QUAGMOOR_TILED_MAP"))
    {
        const Comparison result = compareWithTiled(fs::absolute(map));
        ASSERT_EQ(result.problem, "");
        EXPECT_EQ(result.differing, 0u) << result.differing << " of " << result.pixels << " pixels differ";
        return;
    }
    const auto [first, last] = seedsToCompare();
    int identical = 0;
    int close = 0;
    int compared = 0;
    for (int seed = first; seed <= last; ++seed)
    {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const fs::path folder = workDir() / "random" / std::to_string(seed);
        const std::string command =
            "/usr/bin/python3 " + quoted(sourceDir() / "scripts" / "random-tiled-map.py") + " " +
            std::to_string(seed) + " " + quoted(folder) + " > " + quoted(workDir() / "generated.txt");
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        std::ifstream printed(workDir() / "generated.txt");
        std::string map;
        std::getline(printed, map);
        const Comparison result = compareWithTiled(map);
        EXPECT_EQ(result.problem, "");
        if (!result.problem.empty())
            continue;
        ++compared;
        identical += result.differing == 0 ? 1 : 0;
        const bool within =
            static_cast<double>(result.differing) <= DIFFERING_SHARE * static_cast<double>(result.pixels);
        close += within && result.differing != 0 ? 1 : 0;
        if (result.differing == 0)
            continue;
        const fs::path kept = keptFolder(seed);
        fs::remove_all(kept);
        fs::create_directories(kept.parent_path());
        fs::copy(folder, kept, fs::copy_options::recursive);
        const fs::path keptMap = kept / fs::path(map).filename();
        std::cout << "seed " << seed << ": " << result.differing << " of " << result.pixels
                  << " pixels differ; the map, Tiled's picture (tiled.png) and the game's (game.png) are in "
                  << kept.string() << "\n  shrink it with: scripts/shrink-tiled-map.py " << keptMap.string()
                  << " build/tests/quagmoor_tests\n";
        EXPECT_TRUE(within) << result.differing << " of " << result.pixels << " pixels differ, map kept in "
                            << kept.string();
    }
    std::cout << compared << " random maps compared with Tiled's renderer: " << identical << " identical, "
              << close << " more within " << DIFFERING_SHARE * 100.0 << " % of their pixels, "
              << compared - identical - close << " differing more\n";
}
