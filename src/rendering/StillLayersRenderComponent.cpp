#include "rendering/StillLayersRenderComponent.h"

#include "objects/EventBus.h"
#include "rendering/TileGeometry.h"

#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/System/Err.hpp>

#include <algorithm>
#include <cmath>

namespace fyr_gd
{
namespace
{
/// The whole pixels every tile of the layers touches; empty when there is no tile.
sf::IntRect pixelsOf(const std::vector<const TileLayer*>& layers)
{
    bool any = false;
    float left = 0.f, top = 0.f, right = 0.f, bottom = 0.f;
    for (const TileLayer* layer : layers)
        for (const TileSprite& tile : layer->tiles)
        {
            const sf::FloatRect bounds = tile.sprite->getGlobalBounds();
            left = any ? std::min(left, bounds.left) : bounds.left;
            top = any ? std::min(top, bounds.top) : bounds.top;
            right = any ? std::max(right, bounds.left + bounds.width) : bounds.left + bounds.width;
            bottom = any ? std::max(bottom, bounds.top + bounds.height) : bounds.top + bounds.height;
            any = true;
        }
    if (!any)
        return {};
    const int x = static_cast<int>(std::floor(left));
    const int y = static_cast<int>(std::floor(top));
    return {x, y, static_cast<int>(std::ceil(right)) - x, static_cast<int>(std::ceil(bottom)) - y};
}

bool anyTileIn(const std::vector<const TileLayer*>& layers, const sf::FloatRect& area)
{
    for (const TileLayer* layer : layers)
        for (const TileSprite& tile : layer->tiles)
            if (tile.sprite->getGlobalBounds().intersects(area))
                return true;
    return false;
}

/// Draws the tiles of layers that reach into area, layer after layer, each in cell order: a batch ends
/// wherever the texture changes, so the order is exactly the tiles' own.
void drawInOrder(sf::RenderTarget& target, const std::vector<const TileLayer*>& layers,
                 const sf::FloatRect& area)
{
    sf::VertexArray batch(sf::Triangles);
    const sf::Texture* texture = nullptr;
    auto flush = [&]()
    {
        if (batch.getVertexCount() > 0)
            target.draw(batch, sf::RenderStates(texture));
        batch.clear();
    };
    for (const TileLayer* layer : layers)
        for (const TileSprite& tile : layer->tiles)
        {
            if (!tile.sprite->getGlobalBounds().intersects(area))
                continue;
            if (tile.sprite->getTexture() != texture)
            {
                flush();
                texture = tile.sprite->getTexture();
            }
            appendQuad(batch, *tile.sprite);
        }
    flush();
}
} // namespace

StillLayersRenderComponent::StillLayersRenderComponent(GameObject& gameObject, sf::RenderWindow& renderWindow,
                                                       std::string drawLayer,
                                                       const std::vector<const TileLayer*>& layers,
                                                       Backdrop backdrop, unsigned chunkLimit)
    : IRenderComponent(gameObject, renderWindow), m_drawLayer(std::move(drawLayer)), m_backdrop(backdrop)
{
    // With the window's OpenGL context active the render textures draw through framebuffers of that
    // context; without one, each would make a context of its own, which costs a software rasteriser tens
    // of milliseconds.
    if (renderWindow.isOpen() && !renderWindow.setActive(true))
        sf::err() << "Could not activate the window to compose the level's still layers\n";
    compose(layers, pixelsOf(layers), chunkLimit);
    EventBus::getInstance().fireEvent(std::make_shared<RenderableCreateEvent>(*this, m_drawLayer));
}

StillLayersRenderComponent::~StillLayersRenderComponent()
{
    EventBus::getInstance().fireEvent(std::make_shared<RenderableDestroyEvent>(*this, m_drawLayer));
}

void StillLayersRenderComponent::compose(const std::vector<const TileLayer*>& layers, const sf::IntRect& area,
                                         unsigned chunkLimit)
{
    if (area.width <= 0 || area.height <= 0)
        return;
    // The area is split evenly into chunks of nearly one size, none larger than the driver allows.
    const unsigned maximum = sf::Texture::getMaximumSize();
    const int largest = static_cast<int>(chunkLimit == 0 ? maximum : std::min(chunkLimit, maximum));
    const int columns = (area.width + largest - 1) / largest;
    const int rows = (area.height + largest - 1) / largest;
    const sf::Vector2i side((area.width + columns - 1) / columns, (area.height + rows - 1) / rows);
    for (int top = area.top; top < area.top + area.height; top += side.y)
        for (int left = area.left; left < area.left + area.width; left += side.x)
        {
            const sf::IntRect pixels(left, top, std::min(side.x, area.left + area.width - left),
                                     std::min(side.y, area.top + area.height - top));
            const sf::FloatRect world(pixels);
            if (!anyTileIn(layers, world))
                continue;
            // Each chunk keeps the render texture it was composed in: copying it into a plain texture
            // would wait for the software rasteriser and cost more than composing it.
            auto chunk = std::make_unique<Chunk>();
            if (!chunk->canvas.create(static_cast<unsigned>(pixels.width),
                                      static_cast<unsigned>(pixels.height)))
            {
                sf::err() << "Could not compose the level's still layers\n";
                m_chunks.clear();
                return;
            }
            // Over black the canvas starts as the cleared window does; otherwise it starts empty and the
            // tiles' alpha blending leaves premultiplied colour in it.
            chunk->canvas.clear(m_backdrop == Backdrop::Black ? sf::Color::Black : sf::Color::Transparent);
            chunk->canvas.setView(sf::View(world));
            drawInOrder(chunk->canvas, layers, world);
            chunk->canvas.display();
            chunk->sprite.setTexture(chunk->canvas.getTexture(), true);
            chunk->sprite.setPosition(world.left, world.top);
            m_chunks.push_back(std::move(chunk));
        }
}

void StillLayersRenderComponent::draw()
{
    drawTo(m_renderWindow);
}

void StillLayersRenderComponent::drawTo(sf::RenderTarget& target) const
{
    // Over black the chunks are opaque and replace what is there; otherwise their colour is premultiplied.
    const sf::BlendMode blend = m_backdrop == Backdrop::Black
                                    ? sf::BlendNone
                                    : sf::BlendMode(sf::BlendMode::One, sf::BlendMode::OneMinusSrcAlpha);
    const sf::FloatRect visible = worldRectOf(target.getView());
    for (const auto& chunk : m_chunks)
        if (chunk->sprite.getGlobalBounds().intersects(visible))
            target.draw(chunk->sprite, sf::RenderStates(blend));
}

std::size_t StillLayersRenderComponent::visibleChunkCount(const sf::View& view) const
{
    const sf::FloatRect visible = worldRectOf(view);
    return static_cast<std::size_t>(std::count_if(
        m_chunks.begin(), m_chunks.end(),
        [&visible](const auto& chunk) { return chunk->sprite.getGlobalBounds().intersects(visible); }));
}

} // namespace fyr_gd
