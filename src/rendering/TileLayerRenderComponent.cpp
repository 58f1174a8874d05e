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
} // namespace

TileLayerRenderComponent::TileLayerRenderComponent(GameObject& gameObject, sf::RenderWindow& renderWindow,
                                                   TileLayer tileLayer)
    : IRenderComponent(gameObject, renderWindow), m_tileLayer(std::move(tileLayer))
{
    for (const TileSprite& tile : m_tileLayer.tiles)
    {
        const sf::Texture* texture = tile.sprite->getTexture();
        auto batch = std::find_if(m_batches.begin(), m_batches.end(),
                                  [texture](const Batch& candidate) { return candidate.texture == texture; });
        if (batch == m_batches.end())
            batch = m_batches.insert(m_batches.end(), Batch{texture, sf::VertexArray(sf::Triangles)});
        appendQuad(batch->vertices, *tile.sprite);
    }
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

void TileLayerRenderComponent::drawTo(sf::RenderTarget& target) const
{
    for (const Batch& batch : m_batches)
        target.draw(batch.vertices, sf::RenderStates(batch.texture));
}

} // namespace fyr_gd
