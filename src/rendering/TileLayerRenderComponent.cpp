/*
 * Turns one TileLayer into vertex arrays batched by texture, and draws only the parts a view can
 * reach. The constructor sorts the tile objects and image pictures into chunks once. The cells'
 * squares are built on demand by cellSquare during forEachVisibleBatch and kept in m_cellSquares,
 * with m_keptAt giving each grid square its slot, and dropSquaresOutOfSight trims them after each
 * walk. Animation never moves vertices: update advances the play clock, and showFrames and
 * showTileFrames rewrite the texture coordinates of quads recorded by batch index and first
 * vertex. drawTo and visibleVertexCount share one walk, so counting vertices also builds and drops
 * squares and advances the draw counter.
 */
#include "rendering/TileLayerRenderComponent.h"

#include "objects/EventBus.h"
#include "rendering/TileGeometry.h"

#include <algorithm>
#include <array>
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
    // An empty list, or one whose durations sum to zero, shows frame 0; callers then read
    // frames[0], so they pass only non-empty lists.
    if (ms <= 0 || cycle <= 0)
        return 0;
    // Whole cycles are skipped, leaving 1 .. cycle milliseconds to walk through, as Tiled's own stepping
    // would.
    std::int64_t left = ms - (ms - 1) / cycle * cycle;
    std::size_t index = 0;
    // The loop ends because left never exceeds the cycle. Example: durations 100 and 200 give a
    // cycle of 300. At ms 450, left = 450 - 449/300*300 = 150, which passes frame 0 (150 > 100,
    // leaving 50) and stops on frame 1. At ms 100, frame 0 still shows because only exceeding a
    // duration steps on. At ms 301, left is 1 and frame 0 shows again.
    while (left > frames[index].durationMs)
    {
        left -= frames[index].durationMs;
        index = (index + 1) % frames.size();
    }
    return index;
}

/// Whether two of the tiles cover a pixel in common.
bool anyOverlap(const std::vector<TileSprite>& tiles)
{
    std::vector<sf::FloatRect> boxes;
    for (const TileSprite& tile : tiles)
        boxes.push_back(tile.sprite->getGlobalBounds());
    // Sorted by left edge, each box is tested only against later boxes that start before its right
    // edge, so pairs far apart along x are never compared. Fewer than two tiles give false.
    std::sort(boxes.begin(), boxes.end(),
              [](const sf::FloatRect& a, const sf::FloatRect& b) { return a.left < b.left; });
    for (std::size_t i = 0; i < boxes.size(); ++i)
        for (std::size_t j = i + 1; j < boxes.size() && boxes[j].left < boxes[i].left + boxes[i].width; ++j)
            if (boxes[i].intersects(boxes[j]))
                return true;
    return false;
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
    // A layer without tiles has width 0; counting it as one column keeps the divisions and modulos
    // below defined. Example: a layer 20 wide and 12 high gives 3 x 2 chunks of 8 x 8 cells.
    const int columns = std::max(m_tileLayer.layerSize.x, 1);
    const int chunkColumns = (columns + CHUNK_TILES - 1) / CHUNK_TILES;
    const int chunkRows = (std::max(m_tileLayer.layerSize.y, 1) + CHUNK_TILES - 1) / CHUNK_TILES;
    // The tiles' squares are few (tile objects, a picture); a layer of cells only has none. Tiles that
    // overlap are drawn in their order, as one square whose batches change wherever the texture does.
    m_tilesInOrder = anyOverlap(m_tileLayer.tiles);
    // Without tiles no chunk is made; when tiles overlap they all go to chunk 0, so that one pass
    // draws them in their order.
    if (!m_tileLayer.tiles.empty())
        m_chunks.resize(m_tilesInOrder
                            ? 1
                            : static_cast<std::size_t>(chunkColumns) * static_cast<std::size_t>(chunkRows));
    for (std::size_t t = 0; t < m_tileLayer.tiles.size(); ++t)
    {
        const TileSprite& tile = m_tileLayer.tiles[t];
        // Example: in a layer 20 wide, tileIndex 170 is column 10, row 8, so its chunk is 1 * 3 +
        // 1 = 4.
        const int column = tile.tileIndex % columns;
        const int row = tile.tileIndex / columns;
        const std::size_t chunkIndex =
            m_tilesInOrder
                ? 0
                : static_cast<std::size_t>(row / CHUNK_TILES * chunkColumns + column / CHUNK_TILES);
        Chunk& chunk = m_chunks[chunkIndex];
        const bool firstTile = chunk.batches.empty();
        const sf::Texture* texture = tile.sprite->getTexture();
        // In order, a tile joins the last batch only when its texture matches, so the batches
        // follow the tiles' sequence. Otherwise any batch of the same texture takes it, because
        // tiles that do not overlap can be drawn in any order.
        auto batch =
            m_tilesInOrder
                ? (firstTile || chunk.batches.back().texture != texture ? chunk.batches.end()
                                                                        : chunk.batches.end() - 1)
                : std::find_if(chunk.batches.begin(), chunk.batches.end(),
                               [texture](const Batch& candidate) { return candidate.texture == texture; });
        if (batch == chunk.batches.end())
            batch = chunk.batches.insert(chunk.batches.end(), Batch{texture, sf::VertexArray(sf::Triangles)});
        // Recorded before appendQuad, so firstVertex is where this tile's quad begins. Chunk and
        // batch are kept as indices because insert may move the batches and dropEmptyChunks
        // renumbers the chunks.
        if (!tile.frames.empty())
            m_animatedTiles.push_back({chunkIndex, static_cast<std::size_t>(batch - chunk.batches.begin()),
                                       batch->vertices.getVertexCount(), t, 0});
        appendQuad(batch->vertices, *tile.sprite);
        const sf::FloatRect tileBounds = tile.sprite->getGlobalBounds();
        // The union of its tiles' bounds is what forEachVisibleBatch tests against the view to
        // skip the chunk.
        chunk.bounds = firstTile ? tileBounds : unite(chunk.bounds, tileBounds);
    }
    dropEmptyChunks();
    // An animated tile shows its animation's first frame, which need not be the tile itself.
    showTileFrames(0, true);
    const std::vector<std::uint32_t>& cells = m_tileLayer.cellGids();
    if (!cells.empty())
    {
        const std::size_t width = static_cast<std::size_t>(columns);
        // rows rounds up, so a last partial row still gets squares; cells past the end of the list
        // are skipped when squares are built.
        const std::size_t rows = (cells.size() + width - 1) / width;
        const int reach = m_tileLayer.cellReach();
        // Strips of 64 cells from one row, drawn row after row, put every cell after the cells
        // before it, as Tiled paints them.
        m_cellsInOrder = m_tileLayer.cellsOverlap || m_tileLayer.halfPixelX || m_tileLayer.halfPixelY;
        if (m_cellsInOrder)
            m_squareCells = {CHUNK_TILES * CHUNK_TILES, 1};
        const std::size_t squareRows = static_cast<std::size_t>(m_squareCells.y);
        // Example: a layer 100 x 50 gives a 13 x 7 grid of 8 x 8 squares, or 2 x 50 strips when
        // drawn in order.
        m_squareGrid = {(columns + m_squareCells.x - 1) / m_squareCells.x,
                        static_cast<int>((rows + squareRows - 1) / squareRows)};
        m_keptAt.assign(static_cast<std::size_t>(m_squareGrid.x) * static_cast<std::size_t>(m_squareGrid.y),
                        NOT_KEPT);
        m_cellReach = static_cast<float>(reach) + 1.f;
        // Checked once over the palette so that update can return at once for a layer without
        // animation. The palette is dereferenced whenever cells exist.
        m_animatedCells = std::any_of(m_tileLayer.palette->begin(), m_tileLayer.palette->end(),
                                      [](const auto& entry) { return !entry.second.frames.empty(); });
    }
    // Announces the layer under its name, the draw layer it is drawn in; the destructor sends the
    // matching destroy event.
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
    m_chunks.shrink_to_fit();
    for (AnimatedTile& animated : m_animatedTiles)
        animated.chunk = newIndex[animated.chunk];
}

std::int64_t TileLayerRenderComponent::playedMs() const
{
    // Rounded to whole milliseconds, the unit of the frame durations that frameAt walks through.
    return std::llround(m_playedSeconds * 1000.0);
}

void TileLayerRenderComponent::showFrames(CellSquare& square, std::int64_t ms) const
{
    // cellSprites is run again with the frame's rectangle so that a cell split at half pixels gets
    // each piece's coordinates. Only texCoords are written, over the quads appended when the
    // square was made and in the same order, so positions stay as they are.
    std::array<sf::Sprite, TileLayer::MAX_CELL_SPRITES> sprites;
    for (AnimatedCell& animated : square.animated)
    {
        const std::vector<TileFrame>& frames = animated.picture->frames;
        animated.frame = frameAt(frames, ms);
        const int count = m_tileLayer.cellSprites(animated.cell, animated.gid, *animated.picture,
                                                  frames[animated.frame].textureRect, sprites);
        sf::VertexArray& vertices = square.batches[animated.batch].vertices;
        std::size_t vertex = animated.firstVertex;
        for (int s = 0; s < count; ++s)
            for (int i = 0; i < QUAD_VERTICES; ++i)
                vertices[vertex++].texCoords =
                    texCoordOf(sprites[static_cast<std::size_t>(s)].getTextureRect(), i);
    }
}

void TileLayerRenderComponent::update(float deltaTime)
{
    // With nothing animated, the clock is not advanced at all.
    if (m_animatedTiles.empty() && !m_animatedCells)
        return;
    m_playedSeconds += deltaTime;
    const std::int64_t ms = playedMs();
    // Only kept squares are touched; a square made later takes the current frame in cellSquare. A
    // square is rewritten whole as soon as any one of its cells changes frame.
    for (CellSquare& square : m_cellSquares)
        if (std::any_of(square.animated.begin(), square.animated.end(),
                        [ms](const AnimatedCell& animated)
                        { return frameAt(animated.picture->frames, ms) != animated.frame; }))
            showFrames(square, ms);
    showTileFrames(ms, false);
}

void TileLayerRenderComponent::showTileFrames(std::int64_t ms, bool all)
{
    for (AnimatedTile& animated : m_animatedTiles)
    {
        const std::vector<TileFrame>& frames = m_tileLayer.tiles[animated.tile].frames;
        const std::size_t frame = frameAt(frames, ms);
        // all forces the write even when the stored frame matches. The constructor needs this:
        // frame starts at 0, but the quad still shows the tile's own rectangle.
        if (frame == animated.frame && !all)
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

const TileLayerRenderComponent::CellSquare& TileLayerRenderComponent::cellSquare(std::size_t index) const
{
    // A square that is already kept is returned without being rebuilt.
    if (m_keptAt[index] != NOT_KEPT)
        return m_cellSquares[static_cast<std::size_t>(m_keptAt[index])];
    CellSquare square;
    square.index = index;
    const std::vector<std::uint32_t>& cells = m_tileLayer.cellGids();
    const int width = std::max(m_tileLayer.layerSize.x, 1);
    // Example: with a grid 13 squares wide, square 15 starts at column 16, row 8; with strips in a
    // grid 2 wide, square 5 starts at column 64, row 2.
    const int firstColumn =
        static_cast<int>(index % static_cast<std::size_t>(m_squareGrid.x)) * m_squareCells.x;
    const int firstRow = static_cast<int>(index / static_cast<std::size_t>(m_squareGrid.x)) * m_squareCells.y;
    std::array<sf::Sprite, TileLayer::MAX_CELL_SPRITES> sprites;
    // Columns are clipped to the layer's width. Rows past the last are left to the bounds check
    // below, which also skips empty cells (gid 0).
    for (int row = firstRow; row < firstRow + m_squareCells.y; ++row)
        for (int column = firstColumn; column < std::min(firstColumn + m_squareCells.x, width); ++column)
        {
            const std::size_t cell = static_cast<std::size_t>(row) * static_cast<std::size_t>(width) +
                                     static_cast<std::size_t>(column);
            if (cell >= cells.size() || cells[cell] == 0)
                continue;
            const TilePicture& picture = m_tileLayer.pictureOf(cells[cell]);
            // In order, a tile joins the last batch only; otherwise the batch of its texture.
            auto batch = m_cellsInOrder
                             ? (square.batches.empty() || square.batches.back().texture != picture.texture
                                    ? square.batches.end()
                                    : square.batches.end() - 1)
                             : std::find_if(square.batches.begin(), square.batches.end(),
                                            [&picture](const Batch& candidate)
                                            { return candidate.texture == picture.texture; });
            if (batch == square.batches.end())
                batch = square.batches.insert(square.batches.end(),
                                              Batch{picture.texture, sf::VertexArray(sf::Triangles)});
            // Recorded before its quads are appended. picture points into the shared palette,
            // whose elements keep their addresses while the palette lives.
            if (!picture.frames.empty())
                square.animated.push_back({static_cast<std::size_t>(batch - square.batches.begin()),
                                           batch->vertices.getVertexCount(), static_cast<int>(cell),
                                           cells[cell], &picture, 0});
            const int count =
                m_tileLayer.cellSprites(static_cast<int>(cell), cells[cell], picture, picture.rect, sprites);
            for (int s = 0; s < count; ++s)
                appendQuad(batch->vertices, sprites[static_cast<std::size_t>(s)]);
        }
    // Sets each animated cell to the current frame, so a square made late agrees with squares made
    // earlier.
    showFrames(square, playedMs());
    // Its slot is the current size, where emplace_back puts it. The returned reference holds only
    // until the next square is added or dropped.
    m_keptAt[index] = static_cast<std::int32_t>(m_cellSquares.size());
    ++m_squaresMade;
    return m_cellSquares.emplace_back(std::move(square));
}

void TileLayerRenderComponent::dropSquaresOutOfSight(std::size_t shown) const
{
    // Stops when even the oldest square was drawn in this draw: every kept square is then in
    // sight, and none is dropped, even beyond the spare count.
    while (m_cellSquares.size() > shown + SPARE_SQUARES)
    {
        auto oldest = std::min_element(m_cellSquares.begin(), m_cellSquares.end(),
                                       [](const CellSquare& a, const CellSquare& b)
                                       { return a.lastDrawn < b.lastDrawn; });
        if (oldest->lastDrawn == m_draws)
            return;
        // The last square fills the hole and its m_keptAt entry is updated; when the oldest square
        // is the last one, it is simply popped.
        m_keptAt[oldest->index] = NOT_KEPT;
        if (&*oldest != &m_cellSquares.back())
        {
            *oldest = std::move(m_cellSquares.back());
            m_keptAt[oldest->index] = static_cast<std::int32_t>(oldest - m_cellSquares.begin());
        }
        m_cellSquares.pop_back();
    }
}

template <typename Draw>
void TileLayerRenderComponent::forEachVisibleBatch(const sf::View& view, Draw draw) const
{
    const sf::FloatRect visible = worldRectOf(view);
    // m_draws stamps each square drawn in this walk, which is how dropSquaresOutOfSight tells
    // squares in sight from older ones.
    ++m_draws;
    std::size_t shown = 0;
    if (!m_keptAt.empty())
    {
        // A square's tiles stand on its cells' bottom-left corners and reach at most m_cellReach right and
        // up from there.
        const double tileWidth = m_tileLayer.tileSize.x;
        const double tileHeight = m_tileLayer.tileSize.y;
        const double squareWidth = tileWidth * m_squareCells.x;
        const double squareHeight = tileHeight * m_squareCells.y;
        // The view is measured from the cells' origin, which cellOffset shifts.
        const double left = static_cast<double>(visible.left) - m_tileLayer.cellOffset.x;
        const double top = static_cast<double>(visible.top) - m_tileLayer.cellOffset.y;
        // Floors and clamps to -1 .. count before the int cast, so a huge or infinite view edge
        // stays in range; the max and min calls below then clip to the grid.
        const auto line = [](double at, int count)
        { return static_cast<int>(std::clamp(std::floor(at), -1.0, static_cast<double>(count))); };
        // A square's rightmost tile starts (cells - 1) tiles in and reaches m_cellReach further,
        // so a square left of the view can still show. Example: 16-pixel tiles in 8 x 8 squares
        // (128 pixels), reach 16 (m_cellReach 17), left 300: the first column is floor((300 - 17 -
        // 112) / 128) = 1. A width of 640 gives a last column of floor(941 / 128) = 7.
        const int firstColumn = std::max(
            line((left - m_cellReach - (m_squareCells.x - 1) * tileWidth) / squareWidth, m_squareGrid.x), 0);
        const int lastColumn =
            std::min(line((left + visible.width + 1.0) / squareWidth, m_squareGrid.x), m_squareGrid.x - 1);
        // A square's lowest tiles stand on its bottom edge, so it shows while that edge lies below
        // top, with a pixel spared. Its highest tiles start one tile down and reach m_cellReach
        // up.
        const int firstRow = std::max(line((top - 1.0 - squareHeight) / squareHeight, m_squareGrid.y), 0);
        const int lastRow =
            std::min(line((top + visible.height + m_cellReach - tileHeight) / squareHeight, m_squareGrid.y),
                     m_squareGrid.y - 1);
        for (int row = firstRow; row <= lastRow; ++row)
            for (int column = firstColumn; column <= lastColumn; ++column)
            {
                const std::size_t index =
                    static_cast<std::size_t>(row) * static_cast<std::size_t>(m_squareGrid.x) +
                    static_cast<std::size_t>(column);
                const CellSquare& square = cellSquare(index);
                // The stamp goes through m_keptAt because cellSquare hands back a const reference.
                m_cellSquares[static_cast<std::size_t>(m_keptAt[index])].lastDrawn = m_draws;
                ++shown;
                for (const Batch& batch : square.batches)
                    draw(batch);
            }
    }
    // Run after the walk, so that shown counts every square in sight and no square drawn in this
    // walk is dropped.
    dropSquaresOutOfSight(shown);
    // The tiles' chunks are culled by the bounds gathered in the constructor, and are drawn after
    // the cells.
    for (const Chunk& chunk : m_chunks)
        if (chunk.bounds.intersects(visible))
            for (const Batch& batch : chunk.batches)
                draw(batch);
}

void TileLayerRenderComponent::drawTo(sf::RenderTarget& target) const
{
    // Each batch is one draw call with its own texture.
    forEachVisibleBatch(target.getView(), [&target](const Batch& batch)
                        { target.draw(batch.vertices, sf::RenderStates(batch.texture)); });
}

std::size_t TileLayerRenderComponent::visibleVertexCount(const sf::View& view) const
{
    std::size_t count = 0;
    // Uses the same walk as drawTo, so it also builds, stamps and drops squares and counts as a
    // draw.
    forEachVisibleBatch(view, [&count](const Batch& batch) { count += batch.vertices.getVertexCount(); });
    return count;
}

} // namespace fyr_gd
