/*
 * Keeps, for each event type, a list of listener entries, plus a map from each listener id back to
 * its type so that removal needs only the id. fireEvent counts nested deliveries. A removal made
 * while any delivery runs only marks its entry, and the outermost delivery unlinks all marked
 * entries when it ends.
 */
#include "objects/EventBus.h"

#include <SFML/System/Err.hpp>

#include <algorithm>

namespace fyr_gd
{

EventBus& EventBus::getInstance()
{
    static EventBus instance;
    return instance;
}

ListenerId EventBus::addListener(EventType type, EventListener listener)
{
    // The counter starts at 0 and is incremented first, so the first id handed out is 1.
    const ListenerId id = ++s_nextListenerId;
    m_listener[type].push_back(ListenerEntry{id, std::move(listener)});
    // This reverse entry is what lets removeListener find the right list from the id alone.
    m_listenerEventType[id] = type;
    return id;
}

void EventBus::removeListener(ListenerId id)
{
    const auto typeOfId = m_listenerEventType.find(id);
    if (typeOfId == m_listenerEventType.end())
    {
        return;
    }
    const auto entries = m_listener.find(typeOfId->second);
    if (entries == m_listener.end())
    {
        sf::err()
            << "src/EventBus.cpp Line: 37 Possible error: did not find event type in m_listener list.\n";
        return;
    }
    auto& list = entries->second;
    // Only an unmarked entry matches, so a listener that was only marked is not found here a
    // second time.
    const auto entry = std::find_if(list.begin(), list.end(),
                                    [id](const ListenerEntry& candidate)
                                    { return candidate.id == id && !candidate.removed; });
    if (entry == list.end())
    {
        sf::err() << "Possible error: did not find m_listener with this m_id for this event. " << id << ' '
                  << typeOfId->second << '\n';
        return;
    }
    // The id is forgotten even when the entry is only marked, so a second removal returns at the
    // first lookup.
    m_listenerEventType.erase(typeOfId);
    if (m_deliveryDepth > 0)
    {
        // A delivery may be walking this list or running this very listener: unlink it afterwards.
        entry->removed = true;
        m_hasRemovedEntries = true;
        return;
    }
    list.erase(entry);
}

void EventBus::fireEvent(const std::shared_ptr<IEvent>& event)
{
    const auto entries = m_listener.find(event->getEventType());
    if (entries == m_listener.end())
    {
        return;
    }
    // List nodes stay put while entries are appended, and none is unlinked while a delivery runs, so the
    // walk survives listeners that subscribe, unsubscribe or fire events themselves.
    auto& list = entries->second;
    ++m_deliveryDepth;
    // list.end() is read again on each step, so entries appended by a listener during the walk are
    // reached in the same delivery.
    for (auto entry = list.begin(); entry != list.end(); ++entry)
    {
        if (!entry->removed)
        {
            entry->listener(event);
        }
    }
    --m_deliveryDepth;
    // Only the outermost delivery unlinks entries, because a nested one would erase nodes that an
    // outer walk still points at.
    if (m_deliveryDepth == 0 && m_hasRemovedEntries)
    {
        eraseRemovedEntries();
    }
}

void EventBus::processEvents()
{
    // Drains only the queue that is active now; the switch at the end makes the next call drain
    // the other queue.
    auto& queue = m_queues[m_activeQueue];
    while (!queue.empty())
    {
        const std::shared_ptr<IEvent> event = queue.front();
        queue.pop();
        fireEvent(event);
    }
    m_activeQueue = (m_activeQueue + 1) % 2;
}

void EventBus::eraseRemovedEntries()
{
    for (auto& typeAndList : m_listener)
    {
        // std::list::remove_if unlinks the marked nodes without moving the others.
        typeAndList.second.remove_if([](const ListenerEntry& entry) { return entry.removed; });
    }
    m_hasRemovedEntries = false;
}

} // namespace fyr_gd
