#include "objects/GameObject.h"

#include <SFML/System/Err.hpp>

namespace fyr_gd
{

std::shared_ptr<GameObject> GameObject::create(const std::string& id)
{
    return std::make_shared<GameObject>(CreateKey{}, id);
}

GameObject::GameObject(CreateKey, std::string id) : m_id(std::move(id)) {}

GameObject::~GameObject()
{
    // std::vector leaves its destruction order open; components are released front to back.
    for (auto& component : m_componentList)
    {
        component.reset();
    }
}

bool GameObject::init()
{
    // Indexed, so a component that adds another during init does not invalidate the walk.
    for (std::size_t i = 0; i < m_componentList.size(); ++i)
    {
        if (!m_componentList[i]->init())
        {
            sf::err() << "Could not initialize component of object " << m_id << '\n';
            return false;
        }
    }
    return true;
}

void GameObject::update(float deltaTime)
{
    for (std::size_t i = 0; i < m_componentList.size(); ++i)
    {
        m_componentList[i]->update(deltaTime);
    }
}

} // namespace fyr_gd
