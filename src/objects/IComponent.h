#pragma once

namespace fyr_gd
{

class GameObject;

/// A piece of behaviour attached to one GameObject. The object owns its components; a component only
/// refers to its object, so it must not touch getGameObject() once the object is gone.
class IComponent
{
public:
    explicit IComponent(GameObject& gameObject) : m_gameObject(gameObject) {}
    virtual ~IComponent() = default;

    /// Called once by GameObject::init after all components are added; false reports a failure.
    virtual bool init() { return true; }
    /// Called every frame while the object is active; deltaTime is the frame time in seconds.
    virtual void update(float deltaTime) { (void)deltaTime; }

    /// The object this component belongs to.
    GameObject& getGameObject() const { return m_gameObject; }

protected:
    GameObject& m_gameObject;
};

} // namespace fyr_gd
