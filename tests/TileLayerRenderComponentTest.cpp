#include "rendering/TileLayerRenderComponent.h"
#include "objects/GameObject.h"
#include "support/TileShots.h"

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace fyr_gd;

namespace
{

constexpr int TW = 8; // tile width
constexpr int TH = 6; // tile height
constexpr int COLUMNS = 40;
constexpr int ROWS = 30;
constexpr unsigned SHOT_WIDTH = 100;
constexpr unsigned SHOT_HEIGHT = 80;

/// A 4 x 4 tileset whose tiles have distinct colours, each with a white top-left pixel.
sf::Texture makeTileset()
{
    sf::Image image;
    image.create(4 * TW, 4 * TH);
    for (unsigned y = 0; y < 4 * TH; ++y)
        for (unsigned x = 0; x < 4 * TW; ++x)
        {
            const unsigned n = y / TH * 4 + x / TW;
            const bool corner = x % TW == 0 && y % TH == 0;
            image.setPixel(x, y,
                           corner ? sf::Color::White
                                  : sf::Color(static_cast<sf::Uint8>(30 + 14 * n),
                                              static_cast<sf::Uint8>(220 - 9 * n), 120));
        }
    sf::Texture texture;
    texture.loadFromImage(image);
    return texture;
}

/// A 40 x 30 layer in which every seventh cell is empty and the others cycle through the 16 tiles.
TileLayer makeLayer(const sf::Texture& tileset)
{
    TileLayer layer{"Floor", {COLUMNS, ROWS}, {TW, TH}, {}};
    for (int i = 0; i < COLUMNS * ROWS; ++i)
    {
        if (i % 7 == 3)
            continue;
        const int n = (i * 5) % 16;
        auto sprite = std::make_shared<sf::Sprite>(tileset, sf::IntRect(n % 4 * TW, n / 4 * TH, TW, TH));
        sprite->setPosition(static_cast<float>(i % COLUMNS * TW), static_cast<float>(i / COLUMNS * TH));
        layer.tiles.push_back(TileSprite{i, sprite, {}});
    }
    return layer;
}

class TileLayerRenderComponentTest : public ::testing::Test
{
protected:
    TileLayerRenderComponentTest()
        : m_tileset(makeTileset()), m_layer(makeLayer(m_tileset)), m_object(GameObject::create("TileMap")),
          m_component(*m_object, m_window, m_layer)
    {
    }

    sf::Texture m_tileset;
    TileLayer m_layer;
    sf::RenderWindow m_window;
    std::shared_ptr<GameObject> m_object;
    TileLayerRenderComponent m_component;
};

} // namespace

TEST_F(TileLayerRenderComponentTest, ShowsThroughAnyViewWhatDrawingEverySpriteShows)
{
    struct Case
    {
        const char* name;
        sf::Vector2f centre;
        sf::Vector2f size;
        float rotation;
        bool showsTiles;
    };
    // The layer spans 320 x 180; its squares of 8 x 8 cells are 64 x 48.
    const Case cases[] = {
        {"the whole layer", {160.f, 90.f}, {320.f, 180.f}, 0.f, true},
        {"the top-left corner", {50.f, 40.f}, {100.f, 80.f}, 0.f, true},
        {"across four squares", {128.f, 96.f}, {100.f, 80.f}, 0.f, true},
        {"half outside on the right", {310.f, 100.f}, {100.f, 80.f}, 0.f, true},
        {"zoomed in on a square border", {64.f, 48.f}, {20.f, 16.f}, 0.f, true},
        {"rotated", {200.f, 120.f}, {100.f, 80.f}, 35.f, true},
        {"beside the layer", {500.f, 90.f}, {100.f, 80.f}, 0.f, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        sf::View view(c.centre, c.size);
        view.setRotation(c.rotation);
        const quagmoor_test::TileShots shots =
            quagmoor_test::drawBothWays(m_layer.tiles, m_component, {SHOT_WIDTH, SHOT_HEIGHT}, view);
        int black = 0;
        for (unsigned y = 0; y < SHOT_HEIGHT; ++y)
            for (unsigned x = 0; x < SHOT_WIDTH; ++x)
                black += shots.batched.getPixel(x, y) == sf::Color::Black;
        EXPECT_EQ(shots.differing, 0);
        EXPECT_EQ(black < static_cast<int>(SHOT_WIDTH * SHOT_HEIGHT), c.showsTiles);
    }
}

TEST_F(TileLayerRenderComponentTest, SendsOnlyTheSquaresOfTilesTheViewTouches)
{
    const std::size_t all = m_layer.tiles.size() * 6;
    EXPECT_EQ(m_component.visibleVertexCount(sf::View(sf::FloatRect(0.f, 0.f, 320.f, 180.f))), all);
    EXPECT_EQ(m_component.visibleVertexCount(sf::View(sf::FloatRect(400.f, 0.f, 100.f, 80.f))), 0u);

    // Inside the top-left square only: its 64 cells less the empty ones (every seventh from cell 3).
    std::size_t firstSquare = 0;
    for (const TileSprite& tile : m_layer.tiles)
        firstSquare += tile.tileIndex % COLUMNS < TileLayerRenderComponent::CHUNK_TILES &&
                       tile.tileIndex / COLUMNS < TileLayerRenderComponent::CHUNK_TILES;
    EXPECT_EQ(m_component.visibleVertexCount(sf::View(sf::FloatRect(10.f, 10.f, 20.f, 20.f))),
              firstSquare * 6);
    EXPECT_LT(firstSquare * 6, all);

    // A view reaching one pixel into the square on the right takes that square too.
    EXPECT_GT(m_component.visibleVertexCount(sf::View(sf::FloatRect(10.f, 10.f, 55.f, 20.f))),
              firstSquare * 6);
}

TEST(TileLayerAnimation, ShowsTheFrameTiledShowsAfterEachTime)
{
    // Three frames of 100, 200 and 300 ms; the colours Tiled's tmxrasterizer --advance-animations showed
    // for the same tile at each time: a frame holds while its time is not exceeded.
    const sf::Color red = sf::Color::Red, green = sf::Color::Green, blue = sf::Color::Blue;
    sf::Image image;
    const unsigned width = TW;
    const unsigned height = TH;
    image.create(3 * width, height);
    for (unsigned x = 0; x < 3 * width; ++x)
        for (unsigned y = 0; y < height; ++y)
            image.setPixel(x, y, x < width ? red : x < 2 * width ? green : blue);
    sf::Texture texture;
    ASSERT_TRUE(texture.loadFromImage(image));
    struct Case
    {
        int ms;
        sf::Color colour;
    };
    const Case cases[] = {{0, red},    {99, red},  {100, red},   {101, green}, {300, green}, {301, blue},
                          {600, blue}, {601, red}, {1200, blue}, {1201, red},  {1700, blue}, {60601, red}};
    sf::RenderWindow window;
    for (const Case& c : cases)
    {
        TileLayer layer{"Floor", {1, 1}, {TW, TH}, {}};
        auto sprite = std::make_shared<sf::Sprite>(texture, sf::IntRect(0, 0, TW, TH));
        layer.tiles.push_back(TileSprite{
            0, sprite, {{{0, 0, TW, TH}, 100}, {{TW, 0, TW, TH}, 200}, {{2 * TW, 0, TW, TH}, 300}}});
        auto object = GameObject::create("TileMap");
        TileLayerRenderComponent component(*object, window, layer);
        // Whole frames of a 60 Hz run up to the time, then the rest.
        const float frame = 1.f / 60.f;
        const int frames = static_cast<int>(static_cast<float>(c.ms) / 1000.f / frame);
        for (int i = 0; i < frames; ++i)
            component.update(frame);
        component.update(static_cast<float>(c.ms) / 1000.f - static_cast<float>(frames) * frame);
        sf::RenderTexture target;
        ASSERT_TRUE(target.create(TW, TH));
        target.setView(sf::View(sf::FloatRect(0.f, 0.f, TW, TH)));
        component.drawTo(target);
        target.display();
        EXPECT_EQ(target.getTexture().copyToImage().getPixel(TW / 2, TH / 2), c.colour) << c.ms << " ms";
    }
}

namespace
{

constexpr std::uint32_t TALL_GID = 17;
constexpr std::uint32_t ANIMATED_GID = 18;

/// The colour of tile n of makeTileset() away from its white corner.
sf::Color tileColour(unsigned n)
{
    return sf::Color(static_cast<sf::Uint8>(30 + 14 * n), static_cast<sf::Uint8>(220 - 9 * n), 120);
}

/// Gids 1 .. 16 are the tiles of makeTileset(); TALL_GID is two tiles high, so it reaches into the row
/// above; ANIMATED_GID shows tile 0 and plays tiles 1, 2 and 3 for 100, 200 and 300 ms.
std::shared_ptr<TilePalette> makePalette(const sf::Texture& tileset)
{
    auto palette = std::make_shared<TilePalette>();
    for (std::uint32_t gid = 1; gid <= 16; ++gid)
        (*palette)[gid] = {
            &tileset,
            {static_cast<int>((gid - 1) % 4) * TW, static_cast<int>((gid - 1) / 4) * TH, TW, TH},
            {}};
    (*palette)[TALL_GID] = {&tileset, {TW, 0, TW, 2 * TH}, {}};
    (*palette)[ANIMATED_GID] = {
        &tileset,
        {0, 0, TW, TH},
        {{{TW, 0, TW, TH}, 100}, {{2 * TW, 0, TW, TH}, 200}, {{3 * TW, 0, TW, TH}, 300}}};
    return palette;
}

/// A layer of cells: gids from their numbers, 0 for an empty cell.
TileLayer cellLayer(sf::Vector2i size, std::vector<std::uint32_t> gids, std::shared_ptr<TilePalette> palette)
{
    TileLayer layer{"Floor", size, {TW, TH}, {}};
    layer.cells = std::make_shared<const std::vector<std::uint32_t>>(std::move(gids));
    layer.palette = std::move(palette);
    return layer;
}

class CellLayerTest : public ::testing::Test
{
protected:
    CellLayerTest()
        : m_tileset(makeTileset()), m_palette(makePalette(m_tileset)), m_object(GameObject::create("TileMap"))
    {
    }

    sf::Texture m_tileset;
    std::shared_ptr<TilePalette> m_palette;
    sf::RenderWindow m_window;
    std::shared_ptr<GameObject> m_object;
};

/// The pixel at world point of what component draws through a view of SHOT_WIDTH x SHOT_HEIGHT at left.
sf::Color pixelAt(const TileLayerRenderComponent& component, float left, sf::Vector2u point)
{
    sf::RenderTexture target;
    EXPECT_TRUE(target.create(SHOT_WIDTH, SHOT_HEIGHT));
    target.setView(sf::View(sf::FloatRect(left, 0.f, SHOT_WIDTH, SHOT_HEIGHT)));
    target.clear(sf::Color::Black);
    component.drawTo(target);
    target.display();
    return target.getTexture().copyToImage().getPixel(point.x, point.y);
}

} // namespace

TEST_F(CellLayerTest, FlippedAndTallCellsShowAcrossSquareEdgesWhatDrawingEveryCellShows)
{
    // Every flip Tiled stores, and tall tiles whose tops reach into the square above. (A tall tile turned
    // on its side would reach into the square on its right, which is drawn after it: squares keep Tiled's
    // order only for tiles that reach up.)
    const std::uint32_t flips[] = {0u, 0x80000000u, 0x40000000u, 0x20000000u, 0xa0000000u, 0xe0000000u};
    std::vector<std::uint32_t> gids;
    for (int i = 0; i < COLUMNS * ROWS; ++i)
        gids.push_back(i % 7 == 3    ? 0u
                       : i % 11 == 5 ? TALL_GID | flips[i % 3]
                                     : (1u + static_cast<std::uint32_t>(i * 5 % 16)) | flips[i % 6]);
    const TileLayer layer = cellLayer({COLUMNS, ROWS}, gids, m_palette);
    TileLayerRenderComponent component(*m_object, m_window, layer);
    const std::vector<TileSprite> sprites = layer.sprites();
    ASSERT_EQ(sprites.size(), layer.tileCount());
    struct Case
    {
        const char* name;
        sf::Vector2f centre;
        sf::Vector2f size;
        float rotation;
    };
    // Squares of 8 x 8 cells are 64 x 48.
    const Case cases[] = {
        {"the whole layer", {160.f, 90.f}, {320.f, 180.f}, 0.f},
        {"across four squares", {128.f, 96.f}, {100.f, 80.f}, 0.f},
        {"just above a square edge, tall tiles reaching over it", {100.f, 38.f}, {100.f, 18.f}, 0.f},
        {"zoomed in on a square corner", {64.f, 48.f}, {20.f, 16.f}, 0.f},
        {"rotated", {200.f, 120.f}, {100.f, 80.f}, 35.f},
        {"half outside at the bottom right", {310.f, 170.f}, {100.f, 80.f}, 0.f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        sf::View view(c.centre, c.size);
        view.setRotation(c.rotation);
        const quagmoor_test::TileShots shots =
            quagmoor_test::drawBothWays(sprites, component, {SHOT_WIDTH, SHOT_HEIGHT}, view);
        EXPECT_EQ(shots.differing, 0);
    }
    EXPECT_EQ(component.visibleVertexCount(sf::View(sf::FloatRect(0.f, 0.f, 320.f, 180.f))),
              6 * sprites.size());
}

TEST_F(CellLayerTest, SquaresOutOfSightAreDroppedAndMadeAgainAlike)
{
    // A long strip: 25 squares across, one down.
    constexpr int LONG = 200;
    std::vector<std::uint32_t> gids;
    for (int i = 0; i < LONG * 8; ++i)
        gids.push_back((1u + static_cast<std::uint32_t>(i * 3 % 16)) | (i % 5 == 0 ? 0x80000000u : 0u));
    const TileLayer layer = cellLayer({LONG, 8}, gids, m_palette);
    TileLayerRenderComponent component(*m_object, m_window, layer);
    const std::vector<TileSprite> sprites = layer.sprites();
    const sf::View start(sf::FloatRect(0.f, 0.f, SHOT_WIDTH, SHOT_HEIGHT));
    const quagmoor_test::TileShots first =
        quagmoor_test::drawBothWays(sprites, component, {SHOT_WIDTH, SHOT_HEIGHT}, start);
    EXPECT_EQ(first.differing, 0);
    // Walking the view along the strip and back keeps only a few squares at any time.
    std::size_t mostKept = 0;
    for (float left = 0.f; left < LONG * TW; left += 16.f)
    {
        EXPECT_GT(component.visibleVertexCount(sf::View(sf::FloatRect(left, 0.f, SHOT_WIDTH, SHOT_HEIGHT))),
                  0u);
        mostKept = std::max(mostKept, component.keptSquareCount());
    }
    EXPECT_LT(mostKept, static_cast<std::size_t>(LONG / 8));
    const quagmoor_test::TileShots again =
        quagmoor_test::drawBothWays(sprites, component, {SHOT_WIDTH, SHOT_HEIGHT}, start);
    EXPECT_EQ(again.differing, 0);
    // The first squares were dropped on the way and made anew for the last picture.
    EXPECT_GT(component.madeSquareCount(), static_cast<std::size_t>(LONG / 8));
    EXPECT_EQ(
        std::memcmp(first.batched.getPixelsPtr(), again.batched.getPixelsPtr(), SHOT_WIDTH * SHOT_HEIGHT * 4),
        0);
}

TEST_F(CellLayerTest, AnAnimatedCellInASquareMadeAgainShowsTheFrameOfTheTimePlayed)
{
    constexpr int LONG = 200;
    const TileLayer layer = cellLayer({LONG, 1}, std::vector<std::uint32_t>(LONG, ANIMATED_GID), m_palette);
    TileLayerRenderComponent component(*m_object, m_window, layer);
    const sf::Vector2u inFirstCell(TW / 2, TH / 2);
    EXPECT_EQ(pixelAt(component, 0.f, inFirstCell), tileColour(1));
    component.update(0.15f);
    EXPECT_EQ(pixelAt(component, 0.f, inFirstCell), tileColour(2));
    // Away along the strip until the first square is dropped, then back once its frame has changed.
    for (float left = 0.f; left < LONG * TW; left += 32.f)
        component.visibleVertexCount(sf::View(sf::FloatRect(left, 0.f, SHOT_WIDTH, SHOT_HEIGHT)));
    const std::size_t made = component.madeSquareCount();
    component.update(0.2f);
    EXPECT_EQ(pixelAt(component, 0.f, inFirstCell), tileColour(3));
    EXPECT_GT(component.madeSquareCount(), made);
    // A kept square goes on playing: 650 ms is past the 600 ms cycle, the first frame again.
    component.update(0.3f);
    EXPECT_EQ(pixelAt(component, 0.f, inFirstCell), tileColour(1));
}
