#pragma once

#include "level/TiledMap.h"
#include "rendering/SpriteManager.h"
#include "rendering/TileLayer.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fyr_gd
{

/// The folder every asset of the game is resolved against: "../assets", beside the working directory.
std::filesystem::path resourceFolder();

/// The level's map file inside the resource folder.
constexpr const char* MAP_FILE_NAME = "map2.0.tmj";

/// The draw layers of a level, bottom to top; a tile layer is drawn in the one named like itself.
constexpr std::array<const char*, 5> LEVEL_DRAW_LAYERS{"Floor", "Background", "Objects", "GameObjects",
                                                       "Top"};

/// Reads the map at mapPath. When it cannot be used, writes "Error loading " and the quoted path, then the
/// reason on the next line, to std::cerr and returns an empty pointer.
std::unique_ptr<tson::Map> readTileMap(const std::filesystem::path& mapPath);

/// Loads every picture the map draws (tileset images, the pictures of image-collection tiles, image layers),
/// each once, resolved against resourceFolder (the map's folder), into textures keyed by the path as the map
/// gives it, and hands a copy of the table to the sprite manager. A tileset's or image layer's colour key
/// makes the pixels of that colour transparent. A picture that cannot be loaded (see readPicture: no regular
/// file, too large a file, wider or taller than maxTextureSide) writes "Could not load texture ", the quoted
/// path and the reason to sf::err(); it gets no entry.
void loadTileSetTextures(const tson::Map& map, const std::filesystem::path& resourceFolder,
                         SpriteManager& spriteManager, TileSetTextures& textures,
                         unsigned int maxTextureSide = sf::Texture::getMaximumSize());

/// Appends the sprite of cell tileIndex (gid tileId, Tiled's flip bits honoured) of layer to
/// layers[layerIndex], cut from its tileset as Tiled cuts it (tile size, margin, spacing; an image
/// collection's tile is its whole picture), standing on its cell's bottom-left corner, with the frames of its
/// animation. A tile that cannot be drawn (gid in no tileset; tileset without texture or narrower than one
/// tile; tile or animation frame outside its tileset image) is left out, and the reason is returned; an empty
/// text means it was added.
std::string createTileSprite(const tson::Map& map, const TileSetTextures& textures,
                             std::vector<TileLayer>& layers, std::size_t layerIndex, const tson::Layer& layer,
                             int tileIndex, std::uint32_t tileId);

/// Builds the "TileMap" object (announced with a GameObjectCreateEvent) with one TileLayerRenderComponent per
/// map layer, groups and the layers inside them included, in the order Tiled lists them. A tile layer gets
/// its cells; an object layer its tile objects that are not among the game's own objects (type "Sprite",
/// "Collider", "Powerup", name "Trigger"), each stretched to its object's size; an image layer its picture.
/// Hidden layers and groups get an empty one. The sprites take the offset and opacity of the layer and its
/// groups. A shown layer with something to draw whose name is not one of LEVEL_DRAW_LAYERS is reported on
/// sf::err(), and so is each distinct tile problem, once. Does nothing for an empty map or one whose status
/// is not OK.
void loadTileLayers(std::unique_ptr<tson::Map>& map, const std::filesystem::path& resourceFolder,
                    SpriteManager& spriteManager);

} // namespace fyr_gd
