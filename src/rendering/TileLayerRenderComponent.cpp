#include "rendering/TileLayerRenderComponent.h"

#include "objects/EventBus.h"

#include <algorithm>

namespace fyr_gd
{
namespace
{
/// Appends the sprite as two triangles split along the same diagonal as sf::Sprite's triangle strip, so
/// the rasterised pixels match drawing the sprite itself.
void appendQuad(sf::VertexArray& vertices, const sf::Sprite& sprite)
{
    const sf::FloatRect bounds = sprite.getLocalBounds();
    const sf::IntRect rect = sprite.getTextureRect();
    const sf::Transform& transform = sprite.getTransform();
    const float left = static_cast<float>(rect.left);
    const float top = static_cast<float>(rect.top);
    const float right = left + static_cast<float>(rect.width);
    const float bottom = top + static_cast<float>(rect.height);
    auto corner = [&](float x, float y, float u, float v)
    { return sf::Vertex(transform.transformPoint(x, y), sprite.getColor(), sf::Vector2f(u, v)); };
    const sf::Vertex topLeft = corner(0.f, 0.f, left, top);
    const sf::Vertex bottomLeft = corner(0.f, bounds.height, left, bottom);
    const sf::Vertex topRight = corner(bounds.width, 0.f, right, top);
    const sf::Vertex bottomRight = corner(bounds.width, bounds.height, right, bottom);
    for (const sf::Vertex& vertex : {topLeft, bottomLeft, topRight, topRight, bottomLeft, bottomRight})
        vertices.append(vertex);
}

/// The world rectangle a view shows, also when it is rotated.
sf::FloatRect worldRectOf(const sf::View& view)
{
    const sf::Transform& toWorld = view.getInverseTransform();
    sf::FloatRect rect(toWorld.transformPoint(-1.f, -1.f), sf::Vector2f());
    float right = rect.left;
    float bottom = rect.top;
    for (const sf::Vector2f corner :
         {sf::Vector2f(1.f, -1.f), sf::Vector2f(1.f, 1.f), sf::Vector2f(-1.f, 1.f)})
    {
        const sf::Vector2f point = toWorld.transformPoint(corner);
        rect.left = std::min(rect.left, point.x);
        rect.top = std::min(rect.top, point.y);
        right = std::max(right, point.x);
        bottom = std::max(bottom, point.y);
    }
    rect.width = right - rect.left;
    rect.height = bottom - rect.top;
    return rect;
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
    for (const TileSprite& tile : m_tileLayer.tiles)
    {
        const int column = tile.tileIndex % columns;
        const int row = tile.tileIndex / columns;
        Chunk& chunk =
            m_chunks[static_cast<std::size_t>(row / CHUNK_TILES * chunkColumns + column / CHUNK_TILES)];
        const bool firstTile = chunk.batches.empty();
        const sf::Texture* texture = tile.sprite->getTexture();
        auto batch = std::find_if(chunk.batches.begin(), chunk.batches.end(),
                                  [texture](const Batch& candidate) { return candidate.texture == texture; });
        if (batch == chunk.batches.end())
            batch = chunk.batches.insert(chunk.batches.end(), Batch{texture, sf::VertexArray(sf::Triangles)});
        appendQuad(batch->vertices, *tile.sprite);
        const sf::FloatRect tileBounds = tile.sprite->getGlobalBounds();
        chunk.bounds = firstTile ? tileBounds : unite(chunk.bounds, tileBounds);
    }
    m_chunks.erase(std::remove_if(m_chunks.begin(), m_chunks.end(),
                                  [](const Chunk& chunk) { return chunk.batches.empty(); }),
                   m_chunks.end());
    EventBus::getInstance().fireEvent(std::make_shared<RenderableCreateEvent>(*this, m_tileLayer.name));
}

TileLayerRenderComponent::~TileLayerRenderComponent()
{
    EventBus::getInstance().fireEvent(std::make_shared<RenderableDestroyEvent>(*this, m_tileLayer.name));
}

void TileLayerRenderComponent::draw()
{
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
