#include "physics/RigidBodyComponent.h"

#include "objects/EventBus.h"
#include "objects/Events.h"
#include "objects/GameObject.h"
#include "physics/ColliderComponent.h"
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

void RigidBodyComponent::park()
{
    if (m_body == nullptr || m_body->GetType() != b2_staticBody || m_body->GetWorld()->IsLocked())
        return;
    std::vector<ParkedFixture> fixtures;
    for (b2Fixture* fixture = m_body->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext())
    {
        if (fixture->GetType() != b2Shape::e_polygon)
            return;
        ParkedFixture parked{*static_cast<const b2PolygonShape*>(fixture->GetShape()), b2FixtureDef()};
        parked.def.userData = fixture->GetUserData();
        parked.def.friction = fixture->GetFriction();
        parked.def.restitution = fixture->GetRestitution();
        parked.def.restitutionThreshold = fixture->GetRestitutionThreshold();
        parked.def.density = fixture->GetDensity();
        parked.def.isSensor = fixture->IsSensor();
        parked.def.filter = fixture->GetFilterData();
        fixtures.push_back(parked);
    }
    m_parkedBody = b2BodyDef();
    m_parkedBody.type = b2_staticBody;
    m_parkedBody.position = m_body->GetPosition();
    m_parkedBody.angle = m_body->GetAngle();
    m_parkedBody.enabled = m_body->IsEnabled();
    m_parkedFixtures = std::move(fixtures);
    for (const ParkedFixture& parked : m_parkedFixtures)
        if (auto* collider = reinterpret_cast<ColliderComponent*>(parked.def.userData.pointer))
            collider->setFixture(nullptr);
    m_body->GetWorld()->DestroyBody(m_body);
    m_body = nullptr;
    m_isParked = true;
}

void RigidBodyComponent::unpark()
{
    b2World& world = *PhysicsManager::getWorld();
    if (!m_isParked || world.IsLocked())
        return;
    m_isParked = false;
    m_body = world.CreateBody(&m_parkedBody);
    // The body lists its fixtures newest first: made oldest first, they come back in the same order.
    for (auto parked = m_parkedFixtures.rbegin(); parked != m_parkedFixtures.rend(); ++parked)
    {
        parked->def.shape = &parked->shape;
        b2Fixture* fixture = m_body->CreateFixture(&parked->def);
        if (auto* collider = reinterpret_cast<ColliderComponent*>(parked->def.userData.pointer))
            collider->setFixture(fixture);
    }
    m_parkedFixtures.clear();
    m_parkedFixtures.shrink_to_fit();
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
