// The level's still layers are drawn as a few composed pictures: the frame a player sees must be the
// same as drawing every tile layer by layer, through any view, at any window size.
#include "core/Letterbox.h"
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

    /// The same frame drawn tile layer by tile layer, each layer's tiles one quad each.
    sf::Image layerByLayer()
    {
        return frame(
            [this]
            {
                for (const char* drawLayer : LEVEL_DRAW_LAYERS)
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

TEST_F(ShippedLevel, ItsStillLayersAreComposedIntoAFewChunks)
{
    // Floor and Background over the cleared window, Top over the characters: two runs.
    const auto runs = components<StillLayersRenderComponent>();
    ASSERT_EQ(runs.size(), 2u);
    // 3200 x 1600 pixels in chunks of at most 1024: a map that is no multiple of the chunk.
    EXPECT_EQ(runs[0]->chunkCount(), 8u);
    const sf::View view(sf::FloatRect(0.f, 0.f, 800.f, 600.f));
    EXPECT_EQ(runs[0]->visibleChunkCount(view), 1u);
}

TEST_F(ShippedLevel, ViewsAcrossChunkEdgesShowWhatLayerByLayerDrawingShows)
{
    m_window.create(sf::VideoMode(800, 600), "Still layers", sf::Style::None);
    struct Case
    {
        const char* name;
        sf::Vector2f centre;
    };
    const Case cases[] = {
        {"the start", {400.f, 300.f}},
        {"a chunk corner in the middle", {1024.f, 1024.f}},
        {"a chunk corner, whole pixels", {1031.f, 1017.f}},
        {"the last, narrower chunks", {2900.f, 1300.f}},
        {"half beyond the map", {3100.f, 1550.f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_window.setView(sf::View(c.centre, {800.f, 600.f}));
        EXPECT_EQ(differingPixels(composed(), layerByLayer()), 0);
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
    // The camera keeps the view on whole world pixels.
    const Letterbox letterbox({800, 600});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_window.create(sf::VideoMode(c.window.x, c.window.y), "Still layers", sf::Style::None);
        sf::View view({1024.f, 1000.f}, {800.f, 600.f});
        view.setViewport(letterbox.viewport(c.window));
        m_window.setView(view);
        const sf::Image byLayer = layerByLayer();
        const sf::Image composedFrame = composed();
        if (c.window.x % 800 == 0)
            EXPECT_EQ(differingPixels(composedFrame, byLayer), 0);
        else
            EXPECT_LT(pixelsNotNearby(composedFrame, byLayer),
                      static_cast<int>(c.window.x * c.window.y / 10000));
    }
}
