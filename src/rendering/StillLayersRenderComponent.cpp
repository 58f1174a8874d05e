/*
 * Draws copies of still tile layers as a grid of pre-composed pictures. The layers' pixel area is
 * cut into chunks no larger than the given limit and the graphics card's largest texture. On draw,
 * each visible chunk without a canvas has its tiles gathered into per-texture vertex batches and
 * drawn once into an off-screen render texture; the canvases are then drawn as sprites. There are
 * only as many canvases as one view can touch, so an off-screen chunk may lose its canvas and be
 * composed again later. After any failed composition the component draws nothing more.
 */
#include "rendering/StillLayersRenderComponent.h"

#include "objects/EventBus.h"
#include "rendering/TileGeometry.h"

#include <SFML/Graphics/Texture.hpp>
#include <SFML/System/Err.hpp>

#include <algorithm>
#include <array>
#include <cmath>

namespace fyr_gd
{
namespace
{
/// The whole pixels every tile of the layers may touch; empty when there is no tile. A layer's cells count
/// as reaching the farthest any of its pictures may reach from its outermost non-empty cells.
sf::IntRect pixelsOf(const std::vector<TileLayer>& layers)
{
    // any tells whether a first rectangle has been taken; until then include copies the rectangle
    // as it is instead of widening from (0, 0).
    bool any = false;
    float left = 0.f, top = 0.f, right = 0.f, bottom = 0.f;
    const auto include = [&](const sf::FloatRect& bounds)
    {
        left = any ? std::min(left, bounds.left) : bounds.left;
        top = any ? std::min(top, bounds.top) : bounds.top;
        right = any ? std::max(right, bounds.left + bounds.width) : bounds.left + bounds.width;
        bottom = any ? std::max(bottom, bounds.top + bounds.height) : bounds.top + bounds.height;
        any = true;
    };
    for (const TileLayer& layer : layers)
    {
        const std::vector<std::uint32_t>& cells = layer.cellGids();
        // A layer width below 1 is taken as 1, so the index arithmetic never divides by zero.
        const std::size_t width = static_cast<std::size_t>(std::max(layer.layerSize.x, 1));
        // firstRow starts at cells.size() as a mark for no non-empty cell; a layer of empty cells
        // leaves it there, and the check below skips that layer.
        std::size_t firstColumn = width, lastColumn = 0, firstRow = cells.size(), lastRow = 0;
        for (std::size_t i = 0; i < cells.size(); ++i)
            if (cells[i] != 0)
            {
                firstColumn = std::min(firstColumn, i % width);
                lastColumn = std::max(lastColumn, i % width);
                firstRow = std::min(firstRow, i / width);
                // Cells are scanned in index order, so the last non-empty cell seen lies in the
                // lowest row.
                lastRow = i / width;
            }
        if (firstRow < cells.size())
        {
            const float reach = static_cast<float>(layer.cellReach());
            const float tileWidth = static_cast<float>(layer.tileSize.x);
            const float tileHeight = static_cast<float>(layer.tileSize.y);
            const float cellsLeft = static_cast<float>(firstColumn) * tileWidth + layer.cellOffset.x;
            const float cellsBottom = static_cast<float>(lastRow + 1) * tileHeight + layer.cellOffset.y;
            // Tiles of 32 x 32 with reach 64, no offset, and cells in columns 2 to 5 and rows 1 to
            // 3 give left 64, top (1 + 1) x 32 - 64 = 0, bottom 4 x 32 = 128 and width 3 x 32 + 64
            // = 160.
            const float cellsTop = static_cast<float>(firstRow + 1) * tileHeight + layer.cellOffset.y - reach;
            include({cellsLeft, cellsTop, static_cast<float>(lastColumn - firstColumn) * tileWidth + reach,
                     cellsBottom - cellsTop});
        }
        for (const TileSprite& tile : layer.tiles)
            include(tile.sprite->getGlobalBounds());
    }
    if (!any)
        return {};
    // Floor and ceil widen the float bounds to whole pixels: left 10.5 and right 20.2 give x 10
    // and width 11.
    const int x = static_cast<int>(std::floor(left));
    const int y = static_cast<int>(std::floor(top));
    return {x, y, static_cast<int>(std::ceil(right)) - x, static_cast<int>(std::ceil(bottom)) - y};
}

/// The chunks, of side size along one axis from start, that a span from low to high can reach into.
std::pair<int, int> chunkSpan(float low, float high, int start, int size, int count)
{
    // Clamped before it becomes an int: a view may reach farther than an int counts chunks.
    const auto line = [&](float at)
    {
        // With start 0, size 500 and count 4, low -100 gives floor(-0.2) = -1, raised to 0, and
        // high 700 gives 1, so chunks 0 to 1. A span wholly left of the grid ends at -1 and gives
        // an empty range.
        const double chunks = std::floor((static_cast<double>(at) - start) / size);
        return static_cast<int>(std::clamp(chunks, -1.0, static_cast<double>(count)));
    };
    return {std::max(line(low), 0), std::min(line(high), count - 1)};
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
    for (const TileLayer* layer : layers)
        m_layers.push_back(*layer);
    split(chunkLimit);
    EventBus::getInstance().fireEvent(std::make_shared<RenderableCreateEvent>(*this, m_drawLayer));
}

StillLayersRenderComponent::~StillLayersRenderComponent()
{
    EventBus::getInstance().fireEvent(std::make_shared<RenderableDestroyEvent>(*this, m_drawLayer));
}

void StillLayersRenderComponent::split(unsigned chunkLimit)
{
    const sf::IntRect area = pixelsOf(m_layers);
    // With no tile no chunk is made, and forEachChunkIn then visits nothing.
    if (area.width <= 0 || area.height <= 0)
        return;
    // The area is split evenly into chunks of nearly one size, none larger than the driver allows.
    const int largest = static_cast<int>(std::min(chunkLimit, sf::Texture::getMaximumSize()));
    const int columns = (area.width + largest - 1) / largest;
    const int rows = (area.height + largest - 1) / largest;
    // An area 5000 wide with a limit of 2048 needs 3 columns of 1667 pixels; the last column, cut
    // below, is 1666 wide.
    m_chunkSize = {(area.width + columns - 1) / columns, (area.height + rows - 1) / rows};
    m_grid = {columns, rows};
    m_chunks.resize(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows));
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column)
        {
            const int left = area.left + column * m_chunkSize.x;
            const int top = area.top + row * m_chunkSize.y;
            // Edge chunks are cut to the area, so they may be smaller than m_chunkSize.
            m_chunks[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns) +
                     static_cast<std::size_t>(column)]
                .pixels = {left, top, std::min(m_chunkSize.x, area.left + area.width - left),
                           std::min(m_chunkSize.y, area.top + area.height - top)};
        }
}

void StillLayersRenderComponent::addTile(const sf::Sprite& sprite, const sf::IntRect& pixels)
{
    if (!sprite.getGlobalBounds().intersects(sf::FloatRect(pixels)))
        return;
    // A new batch starts whenever the texture differs from the previous tile's. Tiles therefore
    // keep their drawing order, and consecutive tiles of one texture share one vertex array and
    // one draw call.
    if (m_batchesUsed == 0 || m_batches[m_batchesUsed - 1].texture != sprite.getTexture())
    {
        // Batches are reused from one composition to the next and grow only when more are needed;
        // m_batchesUsed says how many belong to the current chunk.
        if (m_batchesUsed == m_batches.size())
            m_batches.emplace_back();
        m_batches[m_batchesUsed].texture = sprite.getTexture();
        m_batches[m_batchesUsed].vertices.clear();
        ++m_batchesUsed;
    }
    appendQuad(m_batches[m_batchesUsed - 1].vertices, sprite);
}

void StillLayersRenderComponent::collectTiles(const sf::IntRect& pixels)
{
    m_batchesUsed = 0;
    // One buffer, reused for every cell, for the sprites cellSprites makes.
    std::array<sf::Sprite, TileLayer::MAX_CELL_SPRITES> sprites;
    for (const TileLayer& layer : m_layers)
    {
        const std::vector<std::uint32_t>& cells = layer.cellGids();
        if (!cells.empty())
        {
            // A tile stands on its cell's bottom-left corner and reaches at most reach right and up from it;
            // a pixel to spare on each side.
            const double reach = layer.cellReach() + 1.0;
            const double tileWidth = layer.tileSize.x;
            const double tileHeight = layer.tileSize.y;
            const double left = pixels.left - static_cast<double>(layer.cellOffset.x);
            const double top = pixels.top - static_cast<double>(layer.cellOffset.y);
            const int width = std::max(layer.layerSize.x, 1);
            // Rows are rounded up so a short last row still counts; the index check below skips
            // its missing cells.
            const int height = static_cast<int>((cells.size() + static_cast<std::size_t>(width) - 1) /
                                                static_cast<std::size_t>(width));
            // Clamped before the int cast so a far view cannot overflow; the callers then cut the
            // range to 0 .. count - 1.
            const auto line = [](double at, int count)
            { return static_cast<int>(std::clamp(std::floor(at), -1.0, static_cast<double>(count))); };
            // Cells left of the chunk still count when their tiles reach right into it.
            const int firstColumn = std::max(line((left - reach) / tileWidth, width), 0);
            const int lastColumn = std::min(line((left + pixels.width + 1.0) / tileWidth, width), width - 1);
            // A row's tiles end at its bottom edge, (row + 1) x tileHeight, so the first row that
            // can touch the chunk is about top / tileHeight - 1.
            const int firstRow = std::max(line((top - 1.0) / tileHeight - 1.0, height), 0);
            // Rows below the chunk still count when their tiles reach up into it.
            const int lastRow =
                std::min(line((top + pixels.height + reach) / tileHeight, height), height - 1);
            for (int row = firstRow; row <= lastRow; ++row)
                for (int column = firstColumn; column <= lastColumn; ++column)
                {
                    const std::size_t cell = static_cast<std::size_t>(row) * static_cast<std::size_t>(width) +
                                             static_cast<std::size_t>(column);
                    if (cell >= cells.size() || cells[cell] == 0)
                        continue;
                    const TilePicture& picture = layer.pictureOf(cells[cell]);
                    const int count = layer.cellSprites(static_cast<int>(cell), cells[cell], picture,
                                                        picture.rect, sprites);
                    for (int s = 0; s < count; ++s)
                        addTile(sprites[static_cast<std::size_t>(s)], pixels);
                }
        }
        // Loose tile sprites come after the layer's cells, so they draw above them.
        for (const TileSprite& tile : layer.tiles)
            addTile(*tile.sprite, pixels);
    }
}

template <typename Visit>
void StillLayersRenderComponent::forEachChunkIn(const sf::FloatRect& visible, Visit visit) const
{
    if (m_chunks.empty())
        return;
    // The first chunk's top-left corner is the grid's origin, and chunks stand m_chunkSize apart
    // from it.
    const sf::IntRect& first = m_chunks.front().pixels;
    const auto [firstColumn, lastColumn] =
        chunkSpan(visible.left, visible.left + visible.width, first.left, m_chunkSize.x, m_grid.x);
    const auto [firstRow, lastRow] =
        chunkSpan(visible.top, visible.top + visible.height, first.top, m_chunkSize.y, m_grid.y);
    for (int row = firstRow; row <= lastRow; ++row)
        for (int column = firstColumn; column <= lastColumn; ++column)
        {
            const std::size_t index = static_cast<std::size_t>(row) * static_cast<std::size_t>(m_grid.x) +
                                      static_cast<std::size_t>(column);
            // The span is rounded out to whole chunks; this test keeps only those whose rectangles
            // meet the visible area.
            if (sf::FloatRect(m_chunks[index].pixels).intersects(visible))
                visit(index);
        }
}

void StillLayersRenderComponent::draw()
{
    drawTo(m_renderWindow);
}

void StillLayersRenderComponent::drawTo(sf::RenderTarget& target)
{
    if (m_failed)
        return;
    // m_frame numbers the draws; chunks stamped with the current number are on screen, and
    // canvasFor will not take their canvases.
    ++m_frame;
    const sf::FloatRect visible = worldRectOf(target.getView());
    // Kept in a member so its storage is reused from draw to draw.
    std::vector<Chunk*>& shown = m_shown;
    shown.clear();
    forEachChunkIn(visible,
                   [this, &shown](std::size_t index)
                   {
                       m_chunks[index].lastDrawn = m_frame;
                       shown.push_back(&m_chunks[index]);
                   });
    // Canvases are made with the target's OpenGL context active, so they draw through framebuffers of that
    // context; without one, each would make a context of its own, which costs a software rasteriser tens of
    // milliseconds.
    if (std::any_of(shown.begin(), shown.end(),
                    [](const Chunk* chunk) { return chunk->canvas == nullptr; }) &&
        !target.setActive(true))
        sf::err() << "Could not activate the window to compose the level's still layers\n";
    // A chunk keeps its canvas until canvasFor hands that canvas to another chunk; only chunks
    // without one are composed.
    for (Chunk* chunk : shown)
        if (chunk->canvas == nullptr && !compose(*chunk, *canvasFor(visible)))
        {
            sf::err() << "Could not compose the level's still layers\n";
            // After a failure every later drawTo returns at once.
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
        // The rectangle has the chunk's own size, since an edge chunk fills only the top-left part
        // of its canvas.
        picture.setTextureRect({0, 0, chunk->pixels.width, chunk->pixels.height});
        picture.setPosition(static_cast<float>(chunk->pixels.left), static_cast<float>(chunk->pixels.top));
        target.draw(picture, states);
    }
}

StillLayersRenderComponent::Canvas* StillLayersRenderComponent::canvasFor(const sf::FloatRect& visible)
{
    // Canvases are added until there are as many as one view can touch, and never more than there
    // are chunks.
    if (m_canvases.size() < std::min(m_chunks.size(), chunksOneViewTouches(visible, m_chunkSize)))
        return m_canvases.emplace_back(std::make_unique<Canvas>()).get();
    // Every canvas is taken; the view cannot touch them all, so one holds a chunk out of sight.
    Canvas* oldest = nullptr;
    // The least recently drawn chunk not on screen gives up its canvas and must be composed again
    // when next seen.
    for (const auto& canvas : m_canvases)
        if (canvas->chunk->lastDrawn != m_frame &&
            (oldest == nullptr || canvas->chunk->lastDrawn < oldest->chunk->lastDrawn))
            oldest = canvas.get();
    // When every canvas holds a chunk shown this frame, one more is made instead of taking one
    // from the screen.
    if (oldest == nullptr)
        return m_canvases.emplace_back(std::make_unique<Canvas>()).get();
    oldest->chunk->canvas = nullptr;
    oldest->chunk = nullptr;
    return oldest;
}

bool StillLayersRenderComponent::compose(Chunk& chunk, Canvas& canvas)
{
    // The render texture is created once, at the full chunk size, on a canvas's first use; later
    // compositions reuse it.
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
    collectTiles(chunk.pixels);
    for (std::size_t i = 0; i < m_batchesUsed; ++i)
        canvas.texture.draw(m_batches[i].vertices, sf::RenderStates(m_batches[i].texture));
    // display() finishes the render texture so its texture holds what was drawn.
    canvas.texture.display();
    // Chunk and canvas point at each other, so canvasFor can detach the chunk when it takes the
    // canvas.
    canvas.chunk = &chunk;
    chunk.canvas = &canvas;
    ++m_compositions;
    return true;
}

std::size_t StillLayersRenderComponent::visibleChunkCount(const sf::View& view) const
{
    std::size_t count = 0;
    // Counts the chunks the view would show, without stamping or composing them.
    forEachChunkIn(worldRectOf(view), [&count](std::size_t) { ++count; });
    return count;
}

} // namespace fyr_gd
