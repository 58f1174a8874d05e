#pragma once

#include "level/TiledMap.h"

#include <filesystem>
#include <memory>
#include <string>

namespace fyr_gd
{

class GameObject;
class SpriteManager;

/// Animation speed (seconds per frame) of a "Sprite" object that has a "Texture" but no "AnimationSpeed".
constexpr float DEFAULT_ANIMATION_SPEED = 0.1f;

/// The object pass over a read map: createGameObject for every object of every layer (hidden layers and
/// layers inside groups too), in file order, each moved by the offsets of its layer and groups. The objects
/// reach the game object manager through their GameObjectCreateEvent with SameIdObject::JoinsTheLevel, so
/// objects of empty or repeated names all stay; a repeated name the game finds objects by ("Player0",
/// "Enemy1" .. "Enemy10", "Trigger", "Health", "Speed") is reported once on sf::err().
void loadObjectLayers(std::unique_ptr<tson::Map>& map, const std::filesystem::path& resourceFolder,
                      SpriteManager& spriteManager);

/// Builds what one map object stands for. Four independent checks, so one object may match several:
/// type "Sprite" (player or enemy), type "Collider" (wall), name "Trigger" (sensor with a sprite), type
/// "Powerup" (a template handed to the PowerUpManager). Anything else is skipped silently.
/// Always returns an empty pointer.
std::shared_ptr<GameObject> createGameObject(const tson::Object& object, const tson::Layer& layer,
                                             const std::filesystem::path& resourceFolder,
                                             SpriteManager& spriteManager);

/// A dynamic body with fixed rotation and a box collider of density 1; a sprite animation first if the
/// object has a "Texture"; enemy movement with "InputEnemyIdx"; player movement, health 100 and points 0
/// with "InputPlayerIdx". "Columns" and "Rows" below 1 count as 1, an "InputPlayerIdx" without key bindings
/// (outside 0 .. PLAYER_COUNT - 1) gives no player movement but still health and points, and a box without
/// area gets at least 1 x 1 pixels, each with a line on sf::err().
std::shared_ptr<GameObject> createSpriteObject(const tson::Object& object, const std::string& layerName,
                                               const std::filesystem::path& resourceFolder,
                                               SpriteManager& spriteManager);

/// A static body with a solid box collider of density 0: a wall that never moves.
std::shared_ptr<GameObject> createColliderObject(const tson::Object& object);

/// A sprite (empty file name, and so an init failure, without "Texture"), a static body and a sensor box.
std::shared_ptr<GameObject> createTriggerObject(const tson::Object& object, const std::string& layerName,
                                                const std::filesystem::path& resourceFolder,
                                                SpriteManager& spriteManager);

/// Hands the object to the PowerUpManager as a template; builds nothing.
void registerPowerUpObject(const tson::Object& object, const std::string& layerName,
                           const std::filesystem::path& resourceFolder, SpriteManager& spriteManager);

/// GameObject::init, adding "Could not initialize go <id> in TileMap " on sf::err() when it fails. The object
/// takes part in the game either way.
void initMapObject(GameObject& object);

/// Announces a finished object with an immediate GameObjectCreateEvent.
void announceGameObject(const std::shared_ptr<GameObject>& object);

} // namespace fyr_gd
