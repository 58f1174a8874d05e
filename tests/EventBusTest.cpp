/*
 * Exercises the one shared event bus through listeners that record their names: id handout,
 * per-type delivery order, firing from inside a listener, adding and removing listeners during
 * delivery, the messages written to sf::err on inconsistent state, and the switching between the
 * two queues. EventBusTestAccess reaches inside the bus to count a type's linked entries, to drop
 * a list or an entry, and to read the active queue. Every test uses the same instance, so the ids
 * and list sizes each one expects hold only if the bus starts the test without listeners.
 */
#include "objects/EventBus.h"
#include "support/EventBusTestAccess.h"
#include "support/StreamCapture.h"

#include <SFML/System/Err.hpp>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

using fyr_gd::EventBus;
using fyr_gd::EventBusTestAccess;
using fyr_gd::EventType;
using fyr_gd::IEvent;
using fyr_gd::ListenerId;
using quagmoor_test::StreamCapture;
using Log = std::vector<std::string>;

namespace
{

// Each instantiation is an event with no data and a fixed type, so PingEvent and PongEvent are
// delivered to separate listener lists.
template <EventType TYPE> class TestEvent : public IEvent
{
public:
    static constexpr EventType Type = TYPE;
    EventType getEventType() const override { return Type; }
};
using PingEvent = TestEvent<0x1000>;
using PongEvent = TestEvent<0x2000>;

// Delivery happens inside fireEvent: the tests read their logs right after this call returns.
template <typename E> void fire()
{
    EventBus::getInstance().fireEvent(std::make_shared<E>());
}

/// Subscribes a listener that writes its name into log.
ListenerId logging(EventType type, Log& log, const std::string& name)
{
    // The name is captured by value because the argument may refer to a temporary string.
    return EventBus::getInstance().addListener(type, [&log, name](std::shared_ptr<IEvent>)
                                               { log.push_back(name); });
}

} // namespace

TEST(EventBus, IdsStartAtOneAndNeverRepeat)
{
    auto& bus = EventBus::getInstance();
    const auto noop = [](std::shared_ptr<IEvent>) {};
    // The first id is 1, and each add takes the next one whatever the event type.
    EXPECT_EQ(bus.addListener(PingEvent::Type, noop), 1u);
    EXPECT_EQ(bus.addListener(PongEvent::Type, noop), 2u);
    EXPECT_EQ(bus.addListener(PingEvent::Type, noop), 3u);
    bus.removeListener(3);
    bus.removeListener(1);
    // Ids 1 and 3 have been freed, yet the next id is 4, so freed ids are not handed out again.
    EXPECT_EQ(bus.addListener(PingEvent::Type, noop), 4u);
}

TEST(EventBus, ListenersRunInSubscriptionOrderForTheirTypeOnly)
{
    Log log;
    logging(PingEvent::Type, log, "A");
    logging(PongEvent::Type, log, "other");
    logging(PingEvent::Type, log, "B");

    fire<PingEvent>();
    fire<PingEvent>();

    // Pong's listener never runs; Ping's listeners run A then B on each fire, in the order they
    // were added.
    EXPECT_EQ(log, (Log{"A", "B", "A", "B"}));
}

TEST(EventBus, EachListenerGetsTheFiredEvent)
{
    std::vector<IEvent*> received;
    auto& bus = EventBus::getInstance();
    for (int i = 0; i < 2; ++i)
    {
        bus.addListener(PingEvent::Type,
                        [&received](std::shared_ptr<IEvent> event) { received.push_back(event.get()); });
    }
    const auto event = std::make_shared<PingEvent>();
    bus.fireEvent(event);
    // Both listeners received the very object that was fired, not a copy of it.
    EXPECT_EQ(received, (std::vector<IEvent*>{event.get(), event.get()}));
}

TEST(EventBus, EventFiredByAListenerIsDeliveredBeforeTheNextListener)
{
    Log log;
    auto& bus = EventBus::getInstance();
    bus.addListener(PingEvent::Type,
                    [&log](std::shared_ptr<IEvent>)
                    {
                        log.push_back("ping1");
                        fire<PongEvent>();
                    });
    logging(PingEvent::Type, log, "ping2");
    logging(PongEvent::Type, log, "pong1");
    logging(PongEvent::Type, log, "pong2");

    fire<PingEvent>();

    // Pong is fired from inside ping1, and its listeners all run before control returns to the
    // Ping walk, so ping2 comes last.
    EXPECT_EQ(log, (Log{"ping1", "pong1", "pong2", "ping2"}));
}

TEST(EventBus, ListenerSubscribedDuringDeliveryIsReachedInTheSameWalk)
{
    Log log;
    auto& bus = EventBus::getInstance();
    bool subscribed = false;
    bus.addListener(PingEvent::Type,
                    [&](std::shared_ptr<IEvent>)
                    {
                        log.push_back("first");
                        // The flag adds the late listener only once, however often first runs.
                        if (!subscribed)
                        {
                            subscribed = true;
                            logging(PingEvent::Type, log, "late");
                        }
                    });

    fire<PingEvent>();

    // The listener added while the walk stood at first still runs in that same delivery.
    EXPECT_EQ(log, (Log{"first", "late"}));
}

TEST(EventBus, RemovingTwiceRemovesOnceSilently)
{
    Log log;
    auto& bus = EventBus::getInstance();
    const auto a = logging(PingEvent::Type, log, "A");
    logging(PingEvent::Type, log, "B");

    StreamCapture err(sf::err());
    bus.removeListener(a);
    bus.removeListener(a);
    bus.removeListener(999);
    fire<PingEvent>();

    EXPECT_EQ(log, (Log{"B"}));
    EXPECT_EQ(err.text(), "");
    // Repeating a removed id or removing an id never handed out changes nothing and writes
    // nothing; only B's entry stays linked.
    EXPECT_EQ(EventBusTestAccess::linkedEntries(PingEvent::Type), 1u);
}

TEST(EventBus, TypeWithoutListenersIsSilent)
{
    Log log;
    auto& bus = EventBus::getInstance();
    const auto a = logging(PingEvent::Type, log, "A");
    const auto b = logging(PingEvent::Type, log, "B");
    bus.removeListener(b);
    bus.removeListener(a);

    StreamCapture err(sf::err());
    fire<PingEvent>();
    fire<PongEvent>();

    EXPECT_TRUE(log.empty());
    // With both listeners removed, firing a type whose list is now empty, or a type with no
    // listeners here, calls nobody and writes nothing.
    EXPECT_EQ(err.text(), "");
}

TEST(EventBus, RemovingAnIdWhoseTypeHasNoListWritesTheLine37Message)
{
    auto& bus = EventBus::getInstance();
    const auto id = bus.addListener(PingEvent::Type, [](std::shared_ptr<IEvent>) {});
    // Deletes the type's list but leaves the id registered under that type.
    EventBusTestAccess::dropTypeList(PingEvent::Type);

    StreamCapture err(sf::err());
    bus.removeListener(id);
    EXPECT_EQ(err.text(),
              "src/EventBus.cpp Line: 37 Possible error: did not find event type in m_listener list.\n");

    // Empties the capture so the next check sees only the second removal's text.
    err.clear();
    bus.removeListener(id);
    EXPECT_EQ(err.text(),
              "src/EventBus.cpp Line: 37 Possible error: did not find event type in m_listener list.\n")
        << "the id stays registered";
}

TEST(EventBus, RemovingAnIdMissingFromItsListWritesTheIdAndType)
{
    auto& bus = EventBus::getInstance();
    // Taking the id before it makes the id under test 2, as the expected message shows.
    bus.addListener(PongEvent::Type, [](std::shared_ptr<IEvent>) {});
    const auto id = bus.addListener(fyr_gd::EventType{0xdec71435}, [](std::shared_ptr<IEvent>) {});
    // Unlinks the entry but keeps the type's list, so removal finds the list yet not the id.
    EventBusTestAccess::dropEntry(0xdec71435, id);

    StreamCapture err(sf::err());
    bus.removeListener(id);

    EXPECT_EQ(err.text(),
              "Possible error: did not find m_listener with this m_id for this event. 2 3737588789\n");
}

TEST(EventBus, RemovalDuringDeliveryKeepsTheWalkIntact)
{
    struct Case
    {
        std::string name;
        std::vector<int> removedByB; // indexes (A=0, B=1, C=2) that listener B removes when it runs
        Log firstDelivery;
        Log secondDelivery;
    };
    // In "itself", B removes its own entry mid-walk and C still runs; in "a later one", C is
    // skipped at once; in "an earlier one", A has already run; in "everybody", C is skipped and
    // the second fire reaches nobody.
    const std::vector<Case> cases = {
        {"itself", {1}, {"A", "B", "C"}, {"A", "C"}},
        {"a later one", {2}, {"A", "B"}, {"A", "B"}},
        {"an earlier one", {0}, {"A", "B", "C"}, {"B", "C"}},
        {"everybody", {0, 1, 2}, {"A", "B"}, {}},
    };
    auto& bus = EventBus::getInstance();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Log log;
        std::vector<ListenerId> ids;
        ids.push_back(logging(PingEvent::Type, log, "A"));
        // ids is captured by reference and holds all three ids before the fire, so ids[2] exists
        // when B runs.
        ids.push_back(bus.addListener(PingEvent::Type,
                                      [&](std::shared_ptr<IEvent>)
                                      {
                                          log.push_back("B");
                                          for (const int index : c.removedByB)
                                          {
                                              bus.removeListener(ids[index]);
                                          }
                                      }));
        ids.push_back(logging(PingEvent::Type, log, "C"));

        fire<PingEvent>();
        EXPECT_EQ(log, c.firstDelivery);
        EXPECT_EQ(EventBusTestAccess::linkedEntries(PingEvent::Type), 3 - c.removedByB.size())
            << "removed entries are unlinked once the delivery is over";

        log.clear();
        fire<PingEvent>();
        EXPECT_EQ(log, c.secondDelivery);

        // Removes all three even when B already did, which relies on repeated removal being
        // silent, so each case starts with an empty Ping list.
        for (const auto id : ids)
        {
            bus.removeListener(id);
        }
    }
}

TEST(EventBus, RemovalInsideANestedDeliveryWaitsForTheOuterOne)
{
    Log log;
    auto& bus = EventBus::getInstance();
    const auto outer = bus.addListener(PingEvent::Type,
                                       [&log](std::shared_ptr<IEvent>)
                                       {
                                           fire<PongEvent>();
                                           log.push_back("ping1 after pong");
                                       });
    const auto later = logging(PingEvent::Type, log, "ping2");
    bus.addListener(PongEvent::Type,
                    [&](std::shared_ptr<IEvent>)
                    {
                        log.push_back("pong");
                        // outer is still running further up the stack when it is removed here.
                        bus.removeListener(outer);
                        bus.removeListener(later);
                    });

    fire<PingEvent>();

    // ping2 was removed while the outer walk was paused and never ran, while outer itself finished
    // its own body.
    EXPECT_EQ(log, (Log{"pong", "ping1 after pong"}));
    // Both removed entries are unlinked once the outer Ping walk has ended.
    EXPECT_EQ(EventBusTestAccess::linkedEntries(PingEvent::Type), 0u);
    fire<PingEvent>();
    // The second fire reaches no one, so the log keeps its two entries.
    EXPECT_EQ(log.size(), 2u);
}

TEST(EventBus, ProcessEventsWithEmptyQueuesOnlySwitchesTheQueue)
{
    Log log;
    logging(PingEvent::Type, log, "A");
    auto& bus = EventBus::getInstance();
    EXPECT_EQ(EventBusTestAccess::activeQueue(), 0);
    bus.processEvents();
    // Each call switches between queues 0 and 1 even when both are empty, and delivers nothing.
    EXPECT_EQ(EventBusTestAccess::activeQueue(), 1);
    bus.processEvents();
    EXPECT_EQ(EventBusTestAccess::activeQueue(), 0);
    EXPECT_TRUE(log.empty());
}
