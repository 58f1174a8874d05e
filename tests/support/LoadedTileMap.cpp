/*
 * Loads a Tiled map's tile layers into its own sprite and object managers, as a level start does.
 * It renders them to a frameless window and grabs the result as an image, and it steps the
 * "TileMap" object forward by frames. Free functions then compare images pixel by pixel within a
 * per-channel tolerance. Both managers are initialised before loading and shut down in the reverse
 * order.
 */
#include "support/LoadedTileMap.h"

#include "level/TileMapLoader.h"
#include "objects/GameObject.h"
#include "rendering/TileLayerRenderComponent.h"

#include <SFML/Graphics/Texture.hpp>

#include <cstdlib>
#include <memory>
#include <sstream>

using namespace fyr_gd;

namespace quagmoor_test
{

LoadedTileMap::LoadedTileMap(const std::filesystem::path& mapFile, const std::filesystem::path& folder)
{
    // Initialised before readTileMap, so a map that fails to read still leaves working, empty
    // managers: draw gives black, and everyTileIsOneQuad returns false.
    m_sprites.init();
    m_objects.init();
    std::unique_ptr<tson::Map> map = readTileMap(mapFile);
    if (map)
        loadTileLayers(map, folder, m_sprites);
}

LoadedTileMap::~LoadedTileMap()
{
    // Shut down in the reverse order of init.
    m_objects.shutdown();
    m_sprites.shutdown();
}

sf::Image LoadedTileMap::draw(sf::Vector2u size, sf::Vector2f origin)
{
    m_window.create(sf::VideoMode(size.x, size.y), "Tiled render", sf::Style::None);
    // One world unit maps to one pixel, with origin at the top-left pixel.
    m_window.setView(sf::View(sf::FloatRect(origin, sf::Vector2f(size))));
    m_window.clear(sf::Color::Black);
    m_sprites.setLayerOrder({LEVEL_DRAW_LAYERS.begin(), LEVEL_DRAW_LAYERS.end()});
    m_sprites.draw();
    sf::Texture shot;
    // If the texture cannot be created, an empty image is returned, which firstDifference reports
    // as a size mismatch.
    if (!shot.create(size.x, size.y))
        return {};
    shot.update(m_window);
    return shot.copyToImage();
}

void LoadedTileMap::play(int frames, float frameSeconds)
{
    const std::shared_ptr<GameObject> tileMap = m_objects.getGameObject("TileMap");
    // Without a "TileMap" object the loop does nothing.
    for (int i = 0; tileMap && i < frames; ++i)
        tileMap->update(frameSeconds);
}

bool LoadedTileMap::everyTileIsOneQuad()
{
    const std::shared_ptr<GameObject> tileMap = m_objects.getGameObject("TileMap");
    if (!tileMap)
        return false;
    // A square two million units wide around the origin, so no tile is culled.
    const sf::View everything(sf::FloatRect(-1e6f, -1e6f, 2e6f, 2e6f));
    // Components that are not TileLayerRenderComponent are skipped; each tile layer must give two
    // triangles per tile, for example 100 tiles giving 600 vertices.
    for (const auto& component : tileMap->getComponents())
        if (auto tiles = std::dynamic_pointer_cast<TileLayerRenderComponent>(component);
            tiles && tiles->visibleVertexCount(everything) != 6 * tiles->getTileLayer().tileCount())
            return false;
    return true;
}

sf::Image overBlack(const sf::Image& picture)
{
    sf::Image laid = picture;
    for (unsigned y = 0; y < picture.getSize().y; ++y)
        for (unsigned x = 0; x < picture.getSize().x; ++x)
        {
            const sf::Color c = picture.getPixel(x, y);
            auto scale = [&c](sf::Uint8 channel)
            { return static_cast<sf::Uint8>((channel * c.a + 127) / 255); };
            laid.setPixel(x, y, sf::Color(scale(c.r), scale(c.g), scale(c.b), 255));
        }
    return laid;
}

namespace
{
bool differs(const sf::Color& a, const sf::Color& b, int tolerance)
{
    // A pixel differs when any one channel is off by more than the tolerance; a difference equal
    // to the tolerance still matches.
    return std::abs(a.r - b.r) > tolerance || std::abs(a.g - b.g) > tolerance ||
           std::abs(a.b - b.b) > tolerance || std::abs(a.a - b.a) > tolerance;
}
} // namespace

std::string firstDifference(const sf::Image& drawn, const sf::Image& reference, int tolerance)
{
    // Sizes are checked first, so no pixel is read outside the smaller image.
    if (drawn.getSize() != reference.getSize())
        return "size " + std::to_string(drawn.getSize().x) + " x " + std::to_string(drawn.getSize().y) +
               " instead of " + std::to_string(reference.getSize().x) + " x " +
               std::to_string(reference.getSize().y);
    for (unsigned y = 0; y < reference.getSize().y; ++y)
        for (unsigned x = 0; x < reference.getSize().x; ++x)
        {
            const sf::Color a = drawn.getPixel(x, y);
            const sf::Color b = reference.getPixel(x, y);
            if (differs(a, b, tolerance))
            {
                std::ostringstream text;
                text << "pixel (" << x << ", " << y << ") is " << int{a.r} << "," << int{a.g} << ","
                     << int{a.b} << "," << int{a.a} << " where Tiled has " << int{b.r} << "," << int{b.g}
                     << "," << int{b.b} << "," << int{b.a};
                return text.str();
            }
        }
    return {};
}

std::size_t differingPixels(const sf::Image& drawn, const sf::Image& reference, int tolerance)
{
    const sf::Vector2u size = reference.getSize();
    if (drawn.getSize() != size)
        return std::size_t{size.x} * size.y;
    std::size_t count = 0;
    for (unsigned y = 0; y < size.y; ++y)
        for (unsigned x = 0; x < size.x; ++x)
            if (differs(drawn.getPixel(x, y), reference.getPixel(x, y), tolerance))
                ++count;
    return count;
}

} // namespace quagmoor_test
