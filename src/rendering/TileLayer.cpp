/*
 * Turns a tile layer's cells into sprites. Each nonzero gid finds its picture in the palette, is
 * placed on its cell's bottom-left corner by placedTile, moved by cellOffset and tinted by
 * cellColour. It is then split at half-pixel ties into one to four sprites. tileCount applies the
 * same tie rules to predict how many sprites sprites() returns, so the two must change together.
 */
#include "rendering/TileLayer.h"

#include "rendering/TileGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace fyr_gd
{

const std::vector<std::uint32_t>& TileLayer::cellGids() const
{
    // A static empty vector, so a layer without cells can still hand out a reference that outlives
    // the call.
    static const std::vector<std::uint32_t> none;
    return cells ? *cells : none;
}

const TilePicture& TileLayer::pictureOf(std::uint32_t gid) const
{
    // Masking the flag bits makes every flipped or turned copy of a tile share one palette entry.
    return palette->at(gid & ~TILE_GID_FLAGS);
}

namespace
{
/// The tie along the world's x axis (alongX) or y axis of a cell showing gid, whose picture is opaque or not.
/// Tiled mirrors the axes a tile is flipped along; a diagonal flip goes another way for an opaque picture.
HalfPixelTie halfPixelTie(std::uint32_t gid, bool opaque, bool alongX)
{
    const bool horizontal = (gid & TILE_FLIPPED_HORIZONTALLY) != 0;
    const bool vertical = (gid & TILE_FLIPPED_VERTICALLY) != 0;
    const bool mirrored = alongX ? horizontal : vertical;
    // Example: a gid with only the horizontal flag gives PreviousCutLastTwice along x and Next
    // along y.
    if ((gid & TILE_FLIPPED_ANTI_DIAGONALLY) == 0 || !opaque)
        return mirrored ? HalfPixelTie::PreviousCutLastTwice : HalfPixelTie::Next;
    if (horizontal && vertical)
        return HalfPixelTie::PreviousCutLastTwice;
    // Flipped along one axis and turned: a line short along the other axis.
    return (alongX ? vertical : horizontal) ? HalfPixelTie::PreviousCut : HalfPixelTie::Next;
}
} // namespace

bool TileLayer::drawnOpaque(const TilePicture& picture) const
{
    // A translucent tint makes even an opaque picture count as not opaque for the tie rules.
    return picture.opaque && cellColour.a == 255;
}

int TileLayer::cellSprites(int index, std::uint32_t gid, const TilePicture& picture, const sf::IntRect& rect,
                           std::array<sf::Sprite, MAX_CELL_SPRITES>& sprites) const
{
    // Tiled anchors a tile at the bottom-left corner of its cell, so taller tiles reach up into the row
    // above.
    const int width = std::max(layerSize.x, 1);
    // Example: width 10, index 23, 16 x 16 tiles gives column 3 and row 2, so the corner is (48,
    // 48), the bottom of row 2. The 64-bit products keep large indices from overflowing, and width
    // is at least 1 so an empty layer never divides by zero.
    const sf::Vector2f corner(static_cast<float>(tileSize.x * std::int64_t{index % width}),
                              static_cast<float>(tileSize.y * (std::int64_t{index / width} + 1)));
    const sf::Vector2f size(static_cast<float>(rect.width), static_cast<float>(rect.height));
    sf::Sprite sprite = placedTile(*picture.texture, rect, gid, corner, size, true);
    sprite.move(cellOffset);
    sprite.setColor(cellColour);
    const bool opaque = drawnOpaque(picture);
    const HalfPixelTie tieX = halfPixelX ? halfPixelTie(gid, opaque, true) : HalfPixelTie::Next;
    const HalfPixelTie tieY = halfPixelY ? halfPixelTie(gid, opaque, false) : HalfPixelTie::Next;
    return splitAtHalfPixels(sprite, tieX, tieY, sprites);
}

int splitAtHalfPixels(sf::Sprite sprite, HalfPixelTie tieX, HalfPixelTie tieY,
                      std::array<sf::Sprite, TileLayer::MAX_CELL_SPRITES>& sprites)
{
    // Any tie other than Next shifts the sprite back one pixel and then cuts that first line off
    // again.
    const int cutX = tieX == HalfPixelTie::Next ? 0 : 1;
    const int cutY = tieY == HalfPixelTie::Next ? 0 : 1;
    sprite.move(static_cast<float>(-cutX), static_cast<float>(-cutY));
    const sf::FloatRect bounds = sprite.getGlobalBounds();
    // Rounded bounds give the sprite's whole pixel columns and rows; cutting all but one of them
    // leaves just the last line.
    const int columns = static_cast<int>(std::lround(bounds.width));
    const int rows = static_cast<int>(std::lround(bounds.height));
    int count = 0;
    sprites[count++] = withoutEdges(sprite, {cutX, cutY, 0, 0});
    // The last column or row again, one pixel further on.
    const bool twiceX = tieX == HalfPixelTie::PreviousCutLastTwice;
    const bool twiceY = tieY == HalfPixelTie::PreviousCutLastTwice;
    if (twiceX)
    {
        // Keeping only the last column and moving it one pixel right draws that column twice.
        sprites[count] = withoutEdges(sprite, {columns - 1, cutY, 0, 0});
        sprites[count++].move(1.f, 0.f);
    }
    if (twiceY)
    {
        sprites[count] = withoutEdges(sprite, {cutX, rows - 1, 0, 0});
        sprites[count++].move(0.f, 1.f);
    }
    if (twiceX && twiceY)
    {
        // With both doubled, the bottom-right pixel also needs its own copy.
        sprites[count] = withoutEdges(sprite, {columns - 1, rows - 1, 0, 0});
        sprites[count++].move(1.f, 1.f);
    }
    return count;
}

int TileLayer::cellReach() const
{
    int reach = 0;
    if (palette)
        for (const auto& [gid, picture] : *palette)
            reach = std::max({reach, std::abs(picture.rect.width), std::abs(picture.rect.height)});
    return reach;
}

std::size_t TileLayer::tileCount() const
{
    std::size_t count = tiles.size();
    for (const std::uint32_t gid : cellGids())
        if (gid != 0)
        {
            const bool opaque = drawnOpaque(pictureOf(gid));
            const bool twiceX =
                halfPixelX && halfPixelTie(gid, opaque, true) == HalfPixelTie::PreviousCutLastTwice;
            const bool twiceY =
                halfPixelY && halfPixelTie(gid, opaque, false) == HalfPixelTie::PreviousCutLastTwice;
            // Example: doubling along both axes gives 2 * 2 = 4 sprites, matching 1 + 1 + 1 + 1 in
            // splitAtHalfPixels.
            count += (twiceX ? 2u : 1u) * (twiceY ? 2u : 1u);
        }
    return count;
}

std::vector<TileSprite> TileLayer::sprites() const
{
    std::vector<TileSprite> all;
    const std::vector<std::uint32_t>& gids = cellGids();
    std::array<sf::Sprite, MAX_CELL_SPRITES> cell;
    for (std::size_t i = 0; i < gids.size(); ++i)
    {
        if (gids[i] == 0)
            continue;
        const TilePicture& picture = pictureOf(gids[i]);
        const int count = cellSprites(static_cast<int>(i), gids[i], picture, picture.rect, cell);
        for (int c = 0; c < count; ++c)
        {
            TileSprite tile{static_cast<int>(i),
                            std::make_shared<sf::Sprite>(cell[static_cast<std::size_t>(c)]), picture.frames};
            for (TileFrame& frame : tile.frames)
                frame.textureRect = placedTileRect(frame.textureRect, gids[i], true);
            all.push_back(std::move(tile));
        }
    }
    // Loose tiles come after every cell, and they are also counted in tileCount's starting value.
    all.insert(all.end(), tiles.begin(), tiles.end());
    return all;
}

} // namespace fyr_gd
