#include "rendering/TileLayerRenderComponent.h"

#include "objects/EventBus.h"
#include "rendering/TileGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace fyr_gd
{
namespace
{
/// The frame Tiled shows after ms milliseconds of play: it steps to the next frame once the time spent on
/// one exceeds its duration, and starts over after the last.
std::size_t frameAt(const std::vector<TileFrame>& frames, std::int64_t ms)
{
    std::int64_t cycle = 0;
    for (const TileFrame& frame : frames)
        cycle += frame.durationMs;
    if (ms <= 0 || cycle <= 0)
        return 0;
    // Whole cycles are skipped, leaving 1 .. cycle milliseconds to walk through, as Tiled's own stepping
    // would.
    std::int64_t left = ms - (ms - 1) / cycle * cycle;
    std::size_t index = 0;
    while (left > frames[index].durationMs)
    {
        left -= frames[index].durationMs;
        index = (index + 1) % frames.size();
    }
    return index;
}

/// The smallest rectangle holding both.
sf::FloatRect unite(const sf::FloatRect& a, const sf::FloatRect& b)
{
    const float left = std::min(a.left, b.left);
    const float top = std::min(a.top, b.top);
    const float right = std::max(a.left + a.width, b.left + b.width);
    const float bottom = std::max(a.top + a.height, b.top + b.height);
    return {left, top, right - left, bottom - top};
}
} // namespace

TileLayerRenderComponent::TileLayerRenderComponent(GameObject& gameObject, sf::RenderWindow& renderWindow,
                                                   TileLayer tileLayer)
    : IRenderComponent(gameObject, renderWindow), m_tileLayer(std::move(tileLayer))
{
    const int columns = std::max(m_tileLayer.layerSize.x, 1);
    const int chunkColumns = (columns + CHUNK_TILES - 1) / CHUNK_TILES;
    const int chunkRows = (std::max(m_tileLayer.layerSize.y, 1) + CHUNK_TILES - 1) / CHUNK_TILES;
    m_chunks.resize(static_cast<std::size_t>(chunkColumns) * static_cast<std::size_t>(chunkRows));
    for (std::size_t t = 0; t < m_tileLayer.tiles.size(); ++t)
    {
        const TileSprite& tile = m_tileLayer.tiles[t];
        const int column = tile.tileIndex % columns;
        const int row = tile.tileIndex / columns;
        const std::size_t chunkIndex =
            static_cast<std::size_t>(row / CHUNK_TILES * chunkColumns + column / CHUNK_TILES);
        Chunk& chunk = m_chunks[chunkIndex];
        const bool firstTile = chunk.batches.empty();
        const sf::Texture* texture = tile.sprite->getTexture();
        auto batch = std::find_if(chunk.batches.begin(), chunk.batches.end(),
                                  [texture](const Batch& candidate) { return candidate.texture == texture; });
        if (batch == chunk.batches.end())
            batch = chunk.batches.insert(chunk.batches.end(), Batch{texture, sf::VertexArray(sf::Triangles)});
        if (!tile.frames.empty())
            m_animatedTiles.push_back({chunkIndex, static_cast<std::size_t>(batch - chunk.batches.begin()),
                                       batch->vertices.getVertexCount(), t, 0});
        appendQuad(batch->vertices, *tile.sprite);
        const sf::FloatRect tileBounds = tile.sprite->getGlobalBounds();
        chunk.bounds = firstTile ? tileBounds : unite(chunk.bounds, tileBounds);
    }
    dropEmptyChunks();
    EventBus::getInstance().fireEvent(std::make_shared<RenderableCreateEvent>(*this, m_tileLayer.name));
}

TileLayerRenderComponent::~TileLayerRenderComponent()
{
    EventBus::getInstance().fireEvent(std::make_shared<RenderableDestroyEvent>(*this, m_tileLayer.name));
}

void TileLayerRenderComponent::dropEmptyChunks()
{
    // Animated tiles keep pointing at their chunks by index, which the removal shifts.
    std::vector<std::size_t> newIndex(m_chunks.size());
    std::size_t kept = 0;
    for (std::size_t i = 0; i < m_chunks.size(); ++i)
    {
        newIndex[i] = kept;
        if (m_chunks[i].batches.empty())
            continue;
        if (kept != i)
            m_chunks[kept] = std::move(m_chunks[i]);
        ++kept;
    }
    m_chunks.resize(kept);
    for (AnimatedTile& animated : m_animatedTiles)
        animated.chunk = newIndex[animated.chunk];
}

void TileLayerRenderComponent::update(float deltaTime)
{
    if (m_animatedTiles.empty())
        return;
    m_playedSeconds += deltaTime;
    const std::int64_t ms = std::llround(m_playedSeconds * 1000.0);
    for (AnimatedTile& animated : m_animatedTiles)
    {
        const std::vector<TileFrame>& frames = m_tileLayer.tiles[animated.tile].frames;
        const std::size_t frame = frameAt(frames, ms);
        if (frame == animated.frame)
            continue;
        animated.frame = frame;
        sf::VertexArray& vertices = m_chunks[animated.chunk].batches[animated.batch].vertices;
        for (int i = 0; i < QUAD_VERTICES; ++i)
            vertices[animated.firstVertex + static_cast<std::size_t>(i)].texCoords =
                texCoordOf(frames[frame].textureRect, i);
    }
}

void TileLayerRenderComponent::draw()
{
    if (!m_composed)
        drawTo(m_renderWindow);
}

template <typename Draw>
void TileLayerRenderComponent::forEachVisibleBatch(const sf::View& view, Draw draw) const
{
    const sf::FloatRect visible = worldRectOf(view);
    for (const Chunk& chunk : m_chunks)
        if (chunk.bounds.intersects(visible))
            for (const Batch& batch : chunk.batches)
                draw(batch);
}

void TileLayerRenderComponent::drawTo(sf::RenderTarget& target) const
{
    forEachVisibleBatch(target.getView(), [&target](const Batch& batch)
                        { target.draw(batch.vertices, sf::RenderStates(batch.texture)); });
}

std::size_t TileLayerRenderComponent::visibleVertexCount(const sf::View& view) const
{
    std::size_t count = 0;
    forEachVisibleBatch(view, [&count](const Batch& batch) { count += batch.vertices.getVertexCount(); });
    return count;
}

} // namespace fyr_gd
