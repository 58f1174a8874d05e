#include "level/TileMapLoader.h"

#include "core/PathText.h"
#include "level/Tileson.h"
#include "objects/EventBus.h"
#include "objects/GameObject.h"
#include "rendering/TileLayerRenderComponent.h"

#include <SFML/System/Err.hpp>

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
} // namespace

std::filesystem::path resourceFolder()
{
    return std::filesystem::path("../") / "assets";
}

std::unique_ptr<tson::Map> readTileMap(const std::filesystem::path& mapPath)
{
    std::unique_ptr<tson::Map> map = tson::Tileson{}.parse(mapPath);
    if (map->getStatus() == tson::ParseStatus::OK)
        return map;
    std::cerr << "Error loading " << std::quoted(pathText(mapPath)) << "\n"
              << map->getStatusMessage() << "\n";
    return nullptr;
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
    const tson::Tileset* tileset = tilesetOf(map, tileId);
    if (tileset == nullptr)
        return "Tile id " + std::to_string(tileId) + " lies in no tileset; those tiles are not drawn";
    auto found = textures.find(tileset->getName());
    if (found == textures.end())
        return "Tileset " + tileset->getName() + " has no texture; its tiles are not drawn";
    const sf::Texture& texture = *found->second;

    const std::int64_t tileWidth = map.getTileSize().x;
    const std::int64_t tileHeight = map.getTileSize().y;
    const std::uint32_t columns = texture.getSize().x / static_cast<std::uint32_t>(tileWidth);
    if (columns == 0)
        return "Tileset image of " + tileset->getName() +
               " is narrower than one tile; its tiles are not drawn";
    const std::uint32_t n = tileId - tileset->getFirstgid();
    const std::int64_t left = tileWidth * (n % columns);
    const std::int64_t top = tileHeight * (n / columns);
    if (top + tileHeight > texture.getSize().y)
        return "Tile id " + std::to_string(tileId) + " lies outside the image of tileset " +
               tileset->getName() + "; those tiles are not drawn";

    const int layerWidth = layer.getSize().x;
    const std::int64_t column = tileIndex % layerWidth;
    const std::int64_t row = tileIndex / layerWidth;
    auto sprite = std::make_shared<sf::Sprite>();
    sprite->setTexture(texture, false);
    sprite->setTextureRect(sf::IntRect(static_cast<int>(left), static_cast<int>(top),
                                       static_cast<int>(tileWidth), static_cast<int>(tileHeight)));
    sprite->setPosition(static_cast<float>(tileWidth * column), static_cast<float>(tileHeight * row));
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

    const std::vector<tson::Layer>& mapLayers = map->getLayers();
    const sf::Vector2i tileSize(map->getTileSize().x, map->getTileSize().y);
    std::vector<TileLayer> layers(mapLayers.size());
    std::set<std::string> reported;
    for (std::size_t i = 0; i < mapLayers.size(); ++i)
    {
        const tson::Layer& layer = mapLayers[i];
        layers[i].name = layer.getName();
        layers[i].layerSize = sf::Vector2i(layer.getSize().x, layer.getSize().y);
        layers[i].tileSize = tileSize;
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
    }

    std::shared_ptr<GameObject> tileMap = GameObject::create("TileMap");
    EventBus::getInstance().fireEvent(std::make_shared<GameObjectCreateEvent>(tileMap));
    for (TileLayer& layer : layers)
        tileMap->addComponent<TileLayerRenderComponent>(spriteManager.getWindow(), std::move(layer));
    if (!tileMap->init())
        sf::err() << "Could not initialize go " << tileMap->getId() << " in TileMap \n";
}

} // namespace fyr_gd
