#include "physics/ColliderComponent.h"

// The collider runs the damage rule when a knight touches the player.
#include "gameplay/HealthComponent.h"

#include "physics/PhysicsUnits.h"
#include "physics/RigidBodyComponent.h"

#include <algorithm>

namespace fyr_gd
{

ColliderComponent::ColliderComponent(GameObject& gameObject, RigidBodyComponent& rigidBody,
                                     b2FixtureDef& fixtureDef)
    : IComponent(gameObject), m_rigidBody(rigidBody)
{
    fixtureDef.userData.pointer = reinterpret_cast<uintptr_t>(this);
    if (b2Body* body = m_rigidBody.getB2Body())
        m_fixture = body->CreateFixture(&fixtureDef);
}

void ColliderComponent::registerOnCollisionFunction(const OnCollisionFunction& function)
{
    m_onCollisionFunctions.push_back(function);
}

void ColliderComponent::onCollision(ColliderComponent& other)
{
    for (const auto& function : m_onCollisionFunctions)
        function(*this, other);
    reactToCollision(other);
}

void ColliderComponent::reactToCollision(ColliderComponent& other)
{
    HealthComponent::onContact(getGameObject(), other.getGameObject());
}

b2FixtureDef ColliderComponent::makeBoxFixtureDef(b2PolygonShape& shape, int width, int height, float density,
                                                  bool isSensor)
{
    // A box without area has no mass, and Box2D stops the program when a dynamic body gets one (a Tiled
    // point object is 0 x 0), so such a side is made one pixel long.
    width = std::max(width, MIN_BOX_PIXELS);
    height = std::max(height, MIN_BOX_PIXELS);
    // Multiplied in this order, in single precision, so every box in the game rounds alike.
    const float halfWidth = static_cast<float>(width) * METERS_PER_PIXEL * 0.5f;
    const float halfHeight = static_cast<float>(height) * METERS_PER_PIXEL * 0.5f;
    // Centred on its half extents: the box spans from the body origin, the object's top-left corner.
    shape.SetAsBox(halfWidth, halfHeight, b2Vec2(halfWidth, halfHeight), 0.0f);
    b2FixtureDef fixtureDef;
    fixtureDef.shape = &shape;
    fixtureDef.density = density;
    fixtureDef.isSensor = isSensor;
    return fixtureDef;
}

} // namespace fyr_gd
