#pragma once

#include "objects/Events.h"

#include <array>
#include <list>
#include <memory>
#include <queue>
#include <unordered_map>

namespace fyr_gd
{

/// The one process-wide publish/subscribe hub. Listeners of a type are called in subscription order, at
/// once, on the caller's thread. Main thread only.
class EventBus
{
public:
    /// The one bus, created on first use and destroyed at program exit.
    static EventBus& getInstance();

    EventBus(const EventBus&) = delete;
    EventBus& operator=(const EventBus&) = delete;

    /// Subscribes listener to events of type; returns a new id (1, 2, ... for the whole run).
    /// A listener added while its type is being delivered is reached in the same delivery.
    ListenerId addListener(EventType type, EventListener listener);

    /// Ends the subscription id; an unknown or already removed id is ignored. Safe to call from inside a
    /// listener, also for the listener being run: a removed listener is not called again.
    void removeListener(ListenerId id);

    /// Delivers event to every listener of its type before returning. An event fired by a listener is
    /// delivered in full before the next listener of the outer event runs.
    void fireEvent(const std::shared_ptr<IEvent>& event);

    /// Delivers the events waiting in the active queue, then switches to the other queue. Once per frame.
    void processEvents();

private:
    friend class EventBusTestAccess;
    friend class ProcessStateTestAccess;

    struct ListenerEntry
    {
        ListenerId id;
        EventListener listener;
        // Set when removed during a delivery; the entry is unlinked once no delivery runs.
        bool removed = false;
    };

    EventBus() = default;

    void eraseRemovedEntries();

    static inline ListenerId s_nextListenerId = 0;

    int m_activeQueue = 0;
    std::array<std::queue<std::shared_ptr<IEvent>>, 2> m_queues;
    std::unordered_map<EventType, std::list<ListenerEntry>> m_listener;
    std::unordered_map<ListenerId, EventType> m_listenerEventType;
    int m_deliveryDepth = 0;
    bool m_hasRemovedEntries = false;
};

} // namespace fyr_gd
