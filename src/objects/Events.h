#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace fyr_gd
{

class GameObject;
class IRenderComponent;
class RigidBodyComponent;

/// Names an event class; each class has its own fixed constant Type.
using EventType = std::uint32_t;
/// Names one subscription on the EventBus; never reused within a run.
using ListenerId = std::uint32_t;

/// Something that happened, delivered by the EventBus as std::shared_ptr<IEvent>.
class IEvent
{
public:
    virtual ~IEvent() = default;
    /// The Type constant of the event's class.
    virtual EventType getEventType() const = 0;
};

/// Receives every event of the type it subscribed to, with its own copy of the pointer.
using EventListener = std::function<void(std::shared_ptr<IEvent>)>;

/// An event that carries one datum. With a reference type T the event refers to the datum without owning
/// it, so the datum must outlive the delivery.
template <typename T> class BasicDataEvent : public IEvent
{
public:
    explicit BasicDataEvent(T data) : m_data(std::forward<T>(data)) {}

    const T& getData() const { return m_data; }

    T m_data;
};

/// What the GameObjectManager does with an announced object whose id is already registered.
enum class SameIdObject
{
    /// The new object takes the id and the old one is released: objects the game makes itself.
    Replaces,
    /// The new object takes the id for lookups and the old one stays in the level: objects of the map,
    /// whose names the level designer may leave empty or repeat.
    JoinsTheLevel
};

/// A finished game object; the event shares ownership of it while it is delivered.
class GameObjectCreateEvent : public BasicDataEvent<std::shared_ptr<GameObject>>
{
public:
    static constexpr EventType Type = 0xdec71435;
    explicit GameObjectCreateEvent(std::shared_ptr<GameObject> object,
                                   SameIdObject sameId = SameIdObject::Replaces)
        : BasicDataEvent(std::move(object)), m_sameId(sameId)
    {
    }
    EventType getEventType() const override { return Type; }

    SameIdObject m_sameId;
};

/// A render component together with its draw layer m_layerName (a copy of the component's own).
class RenderableEvent : public BasicDataEvent<IRenderComponent&>
{
public:
    RenderableEvent(IRenderComponent& component, std::string layerName)
        : BasicDataEvent(component), m_layerName(std::move(layerName))
    {
    }

    std::string m_layerName;
};

/// A render component that wants to be drawn in its layer; fired from its constructor.
class RenderableCreateEvent : public RenderableEvent
{
public:
    static constexpr EventType Type = 0x9ba51ce7;
    using RenderableEvent::RenderableEvent;
    EventType getEventType() const override { return Type; }
};

/// A render component that is being destroyed and must leave its layer; fired from its destructor while
/// the component is still whole.
class RenderableDestroyEvent : public RenderableEvent
{
public:
    static constexpr EventType Type = 0xda1e1387;
    using RenderableEvent::RenderableEvent;
    EventType getEventType() const override { return Type; }
};

/// A rigid body that wants a Box2D body from the physics manager.
class RigidBodyCreateEvent : public BasicDataEvent<RigidBodyComponent&>
{
public:
    static constexpr EventType Type = 0xe377f57c;
    using BasicDataEvent::BasicDataEvent;
    EventType getEventType() const override { return Type; }
};

/// A rigid body that is going away; the physics manager must forget it.
class RigidBodyDestroyEvent : public BasicDataEvent<RigidBodyComponent&>
{
public:
    static constexpr EventType Type = 0x4d24ce6e;
    using BasicDataEvent::BasicDataEvent;
    EventType getEventType() const override { return Type; }
};

} // namespace fyr_gd
