// The tile layers of a level look as Tiled shows them: each small map in tests/maps/tiled goes through the
// real map reader and tile pass, is drawn in the game's draw-layer order and compared pixel for pixel with
// the picture Tiled's own renderer made of it (<map>.tiled.png, see scripts/render-tiled-references.sh).
#include "level/TileMapLoader.h"
#include "objects/EventBus.h"
#include "objects/GameObject.h"
#include "objects/GameObjectManager.h"
#include "rendering/SpriteManager.h"
#include "rendering/TileLayerRenderComponent.h"
#include "support/LoadedTileMap.h"
#include "support/StreamCapture.h"
#include "support/TestWorkspace.h"

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/System/Err.hpp>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace fyr_gd;
using namespace quagmoor_test;
namespace fs = std::filesystem;

namespace
{

fs::path mapFolder()
{
    return quagmoor_test::sourceDir() / "tests" / "maps" / "tiled";
}

/// The text of a map of the folder.
std::string mapText(const char* file)
{
    std::ifstream in(mapFolder() / file);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Case
{
    /// The map file's name without ".tmj".
    const char* map;
    /// Tiled widens its picture by the layer offsets that reach left or up: the world point at its corner.
    sf::Vector2f origin;
    /// Largest difference allowed per colour channel: layer opacity may round one step apart.
    int tolerance;
};

TEST(TiledRender, EachMapLooksAsTiledDrawsIt)
{
    const std::vector<Case> cases{
        {"flips", {0.f, 0.f}, 0},          // every combination of Tiled's three flip bits
        {"margin_spacing", {0.f, 0.f}, 0}, // a tileset with margin, spacing and spare pixels at its right
        {"tall_tiles", {0.f, 0.f}, 0},     // tiles taller than the map's cells stand on their cell's bottom
        {"hidden", {0.f, 0.f}, 0},         // a hidden tile layer is not drawn
        {"opacity", {0.f, 0.f}, 1},        // layer opacity
        {"offsets", {-5.f, -2.f}, 0},      // layer offsets, also left and up
        {"groups", {0.f, 0.f}, 1},         // nested groups: offsets add up, opacities multiply, hidden hides
        {"compressed", {0.f, 0.f}, 0},     // base64 tile data with zlib, gzip, zstd and no compression
        {"overlap_tilesets", {0.f, 0.f}, 0}, // wide tiles of another tileset lie under their right neighbour
        {"overlap_big", {0.f, 0.f}, 0},      // big tiles over the cells they reach, across the game's squares
        {"half_offsets", {0.f, 0.f}, 0},     // offsets of half a pixel round as Tiled's painter rounds them
        // Sixteen faint layers at an opacity between two 256ths, the lower of which Tiled's painter takes:
        // where it rounds each blend once, alpha blending rounds twice, a step apart at most each time.
        {"stacked", {0.f, 0.f}, 2},
        {"colour_key", {0.f, 0.f}, 0}, // a tileset's transparent colour shows the floor through
        // A flipped tile half a pixel off the grid rounds the other way along its flipped axes.
        {"flip_h_half_x", {0.f, 0.f}, 0},
        {"flip_v_half_y", {0.f, 0.f}, 0},
        {"flip_hvd_half_x", {0.f, 0.f}, 0}, // turned too, from a tileset with margin and spacing
        // Tiles larger than the grid from several tilesets overlap inside one layer, right then down.
        {"overlap_large", {0.f, 0.f}, 0},
        {"overlap_large_2", {0.f, 0.f}, 0},
        // Tile objects mirrored and stretched to other sizes than their tile's, on half pixels.
        {"stretched_objects", {-3.f, 0.f}, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.map);
        sf::Image reference;
        ASSERT_TRUE(reference.loadFromFile((mapFolder() / (std::string(c.map) + ".tiled.png")).string()));
        LoadedTileMap level(mapFolder() / (std::string(c.map) + ".tmj"), mapFolder());
        const sf::Image drawn = level.draw(reference.getSize(), c.origin);
        EXPECT_TRUE(level.everyTileIsOneQuad());
        const std::string difference = firstDifference(drawn, overBlack(reference), c.tolerance);
        if (!difference.empty())
            drawn.saveToFile(std::string(c.map) + ".game.png");
        EXPECT_EQ(difference, "");
    }
}

TEST(TiledRender, ATileLayerNamedAfterNoDrawLayerIsReportedOnceAtLoad)
{
    const fs::path folder = quagmoor_test::workDir() / "maps";
    fs::create_directories(folder);
    std::string text = mapText("hidden.tmj");
    // The shown layer "Background" becomes "Decor"; the hidden "Top" is not drawn anyway.
    const std::string from = "\"name\": \"Background\"";
    ASSERT_NE(text.find(from), std::string::npos);
    text.replace(text.find(from), from.size(), "\"name\": \"Decor\"");
    std::ofstream(folder / "decor.tmj") << text;

    quagmoor_test::StreamCapture err(sf::err());
    LoadedTileMap level(folder / "decor.tmj", mapFolder());
    EXPECT_EQ(err.text(),
              "Tile layer \"Decor\" is not drawn: tile layers are drawn only when named \"Floor\", "
              "\"Background\", \"Objects\", \"GameObjects\" or \"Top\"\n");
}

TEST(TiledRender, LayersListedOutOfTheDrawOrderAreReportedOnceAtLoad)
{
    const fs::path folder = quagmoor_test::workDir() / "maps";
    fs::create_directories(folder);
    std::string text = mapText("flips.tmj");
    struct Case
    {
        const char* name;
        bool swapped;
        std::string expected;
    };
    // flips.tmj lists "Floor", then "Top".
    const Case cases[] = {
        {"in the draw order", false, ""},
        {"the top layer listed first", true,
         "The map lists its layers \"Top\", \"Floor\"; the game draws them in its draw layers' order, "
         "\"Floor\", \"Top\"\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string map = text;
        const std::string floor = "\"name\": \"Floor\"";
        const std::string top = "\"name\": \"Top\"";
        ASSERT_LT(map.find(floor), map.find(top));
        if (c.swapped)
        {
            map.replace(map.find(top), top.size(), floor);
            map.replace(map.find(floor), floor.size(), top);
        }
        std::ofstream(folder / "order.tmj") << map;
        quagmoor_test::StreamCapture err(sf::err());
        LoadedTileMap level(folder / "order.tmj", mapFolder());
        EXPECT_EQ(err.text(), c.expected);
    }
}

TEST(TiledRender, ADesignersLevelLooksAsTiledDrawsItAsItsWaterFlows)
{
    // A TMX map with its tileset in a .tsx file, a rock from a tile template, a flipped tile object, an
    // image layer and animated water; and the JSON that Tiled's export makes of it. Tiled drew both
    // pictures after the water had flowed 550 and 2150 ms (tests/maps/designer/make-map.py).
    const fs::path folder = quagmoor_test::sourceDir() / "tests" / "maps" / "designer";
    const sf::Vector2u mapSize(30 * 32, 20 * 32);
    struct Time
    {
        int ms;
        int frames;
    };
    for (const char* file : {"level.tmj", "level.tmx"})
    {
        SCOPED_TRACE(file);
        LoadedTileMap level(folder / file, folder);
        int played = 0;
        for (const Time time : {Time{550, 55}, Time{2150, 160}})
        {
            SCOPED_TRACE(time.ms);
            // Frames of 10 ms: the time is the sum of many frames, as in a run.
            level.play(time.frames,
                       static_cast<float>(time.ms - played) / 1000.f / static_cast<float>(time.frames));
            played = time.ms;
            sf::Image reference;
            ASSERT_TRUE(reference.loadFromFile(
                (folder / ("level." + std::to_string(time.ms) + "ms.tiled.png")).string()));
            // Tiled widens its picture by the image layer's offset; beyond the map it is empty.
            sf::Image inside;
            inside.create(mapSize.x, mapSize.y);
            inside.copy(reference, 0, 0,
                        sf::IntRect(0, 0, static_cast<int>(mapSize.x), static_cast<int>(mapSize.y)));
            EXPECT_EQ(reference.getPixel(reference.getSize().x - 1, reference.getSize().y - 1),
                      sf::Color::Transparent);
            const sf::Image drawn = level.draw(mapSize, {0.f, 0.f});
            const std::string difference = firstDifference(drawn, overBlack(inside), 1);
            if (!difference.empty())
                drawn.saveToFile(std::string(file) + "." + std::to_string(time.ms) + ".game.png");
            EXPECT_EQ(difference, "");
        }
    }
}

} // namespace
