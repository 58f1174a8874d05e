#include "level/TileMapLoader.h"

#include "core/PathText.h"
#include "level/MapFileRead.h"
#include "level/Tileson.h"
#include "objects/EventBus.h"
#include "objects/GameObject.h"
#include "rendering/TileLayerRenderComponent.h"

#include <SFML/System/Err.hpp>

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <iostream>
#include <set>

namespace fyr_gd
{
namespace
{
const tson::Tileset* tilesetOf(const tson::Map& map, std::uint32_t gid)
{
    for (const tson::Tileset& tileset : map.getTilesets())
        if (tileset.getFirstgid() <= gid && gid <= tileset.getFirstgid() + tileset.getTileCount() - 1u)
            return &tileset;
    return nullptr;
}

/// How a layer is shown once the groups around it are taken into account, as Tiled combines them: hidden
/// if it or any group around it is hidden, opacities multiplied, offsets added.
struct LayerLook
{
    bool visible = true;
    float opacity = 1.f;
    sf::Vector2f offset;

    LayerLook inside(const tson::Layer& layer) const
    {
        return {visible && layer.isVisible(), opacity * layer.getOpacity(),
                offset + sf::Vector2f(layer.getOffset().x, layer.getOffset().y)};
    }
};

/// Every layer of the map, groups and the layers inside them included, in the order Tiled lists them
/// (a group before its layers), each with its combined look.
void collectLayers(const std::vector<tson::Layer>& layers, const LayerLook& around,
                   std::vector<std::pair<const tson::Layer*, LayerLook>>& collected)
{
    for (const tson::Layer& layer : layers)
    {
        const LayerLook look = around.inside(layer);
        collected.emplace_back(&layer, look);
        collectLayers(layer.getLayers(), look, collected);
    }
}

/// Moves the layer's sprites by its offset and gives them its opacity.
void applyLook(TileLayer& record, const LayerLook& look)
{
    // Tiled's painter steps opacity in 256ths and scales that to 0 .. 255; the same alpha blends alike.
    const int steps = static_cast<int>(std::lround(std::clamp(look.opacity, 0.f, 1.f) * 256.f));
    const sf::Color colour(255, 255, 255, static_cast<sf::Uint8>(steps * 255 / 256));
    for (TileSprite& tile : record.tiles)
    {
        tile.sprite->move(look.offset);
        tile.sprite->setColor(colour);
    }
}

bool isDrawLayer(const std::string& name)
{
    return std::find(LEVEL_DRAW_LAYERS.begin(), LEVEL_DRAW_LAYERS.end(), name) != LEVEL_DRAW_LAYERS.end();
}

void reportUndrawnLayer(const std::string& name)
{
    sf::err() << "Tile layer \"" << name << "\" is not drawn: tile layers are drawn only when named";
    for (std::size_t i = 0; i < LEVEL_DRAW_LAYERS.size(); ++i)
        sf::err() << (i == 0                              ? " \""
                      : i + 1 == LEVEL_DRAW_LAYERS.size() ? " or \""
                                                          : ", \"")
                  << LEVEL_DRAW_LAYERS[i] << "\"";
    sf::err() << "\n";
}
} // namespace

std::filesystem::path resourceFolder()
{
    return std::filesystem::path("../") / "assets";
}

std::unique_ptr<tson::Map> readTileMap(const std::filesystem::path& mapPath)
{
    MapFileRead read = readMapFile(mapPath);
    std::cerr << read.error;
    return std::move(read.map);
}

void loadTileSetTextures(const tson::Map& map, const std::filesystem::path& resourceFolder,
                         SpriteManager& spriteManager, TileSetTextures& textures)
{
    for (const tson::Tileset& tileset : map.getTilesets())
    {
        auto texture = std::make_shared<sf::Texture>();
        const std::filesystem::path imagePath = resourceFolder / tileset.getImagePath();
        if (texture->loadFromFile(imagePath.generic_string()))
            textures[tileset.getName()] = texture;
        else
            sf::err() << "Could not load texture " << std::quoted(pathText(imagePath)) << "\n";
    }
    spriteManager.setTileSetTextures(textures);
}

std::string createTileSprite(const tson::Map& map, const TileSetTextures& textures,
                             std::vector<TileLayer>& layers, std::size_t layerIndex, const tson::Layer& layer,
                             int tileIndex, std::uint32_t tileId)
{
    const std::uint32_t gid = tileId & ~tson::GID_FLAGS;
    const tson::Tileset* tileset = tilesetOf(map, gid);
    if (tileset == nullptr)
        return "Tile id " + std::to_string(gid) + " lies in no tileset; those tiles are not drawn";
    auto found = textures.find(tileset->getName());
    if (found == textures.end())
        return "Tileset " + tileset->getName() + " has no texture; its tiles are not drawn";
    const sf::Texture& texture = *found->second;

    // Tiles are cut from the image as Tiled cuts them: from the margin on, a spacing between neighbours, as
    // many columns as fit into the image.
    const std::int64_t tileWidth = tileset->getTileSize().x;
    const std::int64_t tileHeight = tileset->getTileSize().y;
    const std::int64_t margin = tileset->getMargin();
    const std::int64_t spacing = tileset->getSpacing();
    const std::int64_t imageWidth = texture.getSize().x;
    const std::int64_t columns =
        std::max<std::int64_t>(imageWidth - margin + spacing, 0) / (tileWidth + spacing);
    if (columns == 0)
        return "Tileset image of " + tileset->getName() +
               " is narrower than one tile; its tiles are not drawn";
    const std::int64_t n = gid - tileset->getFirstgid();
    const std::int64_t left = margin + (tileWidth + spacing) * (n % columns);
    const std::int64_t top = margin + (tileHeight + spacing) * (n / columns);
    if (top + tileHeight > texture.getSize().y)
        return "Tile id " + std::to_string(gid) + " lies outside the image of tileset " + tileset->getName() +
               "; those tiles are not drawn";

    // Tiled anchors a tile at the bottom-left corner of its cell, so taller tiles reach up into the row
    // above.
    const int layerWidth = layer.getSize().x;
    const std::int64_t cellLeft = map.getTileSize().x * std::int64_t{tileIndex % layerWidth};
    const std::int64_t cellBottom = map.getTileSize().y * (std::int64_t{tileIndex / layerWidth} + 1);
    bool flipX = (tileId & tson::FLIPPED_HORIZONTALLY) != 0;
    bool flipY = (tileId & tson::FLIPPED_VERTICALLY) != 0;
    const bool diagonal = (tileId & tson::FLIPPED_ANTI_DIAGONALLY) != 0;
    auto sprite = std::make_shared<sf::Sprite>();
    sprite->setTexture(texture, false);
    if (diagonal)
    {
        // The mirror along the diagonal is a quarter turn clockwise of the tile flipped vertically, turned
        // about the tile's centre; the turned tile still sits on its cell's bottom-left corner.
        const bool wasFlipX = flipX;
        flipX = flipY;
        flipY = !wasFlipX;
        sprite->setOrigin(static_cast<float>(tileWidth) / 2.f, static_cast<float>(tileHeight) / 2.f);
        sprite->setRotation(90.f);
        sprite->setPosition(static_cast<float>(cellLeft) + static_cast<float>(tileHeight) / 2.f,
                            static_cast<float>(cellBottom) - static_cast<float>(tileWidth) / 2.f);
    }
    else
    {
        sprite->setPosition(static_cast<float>(cellLeft), static_cast<float>(cellBottom - tileHeight));
    }
    // A flipped tile is its rectangle read backwards: one quad all the same.
    sprite->setTextureRect(sf::IntRect(static_cast<int>(flipX ? left + tileWidth : left),
                                       static_cast<int>(flipY ? top + tileHeight : top),
                                       static_cast<int>(flipX ? -tileWidth : tileWidth),
                                       static_cast<int>(flipY ? -tileHeight : tileHeight)));
    layers[layerIndex].tiles.push_back(TileSprite{tileIndex, std::move(sprite)});
    return {};
}

void loadTileLayers(std::unique_ptr<tson::Map>& map, const std::filesystem::path& resourceFolder,
                    SpriteManager& spriteManager)
{
    if (!map || map->getStatus() != tson::ParseStatus::OK)
        return;
    TileSetTextures textures;
    loadTileSetTextures(*map, resourceFolder, spriteManager, textures);

    std::vector<std::pair<const tson::Layer*, LayerLook>> mapLayers;
    collectLayers(map->getLayers(), LayerLook{}, mapLayers);
    const sf::Vector2i tileSize(map->getTileSize().x, map->getTileSize().y);
    std::vector<TileLayer> layers(mapLayers.size());
    std::set<std::string> reported;
    for (std::size_t i = 0; i < mapLayers.size(); ++i)
    {
        const tson::Layer& layer = *mapLayers[i].first;
        const LayerLook& look = mapLayers[i].second;
        layers[i].name = layer.getName();
        layers[i].layerSize = sf::Vector2i(layer.getSize().x, layer.getSize().y);
        layers[i].tileSize = tileSize;
        // Visibility and opacity are the tile layers' own: object layers hold the level's characters.
        if (layer.getType() != tson::LayerType::TileLayer || !look.visible)
            continue;
        if (!isDrawLayer(layer.getName()))
            reportUndrawnLayer(layer.getName());
        const std::vector<std::uint32_t>& data = layer.getData();
        for (std::size_t t = 0; t < data.size(); ++t)
        {
            if (data[t] == 0)
                continue;
            std::string problem =
                createTileSprite(*map, textures, layers, i, layer, static_cast<int>(t), data[t]);
            if (!problem.empty() && reported.insert(problem).second)
                sf::err() << problem << "\n";
        }
        applyLook(layers[i], look);
    }

    std::shared_ptr<GameObject> tileMap = GameObject::create("TileMap");
    EventBus::getInstance().fireEvent(std::make_shared<GameObjectCreateEvent>(tileMap));
    for (TileLayer& layer : layers)
        tileMap->addComponent<TileLayerRenderComponent>(spriteManager.getWindow(), std::move(layer));
    if (!tileMap->init())
        sf::err() << "Could not initialize go " << tileMap->getId() << " in TileMap \n";
}

} // namespace fyr_gd
