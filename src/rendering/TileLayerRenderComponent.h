#pragma once

#include "objects/IRenderComponent.h"
#include "rendering/TileLayer.h"

#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/Graphics/VertexArray.hpp>
#include <SFML/Graphics/View.hpp>

#include <cstdint>
#include <vector>

namespace fyr_gd
{

/// Draws one tile layer, in the draw layer named like the map layer. Tile positions are world positions:
/// the owning object's transform is not applied. The layer's cells are drawn in squares of CHUNK_TILES x
/// CHUNK_TILES cells with one vertex array per texture, and only the squares the view touches are drawn;
/// that gives the same pixels as drawing every tile one by one, in cell order, as long as no two tiles
/// overlap. Where they can (a tileset's tiles are larger than the map's grid, or the layer's offset has half
/// pixels, which Tiled rounds one way for some flipped tiles and the other way for the rest), the squares are
/// strips of CHUNK_TILES x CHUNK_TILES cells of one row, drawn row by row, each in cell order, a new vertex
/// array wherever the texture changes: Tiled's right-down order, exactly. The vertices of the cells'
/// squares are made when a view first shows them and kept for a few squares more than one view shows, so a
/// layer of any size costs the memory of its cells and of a few screens. The tiles (tile objects, an image
/// layer's picture) are batched by texture in squares of the cells under them, made at construction; when
/// two of them overlap, they are all drawn in their order instead.
/// Animated tiles show the frame that Tiled shows after the time played so far, counted from construction
/// on the time update() is given (the game's capped frame time), so a stall does not skip frames ahead.
class TileLayerRenderComponent : public IRenderComponent
{
public:
    /// Takes the record, batches its tiles (not its cells) and registers with the SpriteManager.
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
    /// Whether the cells are drawn in strips of one row, in Tiled's order, because their tiles can overlap.
    bool drawsCellsInOrder() const { return m_cellsInOrder; }

    /// Draws the batches the target's current view can see into the target, making those of the cells'
    /// squares not kept.
    void drawTo(sf::RenderTarget& target) const;
    /// The number of vertices drawTo() sends for this view (a whole square or nothing).
    std::size_t visibleVertexCount(const sf::View& view) const;
    /// The number of cells' squares whose vertices are kept.
    std::size_t keptSquareCount() const { return m_cellSquares.size(); }
    /// The number of cells' squares made so far, counting a square again each time it is made anew.
    std::size_t madeSquareCount() const { return m_squaresMade; }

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

    /// An animated cell's quads (one or more, see TileLayer::cellSprites) inside its square's batches, and
    /// the frame it shows.
    struct AnimatedCell
    {
        std::size_t batch;
        std::size_t firstVertex;
        int cell;
        std::uint32_t gid;
        const TilePicture* picture;
        std::size_t frame;
    };
    /// The vertices of one square of cells.
    struct CellSquare
    {
        /// Its index in the layer's grid of squares, row by row.
        std::size_t index = 0;
        /// The draw that last showed it.
        unsigned long lastDrawn = 0;
        std::vector<Batch> batches;
        std::vector<AnimatedCell> animated;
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
    /// Calls draw(batch) for every batch of every square that overlaps the view, cells' squares first.
    template <typename Draw> void forEachVisibleBatch(const sf::View& view, Draw draw) const;
    /// The kept vertices of cells' square index, made now if they are not kept.
    const CellSquare& cellSquare(std::size_t index) const;
    /// Drops the squares drawn longest ago while more are kept than a few more than the last draw showed.
    void dropSquaresOutOfSight(std::size_t shown) const;
    /// Points the animated cells' quads at the frame they show after ms milliseconds of play.
    void showFrames(CellSquare& square, std::int64_t ms) const;
    /// Points the animated tiles' quads at the frame they show after ms milliseconds of play: all of them, or
    /// those whose frame changed.
    void showTileFrames(std::int64_t ms, bool all);
    /// Milliseconds of play so far.
    std::int64_t playedMs() const;

    TileLayer m_tileLayer;
    std::vector<Chunk> m_chunks;
    std::vector<AnimatedTile> m_animatedTiles;
    /// The grid of the cells' squares, in squares across and down.
    sf::Vector2i m_squareGrid;
    /// The cells across and down of one square.
    sf::Vector2i m_squareCells{CHUNK_TILES, CHUNK_TILES};
    bool m_cellsInOrder = false;
    /// Whether the tiles overlap and are therefore drawn in one square, in their order.
    bool m_tilesInOrder = false;
    /// How far past its cell's bottom-left corner a tile reaches, in pixels, with a pixel to spare.
    float m_cellReach = 0.f;
    bool m_animatedCells = false;
    /// The kept squares of cells, and for each square of the grid its place among them (or NOT_KEPT). A
    /// cache: drawing fills it.
    mutable std::vector<CellSquare> m_cellSquares;
    mutable std::vector<std::int32_t> m_keptAt;
    mutable unsigned long m_draws = 0;
    mutable std::size_t m_squaresMade = 0;
    static constexpr std::int32_t NOT_KEPT = -1;
    /// Squares kept beyond those the last draw showed.
    static constexpr std::size_t SPARE_SQUARES = 16;
    /// Seconds of play since the layer was built; double, so a long run does not lose whole milliseconds.
    double m_playedSeconds = 0.0;
    bool m_composed = false;
};

} // namespace fyr_gd
