/*
 * Registers announced game objects by id and keeps them alive. m_gameObjects maps each id to the
 * object that currently holds it, and m_sameIdObjects keeps displaced objects that share an id.
 * m_levelObjects marks objects that came from the map, m_inOrder records arrival order, and
 * m_updated holds the objects that are not still, which is what update walks. Objects arrive
 * through the GameObjectCreateEvent listener that init installs. update drops marked objects, and
 * shutdown releases everything in arrival order.
 */
#include "objects/GameObjectManager.h"

#include "objects/EventBus.h"

#include <SFML/System/Err.hpp>

#include <algorithm>

namespace fyr_gd
{

GameObjectManager::~GameObjectManager()
{
    removeListeners();
}

void GameObjectManager::init()
{
    // The lambda captures this, so its id is kept so that removeListeners can unsubscribe it
    // before the manager dies.
    m_listeners.push_back(EventBus::getInstance().addListener(
        GameObjectCreateEvent::Type,
        [this](std::shared_ptr<IEvent> event)
        {
            // The static_cast is sound only because this listener is subscribed to
            // GameObjectCreateEvent::Type alone.
            const auto& created = static_cast<GameObjectCreateEvent&>(*event);
            if (created.m_sameId == SameIdObject::JoinsTheLevel)
            {
                addLevelObject(created.getData());
            }
            else
            {
                addGameObject(created.getData());
            }
        }));
}

void GameObjectManager::update(float deltaTime)
{
    // Walk a snapshot: an update that adds or erases objects cannot invalidate it, and an object erased
    // meanwhile stays alive until the walk is over. The snapshot's storage is kept for the next frame; an
    // update started from inside this one finds it taken and uses its own.
    std::vector<std::shared_ptr<GameObject>> walk = std::move(m_walk);
    // Copying the shared pointers makes the snapshot co-own every object it walks.
    walk.assign(m_updated.begin(), m_updated.end());

    std::vector<std::shared_ptr<GameObject>> toRemove;
    for (const auto& gameObject : walk)
    {
        // Skips objects that an earlier update in this walk removed from the registry.
        if (!holds(gameObject))
        {
            continue;
        }
        if (gameObject->isMarkedForDelete())
        {
            toRemove.push_back(gameObject);
        }
        else if (gameObject->isActive())
        {
            gameObject->update(deltaTime);
        }
    }
    // Marked objects are dropped only after every update has run; they stay alive until walk is
    // cleared.
    for (const auto& gameObject : toRemove)
    {
        removeGameObject(gameObject);
    }
    walk.clear();
    m_walk = std::move(walk);
}

void GameObjectManager::shutdown()
{
    // Emptied before the objects die, so a destructor that looks objects up sees a consistent registry.
    // The objects die in the order they were added, so their bodies leave the world in the same order in
    // every run.
    auto released = std::move(m_inOrder);
    m_inOrder.clear();
    m_updated.clear();
    m_gameObjects.clear();
    m_sameIdObjects.clear();
    m_levelObjects.clear();
    m_reportedMissing.clear();
    // Released last, after every registry container is empty.
    released.clear();
    removeListeners();
}

void GameObjectManager::addGameObject(const std::shared_ptr<GameObject>& gameObject)
{
    const bool wasHeld = holds(gameObject);
    const auto stored = m_gameObjects.find(gameObject->getId());
    // A different object already holds this id.
    if (stored != m_gameObjects.end() && stored->second != gameObject)
    {
        if (m_levelObjects.count(stored->second.get()) != 0)
        {
            keepBeside(gameObject->getId(), gameObject);
        }
        else
        {
            forgetOrder(stored->second.get());
        }
    }
    // The new object becomes the id's holder, so it leaves the side set. Leaving m_levelObjects
    // means a game object that was announced earlier as a level object loses that mark.
    m_sameIdObjects.erase(gameObject.get());
    m_levelObjects.erase(gameObject.get());
    m_gameObjects[gameObject->getId()] = gameObject;
    // wasHeld keeps an object that is announced again from entering the order lists twice.
    if (!wasHeld)
    {
        appendOrder(gameObject);
    }
}

void GameObjectManager::addLevelObject(const std::shared_ptr<GameObject>& gameObject)
{
    const bool wasHeld = holds(gameObject);
    // Two map objects both named "a": the second moves the first into m_sameIdObjects and becomes
    // the holder of "a", and both stay in m_inOrder.
    keepBeside(gameObject->getId(), gameObject);
    m_sameIdObjects.erase(gameObject.get());
    m_levelObjects.insert(gameObject.get());
    m_gameObjects[gameObject->getId()] = gameObject;
    if (!wasHeld)
    {
        appendOrder(gameObject);
    }
}

void GameObjectManager::keepBeside(const std::string& id, const std::shared_ptr<GameObject>& replacement)
{
    const auto stored = m_gameObjects.find(id);
    // An empty pointer, or the replacement itself, is not kept.
    if (stored != m_gameObjects.end() && stored->second && stored->second != replacement)
    {
        m_sameIdObjects.emplace(stored->second.get(), stored->second);
    }
}

std::shared_ptr<GameObject> GameObjectManager::getGameObject(const std::string& id) const
{
    std::shared_ptr<GameObject> found = findGameObject(id);
    // insert(...).second is true only for an id not yet reported, so each missing id is written
    // once.
    if (!found && m_reportedMissing.insert(id).second)
    {
        sf::err() << "src/GameObjectManager.cpp Line: 73 Could not find gameobject with m_id " << id << '\n';
    }
    return found;
}

std::shared_ptr<GameObject> GameObjectManager::findGameObject(const std::string& id) const
{
    const auto stored = m_gameObjects.find(id);
    return stored == m_gameObjects.end() ? nullptr : stored->second;
}

void GameObjectManager::removeGameObject(const std::shared_ptr<GameObject>& gameObject)
{
    // An object not found in the side set is taken to be the holder of its id; the id's entry goes
    // along with that holder's mark and order places.
    if (m_sameIdObjects.erase(gameObject.get()) == 0)
    {
        const auto stored = m_gameObjects.find(gameObject->getId());
        if (stored != m_gameObjects.end())
        {
            m_levelObjects.erase(stored->second.get());
            forgetOrder(stored->second.get());
            m_gameObjects.erase(stored);
        }
        return;
    }
    m_levelObjects.erase(gameObject.get());
    forgetOrder(gameObject.get());
}

void GameObjectManager::appendOrder(const std::shared_ptr<GameObject>& gameObject)
{
    m_inOrder.push_back(gameObject);
    if (!gameObject->isStill())
    {
        m_updated.push_back(gameObject);
    }
}

void GameObjectManager::forgetOrder(const GameObject* gameObject)
{
    // A linear search in each list; wasHeld ensures an object appears at most once in each.
    for (auto* list : {&m_inOrder, &m_updated})
    {
        const auto it = std::find_if(list->begin(), list->end(),
                                     [gameObject](const std::shared_ptr<GameObject>& held)
                                     { return held.get() == gameObject; });
        if (it != list->end())
        {
            list->erase(it);
        }
    }
}

bool GameObjectManager::holds(const std::shared_ptr<GameObject>& gameObject) const
{
    const auto stored = m_gameObjects.find(gameObject->getId());
    // An object counts as held when it is its id's holder or a displaced object with the same id.
    return (stored != m_gameObjects.end() && stored->second == gameObject) ||
           m_sameIdObjects.count(gameObject.get()) != 0;
}

void GameObjectManager::removeListeners()
{
    for (const ListenerId id : m_listeners)
    {
        EventBus::getInstance().removeListener(id);
    }
    // Clearing the list means that shutdown followed by the destructor unsubscribes each id only
    // once.
    m_listeners.clear();
}

} // namespace fyr_gd
