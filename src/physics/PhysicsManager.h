#pragma once

#include "objects/Events.h"
#include "physics/StillBodyGrid.h"

#include <box2d/box2d.h>

#include <SFML/System/Vector2.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace fyr_gd
{

class RigidBodyComponent;

/// Steps the one physics world of the process, tells colliders when they start touching and copies
/// body poses onto their game objects. Held by value by the gameplay state: init when a run starts,
/// update once per frame after the objects, shutdown after the run's objects are released.
class PhysicsManager : public b2ContactListener
{
public:
    /// Gravity of the world in metres per second squared, pointing down the screen.
    static constexpr float GRAVITY_Y = 0.049f;
    static constexpr int32 VELOCITY_ITERATIONS = 8;
    static constexpr int32 POSITION_ITERATIONS = 3;
    /// Longest world step in seconds. Box2D moves a body at most b2_maxTranslation (2 m, 60 px) per step,
    /// so a step must be short enough for the fastest body (a diagonal dash, about 196 m/s) to cover its
    /// velocity × time.
    static constexpr float MAX_STEP_TIME = 1.0f / 120.0f;
    /// Two colliders that touch again less than this many seconds after they parted have not really
    /// separated (a knight pressed against the player in a crowd is jostled off for a step or two).
    static constexpr double MIN_SEPARATION_TIME = 0.05;

    PhysicsManager() = default;
    /// Stops the world and the event bus calling this manager: it withdraws as the contact listener and
    /// ends the subscriptions that shutdown() has not ended.
    ~PhysicsManager() override;
    PhysicsManager(const PhysicsManager&) = delete;
    PhysicsManager& operator=(const PhysicsManager&) = delete;

    /// Makes the world anew when it holds no bodies and no actions are queued, so every run starts from
    /// the same world; becomes its contact listener and starts listening for rigid bodies being created
    /// and destroyed. Rigid bodies created before this call are not tracked.
    void init();

    /// Advances the world by exactly deltaTime in stepCount(deltaTime) equal steps (contacts are reported
    /// inside them; each tracked body driven this frame gets its drive's velocity back before every step),
    /// then runs the queued actions, then copies each tracked body's pose onto its object.
    /// A rigid body whose object is marked for deletion has its body taken out of play here. The bodies of
    /// still objects (GameObject::isStill, such as walls) are not walked, unless to queue their debug shapes
    /// while the debug drawing is on; on a level of many, those far from everything that moves wait outside
    /// the world (StillBodyGrid, before every step).
    void update(float deltaTime);

    /// Stops listening, takes the bodies of components that outlived the run out of the world, runs the
    /// queued actions and forgets every body. The world is then empty of this run's bodies.
    void shutdown();

    /// Ends the run's world at once, before its objects are released: when the world holds only the bodies
    /// this manager tracks, every component lets go of its body without destroying it, the queued actions
    /// are dropped and the world is replaced by an empty one, which frees the bodies in bulk. Otherwise does
    /// nothing, and shutdown() takes the bodies out one by one.
    void dropWorld();

    /// Calls onCollision on both colliders, A first, unless one object's m_ignoreCollisionId names the
    /// other (so an object with an empty id never reports) or the two parted less than
    /// MIN_SEPARATION_TIME ago. Fixtures without a collider are ignored.
    void BeginContact(b2Contact* contact) override;
    /// Notes when the two colliders parted, for BeginContact.
    void EndContact(b2Contact* contact) override;

    /// The world of the current run; init() replaces an empty one, so hold it no longer than a run.
    static const std::shared_ptr<b2World>& getWorld();

    /// How many equal world steps a frame of deltaTime seconds takes: at least one (a frame of 0 s still
    /// updates contacts), and as few as keep each step within MAX_STEP_TIME.
    static int stepCount(float deltaTime);

    /// Destroys body the next time the queue runs (after the next step, or in shutdown).
    static void queueDestroyBody(b2Body* body);
    /// Moves body to pixelPosition (top-left corner, pixels) and angle (radians) the next time the queue
    /// runs; bodies cannot be moved inside a step.
    static void queueSetTransform(b2Body* body, const sf::Vector2f& pixelPosition, float angle);
    /// Runs the queued actions in order and empties the queue. Must not run inside a world step.
    static void runQueuedActions();

    /// The rigid bodies tracked now, in the order they were announced; still objects' bodies are apart.
    const std::vector<RigidBodyComponent*>& getBodies() const { return m_bodies; }
    /// How many bodies of still objects are tracked now.
    std::size_t getStillBodyCount() const { return m_stillIndex.size(); }
    /// How many of them wait outside the world now, far from everything that moves (StillBodyGrid).
    std::size_t getParkedBodyCount() const;
    /// The event subscriptions held now, in subscription order.
    const std::vector<ListenerId>& getListenerIds() const { return m_listenerIds; }

private:
    friend class ProcessStateTestAccess;

    /// The addresses of two colliders, the lower first.
    using ColliderPair = std::pair<std::uintptr_t, std::uintptr_t>;

    void forgetBody(RigidBodyComponent& component);
    void removeListeners();
    /// The two colliders of contact, or zeros if a fixture has none.
    static ColliderPair collidersOf(b2Contact* contact);

    std::vector<ListenerId> m_listenerIds;
    std::vector<RigidBodyComponent*> m_bodies;
    /// The bodies of still objects in the order they were announced; a forgotten one leaves a null behind,
    /// so forgetting is O(1) and the order stays.
    std::vector<RigidBodyComponent*> m_stillBodies;
    std::unordered_map<const RigidBodyComponent*, std::size_t> m_stillIndex;
    StillBodyGrid m_stillGrid;
    /// Seconds of world steps taken by this manager.
    double m_stepTime = 0.0;
    /// When each pair of colliders parted, for MIN_SEPARATION_TIME after it; then the entry is dropped.
    std::map<ColliderPair, double> m_partedAt;

    static std::shared_ptr<b2World> s_world;
    static std::vector<std::function<void()>> s_queuedActions;
};

} // namespace fyr_gd
