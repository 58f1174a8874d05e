#pragma once

#include "objects/IComponent.h"

#include <box2d/box2d.h>

#include <SFML/System/Vector2.hpp>

#include <vector>

namespace fyr_gd
{

/// Ties a game object to one body of the physics world, placed at the object's position (its top-left
/// corner). The physics manager copies the body's pose back onto the object every frame.
class RigidBodyComponent : public IComponent
{
public:
    /// Creates the body and announces this component with a RigidBodyCreateEvent. If the world refuses
    /// (while it steps), writes "Error creating rigidbody" to sf::err() and has no body.
    RigidBodyComponent(GameObject& gameObject, const b2BodyType& type);
    /// Takes the body out of play (see releaseBody) after telling the physics manager to forget this
    /// component with a RigidBodyDestroyEvent. Must not run inside a world step.
    ~RigidBodyComponent() override;
    RigidBodyComponent(const RigidBodyComponent&) = delete;
    RigidBodyComponent& operator=(const RigidBodyComponent&) = delete;

    /// The body, or null if it was never created or has been released.
    b2Body* getB2Body() const { return m_body; }

    /// Copies the body's pose onto the object and, while the debug drawing is on, queues its debug shapes.
    /// If the object is marked for deletion, fires a RigidBodyDestroyEvent instead; the physics manager then
    /// releases the body.
    void syncFromBody();
    /// Queues the body's debug shapes (its boxes, bounding box and axes) at the object's place.
    void queueDebugShapes();

    /// Takes the body out of play at once and hands it to the physics queue for destruction: its fixtures
    /// stop reporting contacts, it stops colliding (outside a step) and getB2Body() becomes null, so
    /// the body is destroyed exactly once. Does nothing without a body.
    void releaseBody();
    /// Forgets the body without touching it, for a world that is about to be destroyed whole
    /// (PhysicsManager::dropWorld); getB2Body() becomes null.
    void abandonBody() { m_body = nullptr; }

    /// Takes a static body out of the world until unpark(), keeping what makes it again: its place and its
    /// fixtures. Meanwhile getB2Body() is null and its colliders have no fixture, so it costs the world's
    /// steps nothing (StillBodyGrid parks the walls far from everything that moves). Does nothing for a
    /// body that is not static, has a fixture of another shape than a polygon, or is gone. Must not run
    /// inside a world step.
    void park();
    /// Makes the parked body again where it was, with its fixtures in the same order, and hands each
    /// collider its new fixture. Must not run inside a world step.
    void unpark();
    bool isParked() const { return m_isParked; }

    /// Sets the body's velocity (pixels per second) now and has the next physics update set it again before
    /// each of its world steps, so a contact slows or turns the body for one step only, at every frame rate.
    void drive(const sf::Vector2f& velocity);
    /// Gives the body the velocity of this frame's drive again; nothing without a drive or a body. Called
    /// by the physics manager before each world step, never inside one.
    void holdDrive();
    /// Forgets this frame's drive; called by the physics manager after the last step of its update.
    void endDrive() { m_isDriven = false; }

private:
    /// A fixture of a parked body, as it is made again.
    struct ParkedFixture
    {
        b2PolygonShape shape;
        b2FixtureDef def;
    };

    b2Body* m_body = nullptr;
    bool m_isParked = false;
    b2BodyDef m_parkedBody;
    /// Newest first, as the body lists them.
    std::vector<ParkedFixture> m_parkedFixtures;
    sf::Vector2f m_driveVelocity;
    bool m_isDriven = false;
};

} // namespace fyr_gd
