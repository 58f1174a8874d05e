#include "rendering/StillLayersRenderComponent.h"

#include "objects/EventBus.h"
#include "rendering/TileGeometry.h"

#include <SFML/Graphics/Texture.hpp>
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

/// The chunks, of side size along one axis from start, that a span from low to high can reach into.
std::pair<int, int> chunkSpan(float low, float high, int start, int size, int count)
{
    const int first =
        static_cast<int>(std::floor((low - static_cast<float>(start)) / static_cast<float>(size)));
    const int last =
        static_cast<int>(std::floor((high - static_cast<float>(start)) / static_cast<float>(size)));
    return {std::max(first, 0), std::min(last, count - 1)};
}

/// The most chunks of size a view showing visible can touch at once.
std::size_t chunksOneViewTouches(const sf::FloatRect& visible, const sf::Vector2i& size)
{
    const auto across = [](float length, int side)
    { return static_cast<std::size_t>(std::ceil(length / static_cast<float>(side))) + 1; };
    return across(visible.width, size.x) * across(visible.height, size.y);
}
} // namespace

StillLayersRenderComponent::StillLayersRenderComponent(GameObject& gameObject, sf::RenderWindow& renderWindow,
                                                       std::string drawLayer,
                                                       const std::vector<const TileLayer*>& layers,
                                                       Backdrop backdrop, unsigned chunkLimit)
    : IRenderComponent(gameObject, renderWindow), m_drawLayer(std::move(drawLayer)), m_backdrop(backdrop)
{
    split(layers, chunkLimit);
    EventBus::getInstance().fireEvent(std::make_shared<RenderableCreateEvent>(*this, m_drawLayer));
}

StillLayersRenderComponent::~StillLayersRenderComponent()
{
    EventBus::getInstance().fireEvent(std::make_shared<RenderableDestroyEvent>(*this, m_drawLayer));
}

void StillLayersRenderComponent::split(const std::vector<const TileLayer*>& layers, unsigned chunkLimit)
{
    const sf::IntRect area = pixelsOf(layers);
    if (area.width <= 0 || area.height <= 0)
        return;
    // The area is split evenly into chunks of nearly one size, none larger than the driver allows.
    const int largest = static_cast<int>(std::min(chunkLimit, sf::Texture::getMaximumSize()));
    const int columns = (area.width + largest - 1) / largest;
    const int rows = (area.height + largest - 1) / largest;
    m_chunkSize = {(area.width + columns - 1) / columns, (area.height + rows - 1) / rows};
    std::vector<Chunk> grid(static_cast<std::size_t>(columns * rows));
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column)
        {
            const int left = area.left + column * m_chunkSize.x;
            const int top = area.top + row * m_chunkSize.y;
            grid[static_cast<std::size_t>(row * columns + column)].pixels = {
                left, top, std::min(m_chunkSize.x, area.left + area.width - left),
                std::min(m_chunkSize.y, area.top + area.height - top)};
        }
    // Each chunk keeps the tiles that reach into it, layer after layer, each in cell order: a batch ends
    // wherever the texture changes, so the order is exactly the tiles' own.
    for (const TileLayer* layer : layers)
        for (const TileSprite& tile : layer->tiles)
        {
            const sf::FloatRect bounds = tile.sprite->getGlobalBounds();
            const auto [firstColumn, lastColumn] =
                chunkSpan(bounds.left, bounds.left + bounds.width, area.left, m_chunkSize.x, columns);
            const auto [firstRow, lastRow] =
                chunkSpan(bounds.top, bounds.top + bounds.height, area.top, m_chunkSize.y, rows);
            for (int row = firstRow; row <= lastRow; ++row)
                for (int column = firstColumn; column <= lastColumn; ++column)
                {
                    Chunk& chunk = grid[static_cast<std::size_t>(row * columns + column)];
                    if (!bounds.intersects(sf::FloatRect(chunk.pixels)))
                        continue;
                    if (chunk.batches.empty() || chunk.batches.back().texture != tile.sprite->getTexture())
                        chunk.batches.push_back({tile.sprite->getTexture(), sf::VertexArray(sf::Triangles)});
                    appendQuad(chunk.batches.back().vertices, *tile.sprite);
                }
        }
    for (Chunk& chunk : grid)
        if (!chunk.batches.empty())
            m_chunks.push_back(std::move(chunk));
}

void StillLayersRenderComponent::draw()
{
    drawTo(m_renderWindow);
}

void StillLayersRenderComponent::drawTo(sf::RenderTarget& target)
{
    if (m_failed)
        return;
    ++m_frame;
    const sf::FloatRect visible = worldRectOf(target.getView());
    std::vector<Chunk*>& shown = m_shown;
    shown.clear();
    for (Chunk& chunk : m_chunks)
        if (sf::FloatRect(chunk.pixels).intersects(visible))
        {
            chunk.lastDrawn = m_frame;
            shown.push_back(&chunk);
        }
    // Canvases are made with the target's OpenGL context active, so they draw through framebuffers of that
    // context; without one, each would make a context of its own, which costs a software rasteriser tens of
    // milliseconds.
    if (std::any_of(shown.begin(), shown.end(),
                    [](const Chunk* chunk) { return chunk->canvas == nullptr; }) &&
        !target.setActive(true))
        sf::err() << "Could not activate the window to compose the level's still layers\n";
    for (Chunk* chunk : shown)
        if (chunk->canvas == nullptr && !compose(*chunk, *canvasFor(visible)))
        {
            sf::err() << "Could not compose the level's still layers\n";
            m_failed = true;
            return;
        }
    // Over black the chunks are opaque and replace what is there; otherwise their colour is premultiplied.
    const sf::RenderStates states(m_backdrop == Backdrop::Black
                                      ? sf::BlendNone
                                      : sf::BlendMode(sf::BlendMode::One, sf::BlendMode::OneMinusSrcAlpha));
    sf::Sprite picture;
    for (const Chunk* chunk : shown)
    {
        picture.setTexture(chunk->canvas->texture.getTexture());
        picture.setTextureRect({0, 0, chunk->pixels.width, chunk->pixels.height});
        picture.setPosition(static_cast<float>(chunk->pixels.left), static_cast<float>(chunk->pixels.top));
        target.draw(picture, states);
    }
}

StillLayersRenderComponent::Canvas* StillLayersRenderComponent::canvasFor(const sf::FloatRect& visible)
{
    if (m_canvases.size() < std::min(m_chunks.size(), chunksOneViewTouches(visible, m_chunkSize)))
        return m_canvases.emplace_back(std::make_unique<Canvas>()).get();
    // Every canvas is taken; the view cannot touch them all, so one holds a chunk out of sight.
    Canvas* oldest = nullptr;
    for (const auto& canvas : m_canvases)
        if (canvas->chunk->lastDrawn != m_frame &&
            (oldest == nullptr || canvas->chunk->lastDrawn < oldest->chunk->lastDrawn))
            oldest = canvas.get();
    if (oldest == nullptr)
        return m_canvases.emplace_back(std::make_unique<Canvas>()).get();
    oldest->chunk->canvas = nullptr;
    oldest->chunk = nullptr;
    return oldest;
}

bool StillLayersRenderComponent::compose(Chunk& chunk, Canvas& canvas)
{
    if (canvas.texture.getSize() == sf::Vector2u() &&
        !canvas.texture.create(static_cast<unsigned>(m_chunkSize.x), static_cast<unsigned>(m_chunkSize.y)))
        return false;
    // Over black the canvas starts as the cleared window does; otherwise it starts empty and the tiles'
    // alpha blending leaves premultiplied colour in it.
    canvas.texture.clear(m_backdrop == Backdrop::Black ? sf::Color::Black : sf::Color::Transparent);
    // The chunk's pixels are the canvas's top-left part, one to one.
    canvas.texture.setView(
        sf::View(sf::FloatRect(static_cast<float>(chunk.pixels.left), static_cast<float>(chunk.pixels.top),
                               static_cast<float>(m_chunkSize.x), static_cast<float>(m_chunkSize.y))));
    for (const Batch& batch : chunk.batches)
        canvas.texture.draw(batch.vertices, sf::RenderStates(batch.texture));
    canvas.texture.display();
    canvas.chunk = &chunk;
    chunk.canvas = &canvas;
    ++m_compositions;
    return true;
}

std::size_t StillLayersRenderComponent::visibleChunkCount(const sf::View& view) const
{
    const sf::FloatRect visible = worldRectOf(view);
    return static_cast<std::size_t>(std::count_if(
        m_chunks.begin(), m_chunks.end(),
        [&visible](const Chunk& chunk) { return sf::FloatRect(chunk.pixels).intersects(visible); }));
}

} // namespace fyr_gd
