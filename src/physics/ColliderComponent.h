#pragma once

#include "objects/IComponent.h"

#include <box2d/box2d.h>

#include <functional>
#include <vector>

namespace fyr_gd
{

class ColliderComponent;
class RigidBodyComponent;

/// A contact callback: self is the collider it was registered on, other the collider it touched.
using OnCollisionFunction = std::function<void(ColliderComponent& self, ColliderComponent& other)>;

/// One fixture on the object's body, and the place where the object's contact callbacks are registered
/// and called. The fixture's user data points at this component.
class ColliderComponent : public IComponent
{
public:
    /// Writes this component's address into fixtureDef's user data (the caller's definition changes) and
    /// creates the fixture on rigidBody's body. Without a body there is no fixture and no contact.
    ColliderComponent(GameObject& gameObject, RigidBodyComponent& rigidBody, b2FixtureDef& fixtureDef);
    ColliderComponent(const ColliderComponent&) = delete;
    ColliderComponent& operator=(const ColliderComponent&) = delete;

    /// Appends a copy of function; functions run in registration order.
    void registerOnCollisionFunction(const OnCollisionFunction& function);

    /// Called once for each side of a contact that begins, inside the world step: runs the registered
    /// functions in order, then the collider's own reaction. Must not create or destroy bodies.
    void onCollision(ColliderComponent& other);

    /// The fixture, or null if the body did not exist. It dies with its body.
    b2Fixture* getFixture() const { return m_fixture; }
    RigidBodyComponent& getRigidBody() const { return m_rigidBody; }
    /// For a body that leaves the world and comes back (RigidBodyComponent::park): the fixture made anew,
    /// or null while it is away.
    void setFixture(b2Fixture* fixture) { m_fixture = fixture; }

    /// Shortest side of a box in pixels; shorter sides (0 for a Tiled point object) are made this long.
    static constexpr int MIN_BOX_PIXELS = 1;

    /// A box fixture definition for an object of width x height pixels whose body origin is its top-left
    /// corner; friction, restitution and filter keep Box2D's defaults. shape receives the box and must
    /// outlive the definition's use. Sides under MIN_BOX_PIXELS are made MIN_BOX_PIXELS long.
    static b2FixtureDef makeBoxFixtureDef(b2PolygonShape& shape, int width, int height, float density,
                                          bool isSensor);

private:
    /// The collider's own reaction to a contact, run after the registered functions: the damage an object
    /// with health takes from an enemy.
    void reactToCollision(ColliderComponent& other);

    RigidBodyComponent& m_rigidBody;
    b2Fixture* m_fixture = nullptr;
    std::vector<OnCollisionFunction> m_onCollisionFunctions;
};

} // namespace fyr_gd
