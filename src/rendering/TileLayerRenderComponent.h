#pragma once

#include "objects/IRenderComponent.h"
#include "rendering/TileLayer.h"

#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/Graphics/VertexArray.hpp>
#include <SFML/Graphics/View.hpp>

#include <vector>

namespace fyr_gd
{

/// Draws one tile layer, in the draw layer named like the map layer. Tile positions are world positions:
/// the owning object's transform is not applied. The sprites are batched at construction into squares of
/// CHUNK_TILES x CHUNK_TILES cells with one vertex array per texture, and only the squares the view touches
/// are drawn; that gives the same pixels as drawing every sprite one by one, in cell order, as long as
/// tiles of different tilesets do not overlap (they can only when a tileset's tiles exceed the map's grid).
/// Animated tiles show the frame that Tiled shows after the time played so far, counted from construction
/// on the time update() is given (the game's capped frame time), so a stall does not skip frames ahead.
class TileLayerRenderComponent : public IRenderComponent
{
public:
    /// Takes the record, builds the batches and registers with the SpriteManager.
    TileLayerRenderComponent(GameObject& gameObject, sf::RenderWindow& renderWindow, TileLayer tileLayer);
    ~TileLayerRenderComponent() override;

    /// Advances the animated tiles by deltaTime seconds of play.
    void update(float deltaTime) override;
    /// Draws the layer into the window, unless it is composed with others (setComposed).
    void draw() override;
    /// Leaves the window to a StillLayersRenderComponent that composed this layer; drawTo still draws it.
    void setComposed(bool composed) { m_composed = composed; }
    bool isComposed() const { return m_composed; }
    /// Cells along each side of a square of tiles that is drawn or skipped as a whole.
    static constexpr int CHUNK_TILES = 8;

    /// Draws the batches the target's current view can see into the target.
    void drawTo(sf::RenderTarget& target) const;
    /// The number of vertices drawTo() sends for this view (a whole square or nothing).
    std::size_t visibleVertexCount(const sf::View& view) const;

    const TileLayer& getTileLayer() const { return m_tileLayer; }

private:
    struct Batch
    {
        const sf::Texture* texture;
        sf::VertexArray vertices;
    };
    struct Chunk
    {
        /// The world rectangle its tiles cover.
        sf::FloatRect bounds;
        std::vector<Batch> batches;
    };

    /// An animated tile's quad inside the batches, and the frame it shows.
    struct AnimatedTile
    {
        std::size_t chunk;
        std::size_t batch;
        std::size_t firstVertex;
        /// Its entry in m_tileLayer.tiles.
        std::size_t tile;
        std::size_t frame;
    };

    /// Removes the squares without tiles, keeping the animated tiles' chunk indices right.
    void dropEmptyChunks();
    /// Calls draw(batch) for every batch of every square that overlaps the view.
    template <typename Draw> void forEachVisibleBatch(const sf::View& view, Draw draw) const;

    TileLayer m_tileLayer;
    std::vector<Chunk> m_chunks;
    std::vector<AnimatedTile> m_animatedTiles;
    /// Seconds of play since the layer was built; double, so a long run does not lose whole milliseconds.
    double m_playedSeconds = 0.0;
    bool m_composed = false;
};

} // namespace fyr_gd
