#include "rendering/TileLayer.h"

#include "rendering/TileGeometry.h"

#include <algorithm>
#include <cstdlib>

namespace fyr_gd
{

const std::vector<std::uint32_t>& TileLayer::cellGids() const
{
    static const std::vector<std::uint32_t> none;
    return cells ? *cells : none;
}

const TilePicture& TileLayer::pictureOf(std::uint32_t gid) const
{
    return palette->at(gid & ~TILE_GID_FLAGS);
}

sf::Sprite TileLayer::cellSprite(int index, std::uint32_t gid, const TilePicture& picture) const
{
    // Tiled anchors a tile at the bottom-left corner of its cell, so taller tiles reach up into the row
    // above.
    const int width = std::max(layerSize.x, 1);
    const sf::Vector2f corner(static_cast<float>(tileSize.x * std::int64_t{index % width}),
                              static_cast<float>(tileSize.y * (std::int64_t{index / width} + 1)));
    const sf::Vector2f size(static_cast<float>(picture.rect.width), static_cast<float>(picture.rect.height));
    sf::Sprite sprite = placedTile(*picture.texture, picture.rect, gid, corner, size, true);
    sprite.move(cellOffset);
    sprite.setColor(cellColour);
    return sprite;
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
    const std::vector<std::uint32_t>& gids = cellGids();
    return tiles.size() + static_cast<std::size_t>(std::count_if(gids.begin(), gids.end(),
                                                                 [](std::uint32_t gid) { return gid != 0; }));
}

std::vector<TileSprite> TileLayer::sprites() const
{
    std::vector<TileSprite> all;
    const std::vector<std::uint32_t>& gids = cellGids();
    for (std::size_t i = 0; i < gids.size(); ++i)
    {
        if (gids[i] == 0)
            continue;
        const TilePicture& picture = pictureOf(gids[i]);
        TileSprite tile{static_cast<int>(i),
                        std::make_shared<sf::Sprite>(cellSprite(static_cast<int>(i), gids[i], picture)),
                        picture.frames};
        for (TileFrame& frame : tile.frames)
            frame.textureRect = placedTileRect(frame.textureRect, gids[i], true);
        all.push_back(std::move(tile));
    }
    all.insert(all.end(), tiles.begin(), tiles.end());
    return all;
}

} // namespace fyr_gd
