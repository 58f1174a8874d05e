#include "physics/RigidBodyComponent.h"

#include "objects/EventBus.h"
#include "objects/Events.h"
#include "objects/GameObject.h"
#include "physics/DebugDraw.h"
#include "physics/PhysicsManager.h"
#include "physics/PhysicsUnits.h"

#include <SFML/Graphics/Color.hpp>
#include <SFML/System/Err.hpp>

#include <limits>

namespace fyr_gd
{

namespace
{

constexpr float UNBOUNDED = std::numeric_limits<float>::max();

b2Color toB2Color(const sf::Color& color)
{
    return {color.r / 255.0f, color.g / 255.0f, color.b / 255.0f, color.a / 255.0f};
}

} // namespace

RigidBodyComponent::RigidBodyComponent(GameObject& gameObject, const b2BodyType& type)
    : IComponent(gameObject)
{
    b2BodyDef bodyDef;
    bodyDef.type = type;
    bodyDef.position = toMeters(m_gameObject.getPosition());
    b2World& world = *PhysicsManager::getWorld();
    // Box2D refuses bodies while it steps, and Debian's build asserts on the attempt, so ask first.
    if (!world.IsLocked())
        m_body = world.CreateBody(&bodyDef);
    if (m_body == nullptr)
        sf::err() << "Error creating rigidbody" << std::endl;
    // Walking characters turn only when the game says so, never from a collision.
    else if (type == b2_dynamicBody)
        m_body->SetFixedRotation(true);
    EventBus::getInstance().fireEvent(std::make_shared<RigidBodyCreateEvent>(*this));
}

RigidBodyComponent::~RigidBodyComponent()
{
    // The manager must not keep a pointer to this component, nor walk it in its next update: also when the
    // world refused the body, as the manager drops such a component only at its next update.
    EventBus::getInstance().fireEvent(std::make_shared<RigidBodyDestroyEvent>(*this));
    releaseBody();
}

void RigidBodyComponent::releaseBody()
{
    if (m_body == nullptr)
        return;
    // The colliders may die before the queue runs, so the fixtures must stop pointing at them now.
    for (b2Fixture* fixture = m_body->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext())
        fixture->GetUserData().pointer = 0;
    if (!m_body->GetWorld()->IsLocked())
        m_body->SetEnabled(false);
    PhysicsManager::queueDestroyBody(m_body);
    m_body = nullptr;
}

void RigidBodyComponent::drive(const sf::Vector2f& velocity)
{
    m_driveVelocity = velocity;
    m_isDriven = true;
    holdDrive();
}

void RigidBodyComponent::holdDrive()
{
    if (m_isDriven && m_body != nullptr)
        m_body->SetLinearVelocity(toMeters(m_driveVelocity));
}

void RigidBodyComponent::syncFromBody()
{
    if (m_body == nullptr || !m_body->IsEnabled())
        return;
    if (m_gameObject.isMarkedForDelete())
    {
        EventBus::getInstance().fireEvent(std::make_shared<RigidBodyDestroyEvent>(*this));
        if (m_body == nullptr)
            return;
    }

    // The body origin is the object's top-left corner, so this is exactly where its sprite belongs.
    m_gameObject.setPosition(toPixels(m_body->GetPosition()));
    m_gameObject.setRotation(toDegrees(m_body->GetAngle()));
    if (DebugDraw::getInstance().isEnabled())
        queueDebugShapes();
}

void RigidBodyComponent::queueDebugShapes()
{
    if (m_body == nullptr)
        return;
    auto& debugDraw = DebugDraw::getInstance();
    const b2Color green = toB2Color(sf::Color::Green);
    b2AABB bounds;
    bounds.lowerBound.Set(UNBOUNDED, UNBOUNDED);
    bounds.upperBound.Set(-UNBOUNDED, -UNBOUNDED);
    for (b2Fixture* fixture = m_body->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext())
    {
        bounds.Combine(fixture->GetAABB(0));
        if (fixture->GetType() == b2Shape::e_polygon)
            debugDraw.drawPolygonShape(*static_cast<const b2PolygonShape*>(fixture->GetShape()), m_gameObject,
                                       green);
    }
    debugDraw.drawAABB(bounds, sf::Color::Green);
    debugDraw.DrawTransform(m_body->GetTransform());
}

} // namespace fyr_gd
