#pragma once

#include "objects/IComponent.h"

#include <SFML/Graphics/Transformable.hpp>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace fyr_gd
{

/// Anything that lives in a level: a transform in pixels (y down, position = top-left corner of its box)
/// with an id, two flags and an ordered list of components that carry all behaviour.
/// Always made by create() and held by std::shared_ptr.
class GameObject : public sf::Transformable
{
    struct CreateKey
    {
        explicit CreateKey() = default;
    };

public:
    /// A new active object without components and with an identity transform.
    static std::shared_ptr<GameObject> create(const std::string& id);

    /// Only reachable through create().
    GameObject(CreateKey, std::string id);
    /// Releases the components in the order they were added (they die unless someone else holds them).
    virtual ~GameObject();

    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& getId() const { return m_id; }

    /// An inactive object is neither updated nor drawn; its components stay attached.
    bool isActive() const { return m_isActive; }
    void setActive(bool active) { m_isActive = active; }

    /// A still object never changes by itself (a wall): its manager never walks it in an update, so it costs
    /// nothing per frame, and the physics manager never copies its body's pose back. Set it before the
    /// object gets its body and is announced; a still object is never updated nor checked for a deletion
    /// mark.
    bool isStill() const { return m_isStill; }
    void setStill(bool still) { m_isStill = still; }
    /// A marked object is dropped by its GameObjectManager at the end of the manager's next update.
    bool isMarkedForDelete() const { return m_isMarkedForDelete; }
    void markForDelete() { m_isMarkedForDelete = true; }

    /// The components in the order they were added.
    const std::vector<std::shared_ptr<IComponent>>& getComponents() const { return m_componentList; }

    /// Makes a T from (*this, args...), appends it and returns it. Does not call init().
    template <typename T, typename... Args> std::shared_ptr<T> addComponent(Args&&... args)
    {
        auto component = std::make_shared<T>(*this, std::forward<Args>(args)...);
        m_componentList.push_back(component);
        return component;
    }

    /// The first component that is a T or derives from T, or an empty pointer.
    template <typename T> std::shared_ptr<T> getComponent() const
    {
        for (const auto& component : m_componentList)
        {
            if (auto typed = std::dynamic_pointer_cast<T>(component))
            {
                return typed;
            }
        }
        return {};
    }

    /// Initialises the components in order and stops at the first that fails, writing
    /// "Could not initialize component of object <id>" to sf::err(). Nothing is undone on failure.
    bool init();

    /// Updates every component in order. Does not look at the active flag: the manager does.
    void update(float deltaTime);

private:
    std::string m_id;
    bool m_isMarkedForDelete = false;
    bool m_isActive = true;
    bool m_isStill = false;
    std::vector<std::shared_ptr<IComponent>> m_componentList;

public:
    /// Id of another object whose contacts with this one are not reported by the physics manager.
    std::string m_ignoreCollisionId;
};

} // namespace fyr_gd
