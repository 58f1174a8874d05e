#pragma once

#include "objects/Events.h"
#include "objects/GameObject.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace fyr_gd
{

/// The registry of a running level's objects: owns them by id, updates them each frame and drops the
/// ones marked for deletion. Fills itself from GameObjectCreateEvent between init() and shutdown().
class GameObjectManager
{
public:
    GameObjectManager() = default;
    /// Ends any subscription still open, so the bus never calls a manager that is gone.
    ~GameObjectManager();

    GameObjectManager(const GameObjectManager&) = delete;
    GameObjectManager& operator=(const GameObjectManager&) = delete;

    /// Subscribes to GameObjectCreateEvent; every announced object is added by its id.
    void init();

    /// Updates every active object that is not marked for deletion, then removes the marked ones.
    /// Objects may be added or removed from inside an update: the walk goes over the objects registered
    /// when it started, skips those removed meanwhile, and new ones are updated from the next frame on.
    void update(float deltaTime);

    /// Releases the manager's references to all objects, then ends its subscriptions.
    void shutdown();

    /// Stores the object under its id, replacing (and releasing) an object stored there before.
    void addGameObject(const std::shared_ptr<GameObject>& gameObject);

    /// The object stored under id, or an empty pointer and the line
    /// "src/GameObjectManager.cpp Line: 73 Could not find gameobject with m_id <id>" on sf::err().
    std::shared_ptr<GameObject> getGameObject(const std::string& id) const;

    /// Erases whatever is stored under the object's id; nothing happens for an unknown id.
    void removeGameObject(const std::shared_ptr<GameObject>& gameObject);

private:
    void removeListeners();

    std::unordered_map<std::string, std::shared_ptr<GameObject>> m_gameObjects;
    /// Storage for the snapshot that update() walks, kept so a frame does not allocate it anew.
    std::vector<std::shared_ptr<GameObject>> m_walk;
    std::vector<ListenerId> m_listeners;
};

} // namespace fyr_gd
