// The level's still layers are drawn as a few composed pictures: the frame a player sees must be the
// same as drawing every tile layer by layer, through any view, at any window size.
#include "app/Letterbox.h"
#include "level/TileMapLoader.h"
#include "objects/GameObject.h"
#include "objects/GameObjectManager.h"
#include "rendering/SpriteManager.h"
#include "rendering/StillLayersRenderComponent.h"
#include "rendering/TileLayerRenderComponent.h"
#include "support/TestWorkspace.h"

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace fyr_gd;

namespace
{

/// The shipped level's tile map, as a run starts it.
class ShippedLevel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_sprites.init();
        m_objects.init();
        const std::filesystem::path assets = quagmoor_test::sourceDir() / "assets";
        std::unique_ptr<tson::Map> map = readTileMap(assets / MAP_FILE_NAME);
        ASSERT_NE(map, nullptr);
        loadTileLayers(map, assets, m_sprites);
        m_sprites.setLayerOrder({LEVEL_DRAW_LAYERS.begin(), LEVEL_DRAW_LAYERS.end()});
        m_tileMap = m_objects.getGameObject("TileMap");
        ASSERT_NE(m_tileMap, nullptr);
    }
    void TearDown() override
    {
        m_tileMap.reset();
        m_objects.shutdown();
        m_sprites.shutdown();
    }

    template <typename T> std::vector<std::shared_ptr<T>> components() const
    {
        std::vector<std::shared_ptr<T>> found;
        for (const auto& component : m_tileMap->getComponents())
            if (auto typed = std::dynamic_pointer_cast<T>(component))
                found.push_back(typed);
        return found;
    }

    /// What the window shows after draw has drawn into it, cleared black first.
    template <typename Draw> sf::Image frame(Draw draw)
    {
        m_window.clear(sf::Color::Black);
        draw();
        sf::Texture shot;
        shot.create(m_window.getSize().x, m_window.getSize().y);
        shot.update(m_window);
        return shot.copyToImage();
    }

    /// The frame as a run draws it, with the still layers composed.
    sf::Image composed()
    {
        return frame([this] { m_sprites.draw(); });
    }

    /// Floor and Background composed anew in chunks of at most chunkLimit pixels, drawn over black.
    sf::Image composedInChunks(unsigned chunkLimit)
    {
        std::vector<const TileLayer*> run;
        for (const char* drawLayer : {"Floor", "Background"})
            for (const auto& tiles : components<TileLayerRenderComponent>())
                if (tiles->getTileLayer().name == drawLayer)
                    run.push_back(&tiles->getTileLayer());
        StillLayersRenderComponent chunks(*m_tileMap, m_window, "Floor", run,
                                          StillLayersRenderComponent::Backdrop::Black, chunkLimit);
        EXPECT_GT(chunks.chunkCount(), 1u);
        return frame([&] { chunks.drawTo(m_window); });
    }

    /// The same frame drawn tile layer by tile layer, each layer's tiles one quad each; only the layers of
    /// drawLayers.
    sf::Image layerByLayer(const std::vector<std::string>& drawLayers = {LEVEL_DRAW_LAYERS.begin(),
                                                                         LEVEL_DRAW_LAYERS.end()})
    {
        return frame(
            [&]
            {
                for (const std::string& drawLayer : drawLayers)
                    for (const auto& tiles : components<TileLayerRenderComponent>())
                        if (tiles->getTileLayer().name == drawLayer)
                            tiles->drawTo(m_window);
            });
    }

    sf::RenderWindow m_window;
    SpriteManager m_sprites{m_window};
    GameObjectManager m_objects;
    std::shared_ptr<GameObject> m_tileMap;
};

/// Pixels of a that b shows neither there nor at a neighbouring pixel: at a scale that is no whole number,
/// some pixel centres fall exactly on a texel edge, and which texel is taken there may differ by one (and
/// where two layers blend there, the mix of the two choices may be a colour of its own).
int pixelsNotNearby(const sf::Image& a, const sf::Image& b)
{
    const int width = static_cast<int>(a.getSize().x);
    const int height = static_cast<int>(a.getSize().y);
    int count = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            bool found = false;
            for (int dy = -1; dy <= 1 && !found; ++dy)
                for (int dx = -1; dx <= 1 && !found; ++dx)
                    found = x + dx >= 0 && x + dx < width && y + dy >= 0 && y + dy < height &&
                            a.getPixel(static_cast<unsigned>(x), static_cast<unsigned>(y)) ==
                                b.getPixel(static_cast<unsigned>(x + dx), static_cast<unsigned>(y + dy));
            count += !found;
        }
    return count;
}

int differingPixels(const sf::Image& a, const sf::Image& b)
{
    int count = 0;
    for (unsigned y = 0; y < a.getSize().y; ++y)
        for (unsigned x = 0; x < a.getSize().x; ++x)
            count += a.getPixel(x, y) != b.getPixel(x, y);
    return count;
}

} // namespace

TEST_F(ShippedLevel, ItsGroundIsComposedChunkByChunkAsTheViewReachesIt)
{
    // Floor and Background over the cleared window are one run; Top, a few trees over the characters, is
    // less to fill tile by tile than as a picture of the whole level.
    const auto runs = components<StillLayersRenderComponent>();
    ASSERT_EQ(runs.size(), 1u);
    for (const auto& tiles : components<TileLayerRenderComponent>())
    {
        const std::string& name = tiles->getTileLayer().name;
        EXPECT_EQ(tiles->isComposed(), name == "Floor" || name == "Background") << name;
    }
    // The level starts without composing anything; the first frame composes what it shows.
    EXPECT_GT(runs[0]->chunkCount(), 1u);
    EXPECT_EQ(runs[0]->compositionCount(), 0u);
    m_window.create(sf::VideoMode(800, 600), "Still layers", sf::Style::None);
    m_window.setView(sf::View({1200.f, 700.f}, {800.f, 600.f}));
    EXPECT_EQ(differingPixels(composed(), layerByLayer()), 0);
    EXPECT_EQ(runs[0]->compositionCount(), runs[0]->visibleChunkCount(m_window.getView()));
}

TEST_F(ShippedLevel, CrossingTheLevelKeepsAFewPicturesAndShowsAChunkComposedAgainExactly)
{
    const auto runs = components<StillLayersRenderComponent>();
    ASSERT_EQ(runs.size(), 1u);
    m_window.create(sf::VideoMode(800, 600), "Still layers", sf::Style::None);
    const sf::Vector2f start(400.f, 300.f);
    // Right along the top, down, left along the bottom and back up to the start, in steps of 100 pixels.
    std::vector<sf::Vector2f> path;
    for (float x = 400.f; x <= 2800.f; x += 100.f)
        path.push_back({x, 300.f});
    for (float y = 400.f; y <= 1300.f; y += 100.f)
        path.push_back({2800.f, y});
    for (float x = 2700.f; x >= 400.f; x -= 100.f)
        path.push_back({x, 1300.f});
    for (float y = 1200.f; y >= 300.f; y -= 100.f)
        path.push_back({400.f, y});
    std::size_t mostCanvases = 0;
    for (const sf::Vector2f centre : path)
    {
        m_window.setView(sf::View(centre, {800.f, 600.f}));
        // The far corner shows the last column and row of chunks, narrower than the others: the level's
        // 3200 x 1600 pixels are no multiple of the chunks' 458 x 400.
        if (centre == sf::Vector2f(2800.f, 1300.f))
            EXPECT_EQ(differingPixels(composed(), layerByLayer()), 0);
        else
            runs[0]->drawTo(m_window);
        mostCanvases = std::max(mostCanvases, runs[0]->canvasCount());
    }
    // The level is cut into chunks of 458 x 400, of which a view of 800 x 600 touches at most 3 x 3: the
    // pictures kept never outnumber those, however far the view goes.
    EXPECT_EQ(mostCanvases, 9u);
    EXPECT_LT(mostCanvases, runs[0]->chunkCount());
    // The start's chunks gave their canvases up on the way and were composed again on the way back.
    EXPECT_GT(runs[0]->compositionCount(), runs[0]->chunkCount());
    ASSERT_EQ(path.back(), start);
    EXPECT_EQ(differingPixels(composed(), layerByLayer()), 0);
}

TEST_F(ShippedLevel, ViewsAcrossChunkEdgesShowWhatLayerByLayerDrawingShows)
{
    m_window.create(sf::VideoMode(800, 600), "Still layers", sf::Style::None);
    // Chunks of at most 1024 pixels split the 3200 x 1600 level evenly into 800 x 800: no multiple of 1024.
    const unsigned chunkLimit = 1024;
    struct Case
    {
        const char* name;
        sf::Vector2f centre;
    };
    const Case cases[] = {
        {"the start", {400.f, 300.f}},
        {"a chunk corner in the middle", {800.f, 800.f}},
        {"a chunk corner, off centre", {1031.f, 817.f}},
        {"the last chunks", {2900.f, 1300.f}},
        {"half beyond the level", {3100.f, 1550.f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_window.setView(sf::View(c.centre, {800.f, 600.f}));
        EXPECT_EQ(differingPixels(composedInChunks(chunkLimit), layerByLayer({"Floor", "Background"})), 0);
    }
}

TEST_F(ShippedLevel, AWindowOfAnySizeScalesTheComposedPictureLikeTheTiles)
{
    struct Case
    {
        const char* name;
        sf::Vector2u window;
    };
    // Full screen on a 1600 x 1200 desktop is twice the picture; 1000 x 700 an uneven scale.
    const Case cases[] = {{"1x", {800, 600}}, {"2x", {1600, 1200}}, {"uneven", {1000, 700}}};
    const Letterbox letterbox({800, 600});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_window.create(sf::VideoMode(c.window.x, c.window.y), "Still layers", sf::Style::None);
        // The camera keeps the view on whole world pixels; this one shows a chunk corner.
        sf::View view({800.f, 780.f}, {800.f, 600.f});
        view.setViewport(letterbox.viewport(c.window));
        m_window.setView(view);
        const sf::Image byLayer = layerByLayer();
        const sf::Image composedFrame = composed();
        const sf::Image byLayerGround = layerByLayer({"Floor", "Background"});
        const sf::Image chunkedGround = composedInChunks(1024);
        if (c.window.x % 800 == 0)
        {
            EXPECT_EQ(differingPixels(composedFrame, byLayer), 0);
            EXPECT_EQ(differingPixels(chunkedGround, byLayerGround), 0);
        }
        else
        {
            EXPECT_LT(pixelsNotNearby(composedFrame, byLayer),
                      static_cast<int>(c.window.x * c.window.y / 10000));
            EXPECT_LT(pixelsNotNearby(chunkedGround, byLayerGround),
                      static_cast<int>(c.window.x * c.window.y / 10000));
        }
    }
}
