/*
 * Tests how Tiled JSON maps are loaded into the TileMap game object. Each test writes tileset
 * images and a map into a res folder under the working directory, reads it with readTileMap and
 * passes it to loadTileLayers. It then either inspects the TileLayer of each
 * TileLayerRenderComponent or draws a frame. Every tileset pixel has a colour worked out from the
 * tile's number and a seed for each tileset, and each tile's top-left pixel is white. So a pixel
 * read back tells the tile, the tileset and whether it was flipped. Error tests capture sf::err or
 * std::cerr and compare the text line by line.
 */
#include "level/TileMapLoader.h"
#include "objects/GameObject.h"
#include "objects/GameObjectManager.h"
#include "rendering/CameraRenderComponent.h"
#include "rendering/SpriteRenderComponent.h"
#include "rendering/TileLayerRenderComponent.h"
#include "support/StreamCapture.h"
#include "support/TileShots.h"

#include <SFML/Graphics/Image.hpp>
#include <SFML/System/Err.hpp>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>

using namespace fyr_gd;
using nlohmann::json;
namespace fs = std::filesystem;

namespace
{

constexpr int TW = 8; // map tile width
constexpr int TH = 6; // map tile height

/// The colour of tile n of a tileset image; its top-left pixel is white, so a flipped tile shows.
sf::Color tileColour(unsigned n, unsigned seed)
{
    // Red and green step with the tile number and blue is the seed: tile 1 with seed 10 is (53,
    // 189, 10). The ground seed 10 and the walls seed 250 keep the two tilesets apart even at
    // equal tile numbers.
    return sf::Color(static_cast<sf::Uint8>(40 + 13 * n), static_cast<sf::Uint8>(200 - 11 * n),
                     static_cast<sf::Uint8>(seed));
}

// Writes a grid of columns x rows tiles, each TW x TH, numbered row by row. In a 4-column image
// the pixel (9, 7) lies in column 1, row 1, which is tile 5.
void saveTileset(const fs::path& file, unsigned columns, unsigned rows, unsigned seed)
{
    sf::Image image;
    image.create(columns * TW, rows * TH);
    for (unsigned y = 0; y < rows * TH; ++y)
        for (unsigned x = 0; x < columns * TW; ++x)
        {
            const bool corner = x % TW == 0 && y % TH == 0;
            image.setPixel(x, y, corner ? sf::Color::White : tileColour(y / TH * columns + x / TW, seed));
        }
    // ASSERT_TRUE in a void helper ends only this function on failure; the calling test keeps
    // running.
    ASSERT_TRUE(image.saveToFile(file.string()));
}

// data holds one gid per cell, row by row, with 0 for an empty cell.
json tileLayer(const std::string& name, int width, int height, std::vector<std::uint32_t> data)
{
    return {{"name", name}, {"type", "tilelayer"}, {"width", width}, {"height", height}, {"data", data}};
}

/// A folder "res" with a 4 x 4 tileset "ground" (gids 1-10) and a 2 x 2 tileset "walls" (gids 11-14).
class TileMapLoaderTest : public ::testing::Test
{
protected:
    // create_directory leaves an existing res in place, while both tileset images are written anew
    // for every test; the two managers are initialised before any map is loaded into them.
    TileMapLoaderTest() : m_spriteManager(m_window)
    {
        fs::create_directory("res");
        saveTileset("res/ground.png", 4, 4, 10);
        saveTileset("res/walls.png", 2, 2, 250);
        m_spriteManager.init();
        m_objects.init();
    }
    ~TileMapLoaderTest() override
    {
        m_objects.shutdown();
        m_spriteManager.shutdown();
    }

    json mapWith(const std::vector<json>& layers)
    {
        // The ground image holds 16 tiles but declares only 10, so gids 11 to 14 belong to walls.
        // The map is 4 x 4 cells of TW x TH.
        json tilesets =
            json::array({{{"firstgid", 1}, {"tilecount", 10}, {"name", "ground"}, {"image", "ground.png"}},
                         {{"firstgid", 11}, {"tilecount", 4}, {"name", "walls"}, {"image", "walls.png"}}});
        return {{"width", 4},       {"height", 4},      {"tilewidth", TW},
                {"tileheight", TH}, {"layers", layers}, {"tilesets", tilesets}};
    }

    /// Loads the map from res/ and returns the tile layers of the "TileMap" object.
    std::vector<const TileLayer*> load(const json& mapJson)
    {
        // The temporary stream is flushed and closed at the end of this statement, before
        // readTileMap opens the file.
        std::ofstream("res/map.tmj") << mapJson.dump();
        std::unique_ptr<tson::Map> map = readTileMap("res/map.tmj");
        // EXPECT rather than ASSERT, so a failed read still passes a null map to loadTileLayers;
        // that builds no TileMap, and the returned list is empty.
        EXPECT_NE(map, nullptr);
        loadTileLayers(map, "res", m_spriteManager);
        m_tileMap = m_objects.getGameObject("TileMap");
        // The pointers point into components held by m_tileMap, which the fixture keeps for the
        // rest of the test; they come in the order of getComponents.
        std::vector<const TileLayer*> layers;
        if (m_tileMap)
            for (const auto& component : m_tileMap->getComponents())
                if (auto tiles = std::dynamic_pointer_cast<TileLayerRenderComponent>(component))
                    layers.push_back(&tiles->getTileLayer());
        return layers;
    }

    sf::RenderWindow m_window;
    SpriteManager m_spriteManager;
    GameObjectManager m_objects;
    std::shared_ptr<GameObject> m_tileMap;
};

/// Clears the window, draws the manager's layers and returns what the window shows.
sf::Image drawFrame(sf::RenderWindow& window, SpriteManager& manager)
{
    // Clearing to black first means cells that no layer covers read back as Black.
    window.clear(sf::Color::Black);
    manager.draw();
    // The window's contents reach an image through a texture of the window's full size updated
    // from it.
    sf::Texture shot;
    shot.create(window.getSize().x, window.getSize().y);
    shot.update(window);
    return shot.copyToImage();
}

// Lists the cell index of each sprite in the order layer.sprites() gives them; indexes count row
// by row, so in a 2 x 2 layer column 1, row 1 is cell 3.
std::vector<int> cellsOf(const TileLayer& layer)
{
    std::vector<int> cells;
    for (const TileSprite& tile : layer.sprites())
        cells.push_back(tile.tileIndex);
    return cells;
}

} // namespace

TEST(TileMapLoading, TheResourceFolderIsAssetsBesideTheWorkingDirectory)
{
    // The path is relative, so it depends on the working directory the test workspace sets.
    EXPECT_EQ(resourceFolder(), fs::path("../assets"));
    EXPECT_EQ(resourceFolder() / MAP_FILE_NAME, fs::path("../assets/map2.0.tmj"));
}

TEST_F(TileMapLoaderTest, ATwoByTwoLayerHasSpritesOnlyForItsFilledCells)
{
    // Cells 1 and 3 hold gids 5 and 6; the empty cells 0 and 2 get no sprite.
    const auto layers = load(mapWith({tileLayer("Floor", 2, 2, {0, 5, 0, 6})}));
    ASSERT_EQ(layers.size(), 1u);
    const TileLayer& floor = *layers[0];
    EXPECT_EQ(floor.name, "Floor");
    EXPECT_EQ(floor.layerSize, sf::Vector2i(2, 2));
    EXPECT_EQ(floor.tileSize, sf::Vector2i(TW, TH));
    ASSERT_EQ(cellsOf(floor), (std::vector<int>{1, 3}));
    // Cell 1 is column 1, row 0 and cell 3 is column 1, row 1; each is placed at column times TW
    // and row times TH.
    EXPECT_EQ(floor.sprites()[0].sprite->getPosition(), sf::Vector2f(TW, 0));
    EXPECT_EQ(floor.sprites()[1].sprite->getPosition(), sf::Vector2f(TW, TH));
    // gid 5 is tile 4 of a 4-wide image, gid 6 tile 5.
    EXPECT_EQ(floor.sprites()[0].sprite->getTextureRect(), sf::IntRect(0, TH, TW, TH));
    EXPECT_EQ(floor.sprites()[1].sprite->getTextureRect(), sf::IntRect(TW, TH, TW, TH));
}

TEST_F(TileMapLoaderTest, ATileObjectIsFiledUnderTheMapCellNearestToItsTopLeftCorner)
{
    // Tiles of one pixel put an object at the largest coordinates more cells away than an int holds.
    struct Case
    {
        int x;
        int y;
        int cell;
    };
    // With 1 x 1 tiles the expected cells take y minus the height as the top. So x 1, y 1 is
    // column 1, row 0, which is cell 1 of the 4-wide map. Coordinates beyond the map clamp to its
    // edge: INT_MAX gives column or row 3 and -INT_MAX gives 0, so (1, INT_MAX) is 3 * 4 + 1 = 13.
    const std::vector<Case> cases = {
        {1, 1, 1},        {INT_MAX, 1, 3},        {-INT_MAX, 1, 0},
        {1, INT_MAX, 13}, {INT_MAX, INT_MAX, 15}, {-INT_MAX, -INT_MAX, 0},
    };
    json objects = json::array();
    std::vector<int> expected;
    for (const Case& c : cases)
    {
        objects.push_back({{"gid", 1}, {"x", c.x}, {"y", c.y}, {"width", 1}, {"height", 1}});
        expected.push_back(c.cell);
    }
    json map = mapWith({{{"name", "Objects"}, {"type", "objectgroup"}, {"objects", objects}}});
    map["tilewidth"] = 1;
    map["tileheight"] = 1;
    const auto layers = load(map);
    ASSERT_EQ(layers.size(), 1u);
    // Sprites follow the order of the objects, and both objects that fall on cell 0 are kept.
    EXPECT_EQ(cellsOf(*layers[0]), expected);
}

TEST_F(TileMapLoaderTest, EachGidIsCutFromTheFirstTilesetWhoseRangeHoldsIt)
{
    // gid 10 is the last tile ground declares and 11 the first of walls, even though ground's
    // image would still have room for more tiles.
    const auto layers = load(mapWith({tileLayer("Floor", 4, 1, {10, 11, 14, 1})}));
    ASSERT_EQ(layers.size(), 1u);
    ASSERT_EQ(layers[0]->tileCount(), 4u);
    const sf::Vector2u groundSize(4 * TW, 4 * TH);
    const sf::Vector2u wallsSize(2 * TW, 2 * TH);
    struct Expected
    {
        sf::Vector2u textureSize;
        sf::IntRect rect;
    };
    // gid 10 is ground tile 9, in column 1, row 2 of a 4-wide image. gid 14 is walls tile 3, in
    // column 1, row 1 of a 2-wide image. The texture size shows which image each sprite was cut
    // from.
    const Expected expected[] = {{groundSize, {TW, 2 * TH, TW, TH}},
                                 {wallsSize, {0, 0, TW, TH}},
                                 {wallsSize, {TW, TH, TW, TH}},
                                 {groundSize, {0, 0, TW, TH}}};
    for (std::size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(layers[0]->sprites()[i].sprite->getTexture()->getSize(), expected[i].textureSize) << i;
        EXPECT_EQ(layers[0]->sprites()[i].sprite->getTextureRect(), expected[i].rect) << i;
        EXPECT_EQ(layers[0]->sprites()[i].sprite->getPosition(),
                  sf::Vector2f(static_cast<float>(TW * i), 0.f));
    }
}

TEST_F(TileMapLoaderTest, EveryMapLayerBecomesOneComponentOfTheTileMapInMapOrder)
{
    json objects = {{"name", "Objects"}, {"type", "objectgroup"}, {"objects", json::array()}};
    // The object group with no objects still yields a component, and it sits between the tile
    // layers in map order.
    const auto layers = load(mapWith({tileLayer("Floor", 2, 1, {1, 2}), tileLayer("Background", 2, 1, {0, 3}),
                                      objects, tileLayer("Top", 2, 1, {4, 0})}));
    ASSERT_NE(m_tileMap, nullptr);
    ASSERT_EQ(layers.size(), 4u);
    const std::vector<std::string> names{"Floor", "Background", "Objects", "Top"};
    // Counts are the non-zero cells in each layer's data.
    const std::vector<std::size_t> counts{2, 1, 0, 1};
    for (std::size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(layers[i]->name, names[i]);
        EXPECT_EQ(layers[i]->tileCount(), counts[i]) << names[i];
    }
    // The object group does not take the map's 4 x 4 size.
    EXPECT_EQ(layers[2]->layerSize, sf::Vector2i(0, 0));
}

TEST_F(TileMapLoaderTest, Base64TileDataGivesTheSameSprites)
{
    json layer = tileLayer("Floor", 3, 1, {});
    layer["encoding"] = "base64";
    layer["data"] = "AAAAAAUAAAAAAAAA"; // 0, 5, 0
    const auto layers = load(mapWith({layer}));
    ASSERT_EQ(layers.size(), 1u);
    ASSERT_EQ(cellsOf(*layers[0]), std::vector<int>{1});
    // This is the same rect that gid 5 gave in the plain-data layer.
    EXPECT_EQ(layers[0]->sprites()[0].sprite->getTextureRect(), sf::IntRect(0, TH, TW, TH));
}

TEST_F(TileMapLoaderTest, UndrawableTilesAreLeftOutAndEachProblemIsReportedOnce)
{
    saveTileset("res/narrow.png", 1, 1, 0);
    sf::Image thin;
    thin.create(TW - 1, TH, sf::Color::Red);
    ASSERT_TRUE(thin.saveToFile("res/thin.png"));
    // Read row by row, the cells hold the ids 99, 30 and 40 twice each, so each of those problems
    // is met twice. The ids 2, flipped 2 and 1 can be drawn, and 17 is narrow's tile 2 in an image
    // only one tile big.
    json map = mapWith({tileLayer("Floor", 4, 3, {99, 2, 99, 0x80000002u, 30, 30, 40, 40, 1, 17, 0, 0})});
    // lost names an image that does not exist, and thin's image is one pixel narrower than a tile.
    // narrow is added last but holds gids 15 to 19, between walls and lost.
    map["tilesets"].push_back(
        {{"firstgid", 30}, {"tilecount", 5}, {"name", "lost"}, {"image", "missing.png"}});
    map["tilesets"].push_back({{"firstgid", 40}, {"tilecount", 1}, {"name", "thin"}, {"image", "thin.png"}});
    map["tilesets"].push_back(
        {{"firstgid", 15}, {"tilecount", 5}, {"name", "narrow"}, {"image", "narrow.png"}});

    // The loader's messages go to sf::err, which is captured for the rest of the test.
    quagmoor_test::StreamCapture err(sf::err());
    const auto layers = load(map);
    ASSERT_EQ(layers.size(), 1u);
    // 0x80000002 is tile 2 flipped horizontally, which is drawn.
    EXPECT_EQ(cellsOf(*layers[0]), (std::vector<int>{1, 3, 8}));

    const std::string text = err.text();
    const std::vector<std::string> lines{
        "Could not load texture \"res/missing.png\": there is no such file\n",
        "Tile id 99 lies in no tileset; those tiles are not drawn\n",
        "Tileset lost has no texture; its tiles are not drawn\n",
        "Tileset image of thin is narrower than one tile; its tiles are not drawn\n",
        "Tile id 17 lies outside the image of tileset narrow; those tiles are not drawn\n",
    };
    std::size_t total = 0;
    for (const std::string& line : lines)
    {
        const std::size_t at = text.find(line);
        EXPECT_NE(at, std::string::npos) << line;
        EXPECT_EQ(text.find(line, at + 1), std::string::npos) << "reported twice: " << line;
        total += line.size();
    }
    // Each line is found exactly once and their lengths add up to the whole capture, so nothing
    // else was written. The missing image alone accounts for two lines: one for the texture and
    // one for the tileset.
    EXPECT_EQ(total, text.size());
}

TEST_F(TileMapLoaderTest, AMapThatCannotBeReadWritesErrorLoadingAndBuildsNothing)
{
    struct Case
    {
        const char* content; // nullptr: no file at all
        const char* reason;
    };
    const Case cases[] = {{nullptr, "no map file at res/map2.0.tmj"},
                          {"{\"width\": 2", "res/map2.0.tmj:1:12: syntax error while parsing object - "
                                            "unexpected end of input; expected '}'"}};
    for (const Case& c : cases)
    {
        // Removing first makes the first case run with no file, and keeps the second from seeing a
        // file left behind.
        fs::remove("res/map2.0.tmj");
        if (c.content != nullptr)
            std::ofstream("res/map2.0.tmj") << c.content;
        quagmoor_test::StreamCapture cerr(std::cerr);
        EXPECT_EQ(readTileMap(fs::path("res") / MAP_FILE_NAME), nullptr);
        // readTileMap writes one line naming the path, then a second line giving the reason.
        EXPECT_EQ(cerr.text(), std::string("Error loading \"res/map2.0.tmj\"\n") + c.reason + "\n");
    }
    std::unique_ptr<tson::Map> none;
    // A null map builds no TileMap object at all.
    loadTileLayers(none, "res", m_spriteManager);
    EXPECT_EQ(m_objects.getGameObject("TileMap"), nullptr);
}

TEST_F(TileMapLoaderTest, AMissingMapIsNamedInUtf8WithSlashesOnEverySystem)
{
    // A player's folder may have any name; on Windows the path is made of wide characters. (\303\244 is the
    // UTF-8 of a-umlaut.)
    const fs::path folder = fs::u8path("Moor\303\244cker");
    // The levels folder exists but holds no map, so the reason given is the missing file.
    fs::create_directories(folder / "levels");
    quagmoor_test::StreamCapture cerr(std::cerr);
    EXPECT_EQ(readTileMap(folder / "levels" / MAP_FILE_NAME), nullptr);
    EXPECT_EQ(cerr.text(), "Error loading \"Moor\303\244cker/levels/map2.0.tmj\"\n"
                           "no map file at Moor\303\244cker/levels/map2.0.tmj\n");
}

TEST_F(TileMapLoaderTest, BatchedDrawingGivesTheSamePixelsAsDrawingEachSprite)
{
    // Five columns by four rows use every gid of both tilesets, 1 to 14, with three empty cells
    // spread over the first three rows.
    const auto layers = load(mapWith(
        {tileLayer("Floor", 5, 4, {1, 2, 11, 0, 3, 14, 12, 0, 4, 5, 6, 0, 13, 7, 8, 9, 10, 11, 1, 14})}));
    ASSERT_EQ(layers.size(), 1u);
    auto component = m_tileMap->getComponent<TileLayerRenderComponent>();

    // The shot is three pixels wider and two taller than the layer, so it also covers a margin
    // that no tile reaches.
    const sf::Vector2u size(5 * TW + 3, 4 * TH + 2);
    const quagmoor_test::TileShots shots = quagmoor_test::drawBothWays(
        layers[0]->sprites(), *component, size, sf::View(sf::FloatRect(0.f, 0.f, size.x, size.y)));
    const sf::Image& actual = shots.batched;
    std::set<sf::Uint32> colours;
    for (unsigned y = 0; y < size.y; ++y)
        for (unsigned x = 0; x < size.x; ++x)
            colours.insert(shots.everySprite.getPixel(x, y).toInteger());
    EXPECT_EQ(shots.differing, 0);
    // The picture really holds the tiles: cell (1, 0) is gid 2, cell (3, 0) is empty.
    EXPECT_EQ(actual.getPixel(TW + 3, 2), tileColour(1, 10));
    EXPECT_EQ(actual.getPixel(TW, 0), sf::Color::White);
    EXPECT_EQ(actual.getPixel(3 * TW + 3, 2), sf::Color::Black);
    // The 14 gid colours, the white corners and the black margin give at least 15 distinct colours
    // in the shot drawn sprite by sprite.
    EXPECT_GE(colours.size(), 15u);
}

TEST_F(TileMapLoaderTest, MovingTheTileMapObjectDoesNotMoveTheTiles)
{
    sf::RenderWindow window(sf::VideoMode(64, 48), "tiles");
    SpriteManager manager(window);
    m_spriteManager.shutdown();
    manager.init();
    manager.setLayerOrder({"Floor"});
    // Only cell 1 holds a tile: gid 3, which is ground tile 2 at (TW, 0).
    std::ofstream("res/map.tmj") << mapWith({tileLayer("Floor", 2, 1, {0, 3})}).dump();
    std::unique_ptr<tson::Map> map = readTileMap("res/map.tmj");
    loadTileLayers(map, "res", manager);
    ASSERT_NE(m_objects.getGameObject("TileMap"), nullptr);
    m_objects.getGameObject("TileMap")->setPosition(20.f, 20.f);

    const sf::Image image = drawFrame(window, manager);
    EXPECT_EQ(image.getPixel(TW + 2, 2), tileColour(2, 10));
    // Had the tile moved with the object, it would show at (TW + 22, 22). That pixel stays the
    // black clear colour because it lies beyond the 2 x 1 layer.
    EXPECT_EQ(image.getPixel(TW + 22, 22), sf::Color::Black);
    manager.shutdown();
}

TEST_F(TileMapLoaderTest, ALevelIsDrawnFloorUnderObjectsUnderTopThroughTheCamera)
{
    sf::RenderWindow window(sf::VideoMode(160, 120), "level");
    SpriteManager manager(window);
    m_spriteManager.shutdown();
    manager.init();
    // Floor cells cycle through gids 1 to 7 by index, so cell i shows ground tile i % 7.
    std::vector<std::uint32_t> floor(20 * 20);
    for (std::size_t i = 0; i < floor.size(); ++i)
        floor[i] = 1 + static_cast<std::uint32_t>(i % 7);
    std::vector<std::uint32_t> top(20 * 20, 0);
    top[2 * 20 + 2] = 11; // over the sprite
    json map = mapWith({tileLayer("Floor", 20, 20, floor), tileLayer("Top", 20, 20, top)});
    std::ofstream("res/map.tmj") << map.dump();
    std::unique_ptr<tson::Map> level = readTileMap("res/map.tmj");
    loadTileLayers(level, "res", manager);

    sf::Image blueBox;
    // The box covers cells 1 to 3 across and down, so cell (2, 2) under the top tile lies inside
    // it.
    blueBox.create(3 * TW, 3 * TH, sf::Color::Blue);
    ASSERT_TRUE(blueBox.saveToFile("res/box.png"));
    auto box = GameObject::create("Box");
    box->addComponent<SpriteRenderComponent>(window, "res/box.png", "Objects");
    box->setPosition(TW, TH);
    ASSERT_TRUE(box->init());

    auto camera = GameObject::create("Camera");
    auto view = camera->addComponent<CameraRenderComponent>(window, window.getView());
    manager.setCamera(view.get());
    // The order also names Background and GameObjects, which this map does not define.
    manager.setLayerOrder({"Floor", "Background", "Objects", "GameObjects", "Top"});
    camera->update(0.f); // centred on (0, 0): clamped to the top-left corner of the world

    // The 160 x 120 window and its default view match the world of 20 x 20 cells of 8 x 6 pixels,
    // so a screen pixel is a world pixel.
    const sf::Image image = drawFrame(window, manager);
    // The frame is saved only when the variable names a folder.
    if (const char* folder = std::getenv("QUAGMOOR_SCREENSHOT_DIR"))
        image.saveToFile((fs::path(folder) / "tile-level.png").string());

    EXPECT_EQ(image.getPixel(3, 3), tileColour(0, 10));                    // floor cell 0
    EXPECT_EQ(image.getPixel(TW + 3, TH + 3), sf::Color::Blue);            // the box over the floor
    EXPECT_EQ(image.getPixel(2 * TW + 3, 2 * TH + 3), tileColour(0, 250)); // the top tile over the box
    // Cell 5 of row 0 holds gid 6, which is ground tile 5.
    EXPECT_EQ(image.getPixel(5 * TW + 3, 3), tileColour(5, 10));
    manager.shutdown();
}
