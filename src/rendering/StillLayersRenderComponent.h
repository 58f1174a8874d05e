#pragma once

#include "objects/IRenderComponent.h"
#include "rendering/TileLayer.h"

#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/VertexArray.hpp>

#include <memory>
#include <string>
#include <vector>

namespace fyr_gd
{

/// Draws a run of tile layers whose pictures never change as a few large pictures. The run's area is split
/// into chunks; a chunk is composed the first time a view shows it, and each frame draws only the chunks the
/// view touches (and of those only what the view shows). The pictures live in a few canvases, as many as
/// the chunks one view can touch: a chunk out of sight gives its canvas up, the one drawn longest ago first,
/// and is composed again when it comes back. So the level starts without composing what nobody sees yet, and
/// a large level costs the memory of a few screens, not of its whole area.
///
/// The layers are composed one after the other, each cell by cell in Tiled's right-down order, so tiles
/// that overlap inside a layer lie as Tiled lays them. Over a black backdrop (the first thing a frame draws
/// on the cleared window) the pixels are exactly those of drawing the layers one by one; over anything else
/// the chunks hold premultiplied colour, which is exact for opaque tiles of layers at full opacity.
class StillLayersRenderComponent : public IRenderComponent
{
public:
    /// What the run is drawn over.
    enum class Backdrop
    {
        /// The cleared window: nothing is drawn before the run.
        Black,
        /// Whatever was drawn before.
        Anything
    };

    /// The largest chunk side when none is asked for: a canvas of about a megabyte, of which a view of the
    /// game's 800 x 600 touches at most nine.
    static constexpr unsigned DEFAULT_CHUNK_LIMIT = 512;

    /// Takes copies of layers (in drawing order; the copies share the cells) and registers in drawLayer with
    /// the SpriteManager. The run's area is split evenly into chunks of at most chunkLimit pixels a side
    /// (and never more than the driver's largest texture).
    StillLayersRenderComponent(GameObject& gameObject, sf::RenderWindow& renderWindow, std::string drawLayer,
                               const std::vector<const TileLayer*>& layers, Backdrop backdrop,
                               unsigned chunkLimit = DEFAULT_CHUNK_LIMIT);
    ~StillLayersRenderComponent() override;

    void draw() override;

    /// Draws the chunks the target's current view can see into the target, composing those not composed.
    void drawTo(sf::RenderTarget& target);

    /// The number of chunks drawTo() draws for view.
    std::size_t visibleChunkCount(const sf::View& view) const;

    /// The number of chunks the run's area is split into.
    std::size_t chunkCount() const { return m_chunks.size(); }

    /// The number of canvases made so far: the composed pictures kept at once.
    std::size_t canvasCount() const { return m_canvases.size(); }

    /// The number of chunks composed so far, counting a chunk again each time it is composed anew.
    std::size_t compositionCount() const { return m_compositions; }

private:
    /// Tiles of one texture, drawn with one call.
    struct Batch
    {
        const sf::Texture* texture = nullptr;
        sf::VertexArray vertices{sf::Triangles};
    };

    struct Canvas;

    struct Chunk
    {
        sf::IntRect pixels;
        /// The canvas that holds the chunk's picture; none while it is not composed.
        Canvas* canvas = nullptr;
        /// The frame that last drew the chunk.
        unsigned long lastDrawn = 0;
    };

    struct Canvas
    {
        sf::RenderTexture texture;
        Chunk* chunk = nullptr;
    };

    void split(unsigned chunkLimit);
    /// Calls visit(index into m_chunks) for each chunk that overlaps visible, row by row.
    template <typename Visit> void forEachChunkIn(const sf::FloatRect& visible, Visit visit) const;
    /// Fills m_batches with the tiles that reach into pixels, layer after layer, each in cell order; a batch
    /// ends wherever the texture changes, so the order is exactly the tiles' own.
    void collectTiles(const sf::IntRect& pixels);
    void addTile(const sf::Sprite& sprite, const sf::IntRect& pixels);
    /// The canvas for a chunk about to be composed while the view shows visible: a new one while fewer exist
    /// than such a view can touch chunks, otherwise the one whose chunk was drawn longest ago.
    Canvas* canvasFor(const sf::FloatRect& visible);
    /// Composes chunk into canvas; false if the canvas could not be made.
    bool compose(Chunk& chunk, Canvas& canvas);

    std::string m_drawLayer;
    Backdrop m_backdrop;
    std::vector<TileLayer> m_layers;
    /// The tiles of the chunk being composed; kept so that their arrays are reused.
    std::vector<Batch> m_batches;
    std::size_t m_batchesUsed = 0;
    /// The size every canvas is made with: that of the largest chunk.
    sf::Vector2i m_chunkSize;
    /// Chunks across and down, row by row in m_chunks.
    sf::Vector2i m_grid;
    std::vector<Chunk> m_chunks;
    /// Pointers, so the chunks' canvas pointers stay valid.
    std::vector<std::unique_ptr<Canvas>> m_canvases;
    /// The chunks the frame being drawn shows; kept so that a frame allocates nothing.
    std::vector<Chunk*> m_shown;
    unsigned long m_frame = 0;
    std::size_t m_compositions = 0;
    /// Set once a canvas could not be made: the run is then not drawn, with one message.
    bool m_failed = false;
};

} // namespace fyr_gd
