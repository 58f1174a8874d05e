#pragma once

#include "level/TiledMap.h"
#include "rendering/SpriteManager.h"
#include "rendering/TileLayer.h"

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

/// Reads the map at mapPath. When it cannot be used, writes "Error loading " and the quoted path, then the
/// reason on the next line, to std::cerr and returns an empty pointer.
std::unique_ptr<tson::Map> readTileMap(const std::filesystem::path& mapPath);

/// Loads one texture per tileset image (resolved against resourceFolder) into textures, keyed by tileset
/// name, and hands a copy of the table to the sprite manager. An image that cannot be loaded writes
/// "Could not load texture " and the quoted path to sf::err(); that tileset gets no entry.
void loadTileSetTextures(const tson::Map& map, const std::filesystem::path& resourceFolder,
                         SpriteManager& spriteManager, TileSetTextures& textures);

/// Appends the sprite of cell tileIndex (gid tileId) of layer to layers[layerIndex]. A tile that cannot be
/// drawn (gid in no tileset, flip bits included; tileset without texture or narrower than one tile; tile
/// outside its tileset image) is left out, and the reason is returned; an empty text means it was added.
std::string createTileSprite(const tson::Map& map, const TileSetTextures& textures,
                             std::vector<TileLayer>& layers, std::size_t layerIndex, const tson::Layer& layer,
                             int tileIndex, std::uint32_t tileId);

/// Builds the "TileMap" object (announced with a GameObjectCreateEvent) with one TileLayerRenderComponent per
/// map layer, in map order; layers without tiles get an empty one. Each distinct tile problem is written to
/// sf::err() once. Does nothing for an empty map or one whose status is not OK.
void loadTileLayers(std::unique_ptr<tson::Map>& map, const std::filesystem::path& resourceFolder,
                    SpriteManager& spriteManager);

} // namespace fyr_gd
