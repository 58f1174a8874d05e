#include "physics/PhysicsManager.h"

#include "objects/EventBus.h"
#include "objects/Events.h"
#include "objects/GameObject.h"
#include "physics/ColliderComponent.h"
#include "physics/DebugDraw.h"
#include "physics/PhysicsUnits.h"
#include "physics/RigidBodyComponent.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace fyr_gd
{

std::shared_ptr<b2World> PhysicsManager::s_world = std::make_shared<b2World>(b2Vec2(0.0f, GRAVITY_Y));
std::vector<std::function<void()>> PhysicsManager::s_queuedActions;

namespace
{

// The manager the world reports contacts to, so a destroyed manager can withdraw itself.
PhysicsManager* s_contactListener = nullptr;

ColliderComponent* colliderOf(b2Fixture* fixture)
{
    return reinterpret_cast<ColliderComponent*>(fixture->GetUserData().pointer);
}

} // namespace

PhysicsManager::~PhysicsManager()
{
    removeListeners();
    if (s_contactListener == this)
    {
        s_world->SetContactListener(nullptr);
        s_contactListener = nullptr;
    }
}

void PhysicsManager::init()
{
    // Each run gets a world of its own. A world that served other runs hands out broad-phase proxy ids
    // from their free list, and those ids decide which fixture of a new contact is A (whose collider is
    // told first and whose side the solver takes); it also keeps the last run's step time for warm
    // starting. Either would make a run play differently after another. A world that still has bodies or
    // queued actions stays: they would name bodies of the old world.
    if (s_world->GetBodyCount() == 0 && s_queuedActions.empty())
        s_world = std::make_shared<b2World>(b2Vec2(0.0f, GRAVITY_Y));
    s_world->SetContactListener(this);
    s_contactListener = this;

    auto& bus = EventBus::getInstance();
    m_listenerIds.push_back(bus.addListener(
        RigidBodyCreateEvent::Type,
        [this](std::shared_ptr<IEvent> event)
        {
            RigidBodyComponent& body = std::static_pointer_cast<RigidBodyCreateEvent>(event)->getData();
            if (body.getGameObject().isStill())
            {
                m_stillIndex.emplace(&body, m_stillBodies.size());
                m_stillBodies.push_back(&body);
            }
            else
                m_bodies.push_back(&body);
        }));
    m_listenerIds.push_back(
        bus.addListener(RigidBodyDestroyEvent::Type, [this](std::shared_ptr<IEvent> event)
                        { forgetBody(std::static_pointer_cast<RigidBodyDestroyEvent>(event)->getData()); }));
}

void PhysicsManager::forgetBody(RigidBodyComponent& component)
{
    if (const auto still = m_stillIndex.find(&component); still != m_stillIndex.end())
    {
        component.releaseBody();
        m_stillBodies[still->second] = nullptr;
        m_stillIndex.erase(still);
        return;
    }
    const auto it = std::find(m_bodies.begin(), m_bodies.end(), &component);
    if (it == m_bodies.end())
        return;
    // Releasing nulls the component's body, so its destructor does not queue a second destruction.
    component.releaseBody();
    m_bodies.erase(it);
}

int PhysicsManager::stepCount(float deltaTime)
{
    // The slack keeps a frame of exactly n × MAX_STEP_TIME (1/60 s: two steps) from rounding up to n + 1.
    constexpr double SLACK = 1e-4;
    const double steps = std::ceil(static_cast<double>(deltaTime) / MAX_STEP_TIME - SLACK);
    return steps > 1.0 ? static_cast<int>(steps) : 1;
}

void PhysicsManager::update(float deltaTime)
{
    // Several short steps rather than one frame-long step: b2_maxTranslation would otherwise cut off fast
    // bodies (a dash at 60 FPS by 14 %, diagonally by 39 %). The steps cover exactly this frame's time, so
    // the velocities set in this frame's object update move the bodies for exactly that long; the queue and
    // the pose copy come after the last step.
    const int steps = stepCount(deltaTime);
    const float stepTime = deltaTime / static_cast<float>(steps);
    for (int step = 0; step < steps; ++step)
    {
        // A frame of several steps must play like as many frames of one step: a contact in the first step
        // must not leave the player or a knight slowed or stopped for the rest of the frame.
        m_stillGrid.follow(m_stillBodies, m_bodies);
        for (RigidBodyComponent* component : m_bodies)
            component->holdDrive();
        m_stepTime += static_cast<double>(stepTime);
        s_world->Step(stepTime, VELOCITY_ITERATIONS, POSITION_ITERATIONS);
    }
    for (RigidBodyComponent* component : m_bodies)
        component->endDrive();
    for (auto it = m_partedAt.begin(); it != m_partedAt.end();)
        it = m_stepTime - it->second >= MIN_SEPARATION_TIME ? m_partedAt.erase(it) : std::next(it);
    runQueuedActions();

    std::size_t i = 0;
    while (i < m_bodies.size())
    {
        RigidBodyComponent* component = m_bodies[i];
        if (component->getB2Body() == nullptr)
        {
            m_bodies.erase(m_bodies.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        component->syncFromBody();
        // A component whose object is marked for deletion leaves the list during its own sync; the next
        // component then sits at the same index.
        if (i < m_bodies.size() && m_bodies[i] == component)
            ++i;
    }
    if (DebugDraw::getInstance().isEnabled())
        for (RigidBodyComponent* component : m_stillBodies)
            if (component != nullptr)
                component->queueDebugShapes();
}

std::size_t PhysicsManager::getParkedBodyCount() const
{
    return static_cast<std::size_t>(std::count_if(m_stillBodies.begin(), m_stillBodies.end(),
                                                  [](const RigidBodyComponent* component)
                                                  { return component != nullptr && component->isParked(); }));
}

void PhysicsManager::removeListeners()
{
    for (const ListenerId id : m_listenerIds)
        EventBus::getInstance().removeListener(id);
    m_listenerIds.clear();
}

void PhysicsManager::shutdown()
{
    removeListeners();
    // Objects that someone still holds keep their components, but their bodies belong to the run.
    for (RigidBodyComponent* component : m_bodies)
        component->releaseBody();
    for (RigidBodyComponent* component : m_stillBodies)
        if (component != nullptr)
            component->releaseBody();
    runQueuedActions();
    m_bodies.clear();
    m_stillBodies.clear();
    m_stillIndex.clear();
    m_stillGrid.clear();
    m_partedAt.clear();
}

void PhysicsManager::dropWorld()
{
    // Only a world whose every body is one of this manager's may go: another party's would be left dangling.
    const auto hasBody = [](const RigidBodyComponent* component)
    { return component != nullptr && component->getB2Body() != nullptr; };
    const auto held = std::count_if(m_bodies.begin(), m_bodies.end(), hasBody) +
                      std::count_if(m_stillBodies.begin(), m_stillBodies.end(), hasBody);
    if (s_world->GetBodyCount() != held)
        return;
    for (RigidBodyComponent* component : m_bodies)
        component->abandonBody();
    for (RigidBodyComponent* component : m_stillBodies)
        if (component != nullptr)
            component->abandonBody();
    m_bodies.clear();
    m_stillBodies.clear();
    m_stillIndex.clear();
    m_stillGrid.clear();
    m_partedAt.clear();
    // Every queued action names a body of this world.
    s_queuedActions.clear();
    s_world->SetContactListener(nullptr);
    s_world = std::make_shared<b2World>(b2Vec2(0.0f, GRAVITY_Y));
    if (s_contactListener == this)
        s_world->SetContactListener(this);
}

PhysicsManager::ColliderPair PhysicsManager::collidersOf(b2Contact* contact)
{
    const std::uintptr_t colliderA = contact->GetFixtureA()->GetUserData().pointer;
    const std::uintptr_t colliderB = contact->GetFixtureB()->GetUserData().pointer;
    if (colliderA == 0 || colliderB == 0)
        return {0, 0};
    // Box2D may name the two fixtures of a pair in either order.
    return std::minmax(colliderA, colliderB);
}

void PhysicsManager::BeginContact(b2Contact* contact)
{
    ColliderComponent* colliderA = colliderOf(contact->GetFixtureA());
    ColliderComponent* colliderB = colliderOf(contact->GetFixtureB());
    if (colliderA == nullptr || colliderB == nullptr)
        return;
    const GameObject& a = colliderA->getGameObject();
    const GameObject& b = colliderB->getGameObject();
    if (a.m_ignoreCollisionId == b.getId() || a.getId() == b.m_ignoreCollisionId)
        return;
    // How often a pressed contact flickers depends on the length of the steps; left alone, a knight in a
    // crowd would hurt the player more often at some frame rates than at others.
    const auto parted = m_partedAt.find(collidersOf(contact));
    if (parted != m_partedAt.end())
    {
        const bool hasSeparated = m_stepTime - parted->second >= MIN_SEPARATION_TIME;
        m_partedAt.erase(parted);
        if (!hasSeparated)
            return;
    }
    colliderA->onCollision(*colliderB);
    colliderB->onCollision(*colliderA);
}

void PhysicsManager::EndContact(b2Contact* contact)
{
    const ColliderPair pair = collidersOf(contact);
    if (pair.first != 0)
        m_partedAt[pair] = m_stepTime;
}

const std::shared_ptr<b2World>& PhysicsManager::getWorld()
{
    return s_world;
}

void PhysicsManager::queueDestroyBody(b2Body* body)
{
    s_queuedActions.emplace_back(
        [body]()
        {
            const std::shared_ptr<b2World> world = s_world;
            world->DestroyBody(body);
        });
}

void PhysicsManager::queueSetTransform(b2Body* body, const sf::Vector2f& pixelPosition, float angle)
{
    s_queuedActions.emplace_back([body, pixelPosition, angle]()
                                 { body->SetTransform(toMeters(pixelPosition), angle); });
}

void PhysicsManager::runQueuedActions()
{
    for (const auto& action : s_queuedActions)
        action();
    s_queuedActions.clear();
}

} // namespace fyr_gd
