#include "rendering/TileLayerRenderComponent.h"
#include "objects/GameObject.h"
#include "support/TileShots.h"

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <gtest/gtest.h>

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
