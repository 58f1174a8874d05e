#pragma once

#include "objects/EventBus.h"

#include <cstddef>

namespace fyr_gd
{

/// Reaches bus states that no public call produces, so the tests can show how the bus handles them.
class EventBusTestAccess
{
public:
    /// Forgets the whole subscription list of a type, leaving the ids registered.
    static void dropTypeList(EventType type) { EventBus::getInstance().m_listener.erase(type); }

    /// Unlinks one entry from its type's list, leaving the id registered.
    static void dropEntry(EventType type, ListenerId id)
    {
        EventBus::getInstance().m_listener[type].remove_if([id](const auto& entry)
                                                           { return entry.id == id; });
    }

    /// Entries still linked in a type's list, including ones removed during a running delivery.
    static std::size_t linkedEntries(EventType type)
    {
        auto& listeners = EventBus::getInstance().m_listener;
        const auto found = listeners.find(type);
        return found == listeners.end() ? 0 : found->second.size();
    }

    static int activeQueue() { return EventBus::getInstance().m_activeQueue; }
};

} // namespace fyr_gd
