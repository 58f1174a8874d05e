#pragma once

#include "objects/Events.h"
#include "objects/GameObject.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace fyr_gd
{

/// The registry of a running level's objects: owns them by id, updates them each frame and drops the
/// ones marked for deletion. Fills itself from GameObjectCreateEvent between init() and shutdown().
/// One object per id is found by getGameObject; map objects that share an id with a later one (empty or
/// repeated names in Tiled, or a name the game gives its own objects, such as "Health3") are kept beside
/// it, updated and released like the others, just not found by id. Objects are updated in the order they
/// were added, so a run plays the same whatever the addresses and hashes of this process.
class GameObjectManager
{
public:
    GameObjectManager() = default;
    /// Ends any subscription still open, so the bus never calls a manager that is gone.
    ~GameObjectManager();

    GameObjectManager(const GameObjectManager&) = delete;
    GameObjectManager& operator=(const GameObjectManager&) = delete;

    /// Subscribes to GameObjectCreateEvent; every announced object is added by its id with addGameObject,
    /// or with addLevelObject when the event says SameIdObject::JoinsTheLevel.
    void init();

    /// Updates every active object that is not marked for deletion, in the order the objects were first
    /// added, then removes the marked ones. Still objects (GameObject::isStill) are not walked at all.
    /// Objects may be added or removed from inside an update: the walk goes over the objects registered when
    /// it started, skips those removed meanwhile, and new ones are updated from the next frame on.
    void update(float deltaTime);

    /// Releases the manager's references to all objects, then ends its subscriptions.
    void shutdown();

    /// Stores the object under its id, replacing (and releasing) a game object stored there before. A level
    /// object stored there stays in the level, only no longer found by id: a map's wall never goes because
    /// a power-up took its name.
    void addGameObject(const std::shared_ptr<GameObject>& gameObject);

    /// Stores the object under its id like addGameObject, but any object stored there before stays in the
    /// level (updated, removed when marked for deletion, released at shutdown) without being found by id.
    void addLevelObject(const std::shared_ptr<GameObject>& gameObject);

    /// The object stored under id, or an empty pointer and the line
    /// "src/GameObjectManager.cpp Line: 73 Could not find gameobject with m_id <id>" on sf::err(), once per
    /// id until shutdown(): a run looks its objects up every frame.
    std::shared_ptr<GameObject> getGameObject(const std::string& id) const;
    /// The object stored under id, or an empty pointer, silently: for objects a level may leave out.
    std::shared_ptr<GameObject> findGameObject(const std::string& id) const;

    /// Erases the object if it is one kept beside a same-id object; otherwise erases whatever is stored
    /// under its id. Nothing happens for an unknown id.
    void removeGameObject(const std::shared_ptr<GameObject>& gameObject);

private:
    void removeListeners();
    /// Moves the object stored under id, if any and other than replacement, to m_sameIdObjects.
    void keepBeside(const std::string& id, const std::shared_ptr<GameObject>& replacement);

    /// Whether the object is still one of the level's, as update() must skip objects removed meanwhile.
    bool holds(const std::shared_ptr<GameObject>& gameObject) const;
    /// Appends the object to m_inOrder, and to m_updated unless it is still.
    void appendOrder(const std::shared_ptr<GameObject>& gameObject);
    /// Takes the object out of m_inOrder and m_updated, if it is there.
    void forgetOrder(const GameObject* gameObject);

    std::unordered_map<std::string, std::shared_ptr<GameObject>> m_gameObjects;
    /// Map objects whose id a later map object took; kept for the whole level, found by address.
    std::unordered_map<const GameObject*, std::shared_ptr<GameObject>> m_sameIdObjects;
    /// The objects added with addLevelObject and still held, found by address.
    std::unordered_set<const GameObject*> m_levelObjects;
    /// Every object held, by id or beside another, in the order it was first added: the release order.
    std::vector<std::shared_ptr<GameObject>> m_inOrder;
    /// The objects of m_inOrder that are not still, in the same order: the update order.
    std::vector<std::shared_ptr<GameObject>> m_updated;
    /// Storage for the snapshot that update() walks, kept so a frame does not allocate it anew.
    std::vector<std::shared_ptr<GameObject>> m_walk;
    std::vector<ListenerId> m_listeners;
    /// The ids getGameObject has reported missing since the last shutdown().
    mutable std::unordered_set<std::string> m_reportedMissing;
};

} // namespace fyr_gd
