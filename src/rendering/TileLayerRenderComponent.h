#pragma once

#include "objects/IRenderComponent.h"
#include "rendering/TileLayer.h"

#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/Graphics/VertexArray.hpp>

#include <vector>

namespace fyr_gd
{

/// Draws one tile layer, in the draw layer named like the map layer. Tile positions are world positions:
/// the owning object's transform is not applied. The sprites are batched at construction into one vertex
/// array per texture, which gives the same pixels as drawing them one by one (tiles never overlap).
class TileLayerRenderComponent : public IRenderComponent
{
public:
    /// Takes the record, builds the batches and registers with the SpriteManager.
    TileLayerRenderComponent(GameObject& gameObject, sf::RenderWindow& renderWindow, TileLayer tileLayer);
    ~TileLayerRenderComponent() override;

    void draw() override;
    /// Draws the batches into any target with its current view.
    void drawTo(sf::RenderTarget& target) const;

    const TileLayer& getTileLayer() const { return m_tileLayer; }

private:
    struct Batch
    {
        const sf::Texture* texture;
        sf::VertexArray vertices;
    };

    TileLayer m_tileLayer;
    std::vector<Batch> m_batches;
};

} // namespace fyr_gd
