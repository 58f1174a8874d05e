/*
 * Tests how GameObjectManager keeps, finds, updates and releases game objects. Objects enter in
 * three ways: through addGameObject, which replaces an earlier object with the same id; through
 * addLevelObject, which keeps duplicates; or through a GameObjectCreateEvent on the EventBus,
 * which the manager only hears between init and shutdown. update walks the objects in the order
 * they were added. It skips inactive and still objects, drops marked ones, and must stay intact
 * while components add and remove objects during the walk. getGameObject writes a not-found line
 * to sf::err once per id until shutdown, while findGameObject stays silent. RecordingComponent
 * logs each call so the tests can check order and counts.
 */
#include "objects/GameObjectManager.h"
#include "objects/EventBus.h"
#include "support/EventBusTestAccess.h"
#include "support/RecordingComponent.h"
#include "support/StreamCapture.h"

#include <SFML/System/Err.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using fyr_gd::EventBus;
using fyr_gd::EventBusTestAccess;
using fyr_gd::GameObject;
using fyr_gd::GameObjectCreateEvent;
using fyr_gd::GameObjectManager;
using quagmoor_test::RecordingComponent;
using quagmoor_test::StreamCapture;
using Log = std::vector<std::string>;

namespace
{

// Keeps an object and its recording component together, so a test can still read the component
// after releasing the object.
struct Recorded
{
    std::shared_ptr<GameObject> object;
    std::shared_ptr<RecordingComponent> component;
};

// Builds an object with one RecordingComponent that logs under the id, e.g. "Player0.update", so
// the log shows which object did what.
Recorded recorded(const std::string& id, Log& log)
{
    auto object = GameObject::create(id);
    auto component = object->addComponent<RecordingComponent>(log, id);
    return {object, component};
}

// The exact line the manager writes to sf::err for an unknown id. The tests compare the whole
// captured text, so each missing id must produce exactly one such line.
std::string notFoundLine(const std::string& id)
{
    return "src/GameObjectManager.cpp Line: 73 Could not find gameobject with m_id " + id + "\n";
}

// Sends a create event through the EventBus singleton; the object is registered only if a manager
// is between init and shutdown.
void announce(const std::shared_ptr<GameObject>& object)
{
    EventBus::getInstance().fireEvent(std::make_shared<GameObjectCreateEvent>(object));
}

/// During its first update, erases its own object and the victim and adds many new objects, enough to
/// make the registry grow while the manager walks it.
class ReshufflingComponent : public fyr_gd::IComponent
{
public:
    ReshufflingComponent(GameObject& gameObject, GameObjectManager& manager, Log& log)
        : IComponent(gameObject), m_manager(manager), m_log(log)
    {
    }
    void update(float) override
    {
        // m_done makes the reshuffle happen once, so the second frame in the test counts updates
        // normally.
        if (m_done)
        {
            return;
        }
        m_done = true;
        // Depending on where the walk stands, Victim may or may not have been updated yet this
        // frame, so the test only asks for at most one update.
        m_manager.removeGameObject(m_manager.getGameObject("Victim"));
        // Removes the object whose update is still running; the test holds its own reference, so
        // the object outlives this call.
        m_manager.removeGameObject(m_manager.getGameObject(m_gameObject.getId()));
        // Two hundred additions on top of the 22 objects already registered, enough that the
        // registry must grow while it is being walked.
        for (int i = 0; i < SPAWNED; ++i)
        {
            auto spawned = recorded("Spawned" + std::to_string(i), m_log);
            m_manager.addGameObject(spawned.object);
            m_spawned.push_back(spawned.component);
        }
    }

    static constexpr int SPAWNED = 200;
    // Public so the test can read the spawned components after the walk.
    std::vector<std::shared_ptr<RecordingComponent>> m_spawned;

private:
    GameObjectManager& m_manager;
    Log& m_log;
    bool m_done = false;
};

} // namespace

// With nothing registered, update must not write anything to sf::err.
TEST(GameObjectManager, UpdateOnAnEmptyManagerDoesNothing)
{
    GameObjectManager manager;
    StreamCapture err(sf::err());
    manager.update(0.016f);
    EXPECT_EQ(err.text(), "");
}

TEST(GameObjectManager, FindsObjectsByIdAndReportsMissingOnes)
{
    Log log;
    GameObjectManager manager;
    const auto player = recorded("Player0", log);
    manager.addGameObject(player.object);

    // Capturing starts only now, so the lines below are the only ones compared.
    StreamCapture err(sf::err());
    EXPECT_EQ(manager.getGameObject("Player0"), player.object);
    EXPECT_EQ(err.text(), "");
    // Enemy1 is asked for three times and Enemy2 once, yet the expected text holds two lines: the
    // manager remembers which ids it has already reported.
    EXPECT_EQ(manager.getGameObject("Enemy1"), nullptr);
    EXPECT_EQ(manager.getGameObject("Enemy1"), nullptr);
    EXPECT_EQ(manager.getGameObject("Enemy2"), nullptr);
    EXPECT_EQ(manager.getGameObject("Enemy1"), nullptr);
    EXPECT_EQ(err.text(), notFoundLine("Enemy1") + notFoundLine("Enemy2")) << "each missing id is said once";
    // findGameObject gives the same results but writes nothing, even for Enemy3, which was never
    // reported.
    EXPECT_EQ(manager.findGameObject("Player0"), player.object);
    EXPECT_EQ(manager.findGameObject("Enemy3"), nullptr);
    EXPECT_EQ(err.text(), notFoundLine("Enemy1") + notFoundLine("Enemy2")) << "finding is silent";
}

TEST(GameObjectManager, AMissingIdIsReportedOncePerLevelAgainAfterShutdown)
{
    GameObjectManager manager;
    StreamCapture err(sf::err());
    for (int level = 0; level < 2; ++level)
    {
        // Each level runs init, 100 lookups of the same missing id, then shutdown. Shutdown
        // forgets which ids were reported, so the expected text has one line per level, two in
        // all.
        manager.init();
        for (int frame = 0; frame < 100; ++frame)
            EXPECT_EQ(manager.getGameObject("Enemy7"), nullptr);
        manager.shutdown();
    }
    EXPECT_EQ(err.text(), notFoundLine("Enemy7") + notFoundLine("Enemy7"));
}

TEST(GameObjectManager, MarkedObjectIsDroppedWithoutItsLastUpdate)
{
    Log log;
    GameObjectManager manager;
    auto doomed = recorded("Enemy4", log);
    const auto survivor = recorded("Player0", log);
    manager.addGameObject(doomed.object);
    manager.addGameObject(survivor.object);
    // The weak pointer watches the object without keeping it alive, so expired() later shows
    // whether the manager let go of it.
    const std::weak_ptr<GameObject> doomedObject = doomed.object;
    doomed.object->markForDelete();
    // After this the manager holds the only reference to the object. The component is moved out so
    // its counts can still be read once the object is gone.
    doomed.object.reset();
    const auto doomedComponent = std::move(doomed.component);

    // The marked object is dropped in this update before its components run, so its count stays 0,
    // while the survivor runs once and sees the frame time of 0.5.
    manager.update(0.5f);

    EXPECT_EQ(doomedComponent->updateCount(), 0);
    EXPECT_EQ(survivor.component->updateCount(), 1);
    EXPECT_EQ(survivor.component->lastDeltaTime(), 0.5f);
    EXPECT_TRUE(doomedObject.expired()) << "the manager was its last owner";
    // Capturing starts after the update, so only the lookup's not-found line is compared.
    StreamCapture err(sf::err());
    EXPECT_EQ(manager.getGameObject("Enemy4"), nullptr);
    EXPECT_EQ(err.text(), notFoundLine("Enemy4"));
}

TEST(GameObjectManager, InactiveObjectIsSkippedAndResumesWhenActivated)
{
    Log log;
    GameObjectManager manager;
    const auto powerUp = recorded("Health1", log);
    manager.addGameObject(powerUp.object);

    // The object is inactive for two frames: it gets no updates but stays registered.
    powerUp.object->setActive(false);
    manager.update(0.1f);
    manager.update(0.1f);
    EXPECT_EQ(powerUp.component->updateCount(), 0);
    EXPECT_EQ(manager.getGameObject("Health1"), powerUp.object) << "inactive objects stay registered";

    powerUp.object->setActive(true);
    manager.update(0.1f);
    EXPECT_EQ(powerUp.component->updateCount(), 1);
}

TEST(GameObjectManager, StillObjectsAreNeverWalkedYetStayInTheLevelInOrder)
{
    Log log;
    GameObjectManager manager;
    auto knight = recorded("Enemy1", log);
    auto wall = recorded("Wall1", log);
    auto otherWall = recorded("Wall1", log);
    // Still objects stay in the level but are never updated.
    wall.object->setStill(true);
    otherWall.object->setStill(true);
    // addLevelObject keeps both walls although they share the id Wall1; lookup by that id returns
    // the one added later.
    manager.addLevelObject(knight.object);
    manager.addLevelObject(wall.object);
    manager.addLevelObject(otherWall.object);

    manager.update(0.1f);
    manager.update(0.1f);
    EXPECT_EQ(knight.component->updateCount(), 2);
    EXPECT_EQ(wall.component->updateCount(), 0);
    EXPECT_EQ(otherWall.component->updateCount(), 0);
    EXPECT_EQ(manager.getGameObject("Wall1"), otherWall.object);

    // Released with the level, in the order they were added.
    log.clear();
    const std::weak_ptr<GameObject> firstWall = wall.object;
    // Clears the test's own references so shutdown drops the last owners, and the destroyed
    // entries show the order of release.
    for (Recorded* held : {&knight, &wall, &otherWall})
        *held = {};
    manager.shutdown();
    // Knight first, then both walls in the order they were added: still objects are released along
    // with the rest.
    EXPECT_EQ(log, (Log{"Enemy1.destroyed", "Wall1.destroyed", "Wall1.destroyed"}));
    EXPECT_TRUE(firstWall.expired());
}

TEST(GameObjectManager, SecondObjectWithTheSameIdReplacesTheFirst)
{
    Log log;
    GameObjectManager manager;
    auto older = recorded("Enemy1", log);
    const auto newer = recorded("Enemy1", log);
    const std::weak_ptr<GameObject> olderObject = older.object;
    manager.addGameObject(older.object);
    // Dropping the test's reference leaves the manager as the only owner, so being replaced must
    // free the older object.
    older.object.reset();

    // Same id through addGameObject: the newer object replaces the older one, which is released by
    // the time of the checks and never updated.
    manager.addGameObject(newer.object);
    manager.update(0.1f);

    EXPECT_EQ(manager.getGameObject("Enemy1"), newer.object);
    EXPECT_TRUE(olderObject.expired());
    EXPECT_EQ(older.component->updateCount(), 0);
    EXPECT_EQ(newer.component->updateCount(), 1);
}

TEST(GameObjectManager, RemovingAnUnknownObjectDoesNothing)
{
    Log log;
    GameObjectManager manager;
    const auto player = recorded("Player0", log);
    manager.addGameObject(player.object);
    // An object with an id that was never added is ignored, and Player0 stays registered.
    manager.removeGameObject(GameObject::create("Ghost"));
    EXPECT_EQ(manager.getGameObject("Player0"), player.object);
    manager.removeGameObject(player.object);
    // Catches the not-found line that the lookup below writes once Player0 has really been
    // removed.
    StreamCapture err(sf::err());
    EXPECT_EQ(manager.getGameObject("Player0"), nullptr);
}

TEST(GameObjectManager, CreateEventsRegisterObjectsOnlyBetweenInitAndShutdown)
{
    GameObjectManager manager;
    StreamCapture err(sf::err());
    // Before init the manager is not subscribed, so this event registers nothing.
    announce(GameObject::create("Early"));
    EXPECT_EQ(manager.getGameObject("Early"), nullptr);

    manager.init();
    announce(GameObject::create("Enemy7"));
    EXPECT_NE(manager.getGameObject("Enemy7"), nullptr);

    // shutdown empties the registry and unsubscribes, so no entries for the create event remain on
    // the bus.
    manager.shutdown();
    EXPECT_EQ(manager.getGameObject("Enemy7"), nullptr);
    announce(GameObject::create("Late"));
    EXPECT_EQ(manager.getGameObject("Late"), nullptr);
    EXPECT_EQ(EventBusTestAccess::linkedEntries(GameObjectCreateEvent::Type), 0u);

    // init after shutdown subscribes the manager again.
    manager.init();
    announce(GameObject::create("Again"));
    EXPECT_NE(manager.getGameObject("Again"), nullptr) << "a manager can be started again";
}

TEST(GameObjectManager, ShutdownReleasesOnlyTheManagersReferences)
{
    Log log;
    GameObjectManager manager;
    manager.init();
    // kept is also owned by the test, while Enemy1 is owned only by the manager.
    const auto kept = recorded("Player0", log);
    announce(kept.object);
    announce(GameObject::create("Enemy1"));
    const std::weak_ptr<GameObject> dropped = manager.getGameObject("Enemy1");
    // This component logs its destruction, so the log shows which objects shutdown actually freed.
    dropped.lock()->addComponent<RecordingComponent>(log, "Enemy1");
    ASSERT_FALSE(dropped.expired());

    manager.shutdown();

    EXPECT_TRUE(dropped.expired());
    // The test is now the only owner of kept and its component is still attached: shutdown drops
    // its references without stripping or destroying objects held elsewhere.
    EXPECT_EQ(kept.object.use_count(), 1);
    EXPECT_EQ(kept.object->getComponents().size(), 1u);
    EXPECT_EQ(log, Log{"Enemy1.destroyed"});
}

TEST(GameObjectManager, DestroyedManagerLeavesNoSubscriptionBehind)
{
    {
        // The destructor must unsubscribe on its own, with no call to shutdown.
        GameObjectManager manager;
        manager.init();
        EXPECT_EQ(EventBusTestAccess::linkedEntries(GameObjectCreateEvent::Type), 1u);
    }
    EXPECT_EQ(EventBusTestAccess::linkedEntries(GameObjectCreateEvent::Type), 0u);
    // No subscriber is left, so this event reaches no manager.
    announce(GameObject::create("Orphan"));
}

TEST(GameObjectManager, AddingAndErasingDuringUpdateKeepsTheWalkIntact)
{
    Log log;
    GameObjectManager manager;
    std::vector<Recorded> bystanders;
    // The twenty bystanders are added before the victim and the reshuffler, so the walk reaches
    // all of them before the reshuffle happens.
    for (int i = 0; i < 20; ++i)
    {
        bystanders.push_back(recorded("Bystander" + std::to_string(i), log));
        manager.addGameObject(bystanders.back().object);
    }
    const auto victim = recorded("Victim", log);
    manager.addGameObject(victim.object);
    const auto reshuffler = GameObject::create("Reshuffler");
    const auto reshuffling = reshuffler->addComponent<ReshufflingComponent>(manager, log);
    manager.addGameObject(reshuffler);

    // During this walk the reshuffler removes Victim and itself and adds 200 objects.
    manager.update(0.1f);

    // Every bystander is updated exactly once, so the walk neither skipped nor repeated an object
    // despite the changes.
    for (const auto& bystander : bystanders)
    {
        EXPECT_EQ(bystander.component->updateCount(), 1) << bystander.object->getId();
    }
    EXPECT_LE(victim.component->updateCount(), 1);
    ASSERT_EQ(reshuffling->m_spawned.size(), std::size_t{ReshufflingComponent::SPAWNED});
    for (const auto& spawned : reshuffling->m_spawned)
    {
        EXPECT_EQ(spawned->updateCount(), 0) << "objects added during the walk start next frame";
        // Each spawned object is registered under its own id, and it is the very object that owns
        // the component.
        EXPECT_EQ(manager.getGameObject(spawned->getGameObject().getId()).get(), &spawned->getGameObject());
    }
    StreamCapture err(sf::err());
    EXPECT_EQ(manager.getGameObject("Victim"), nullptr);
    EXPECT_EQ(manager.getGameObject("Reshuffler"), nullptr);

    // Whatever the victim got in the first frame, a removed object gets nothing more.
    const int victimUpdates = victim.component->updateCount();
    manager.update(0.1f);
    EXPECT_EQ(victim.component->updateCount(), victimUpdates);
    // In the second frame the bystanders reach 2 updates and the spawned objects get their first.
    EXPECT_EQ(bystanders.front().component->updateCount(), 2);
    EXPECT_EQ(reshuffling->m_spawned.front()->updateCount(), 1);
}

TEST(GameObjectManager, ObjectsAreUpdatedInTheOrderTheyWereAddedWhateverTheirAddresses)
{
    enum class Addresses
    {
        Rising,
        Falling,
        Alternating
    };
    struct Case
    {
        const char* what;
        /// The ids of the objects; map objects join the level, the others replace by id.
        std::vector<std::string> ids;
        bool mapObjects;
        /// How the objects' addresses run in the order they are added.
        Addresses addresses;
    };
    const std::vector<std::string> twoWalls = {"Wall", "Wall"};
    // Twelve objects with empty ids, all sharing one name.
    const std::vector<std::string> unnamed(12, "");
    const std::vector<std::string> named = {"Player0", "Enemy1", "Enemy2", "Enemy3", "Enemy4", "Enemy5",
                                            "Enemy6",  "Enemy7", "Enemy8", "Enemy9", "Enemy10"};
    // Repeated Rock ids and empty ids mixed in among unique ones.
    const std::vector<std::string> mixed = {"Rock", "Player0", "", "Rock", "Enemy1", "", "Rock", "Trigger"};
    const std::vector<Case> cases = {
        {"two walls sharing a name, the later one lower in memory", twoWalls, true, Addresses::Falling},
        {"two walls sharing a name, the later one higher in memory", twoWalls, true, Addresses::Rising},
        {"unnamed map objects, falling addresses", unnamed, true, Addresses::Falling},
        {"unnamed map objects, alternating addresses", unnamed, true, Addresses::Alternating},
        {"objects with their own ids, falling addresses", named, false, Addresses::Falling},
        {"objects with their own ids, alternating addresses", named, false, Addresses::Alternating},
        {"repeated and own names mixed, falling addresses", mixed, true, Addresses::Falling},
    };
    for (const Case& c : cases)
    {
        Log log;
        std::vector<std::shared_ptr<GameObject>> objects;
        for (std::size_t i = 0; i < c.ids.size(); ++i)
        {
            objects.push_back(GameObject::create(c.ids[i]));
        }
        // Sorting shared_ptrs orders them by the address they hold. The steps below then fix how
        // addresses run in the order of adding, so an update order that followed memory instead of
        // insertion would show up.
        std::sort(objects.begin(), objects.end());
        if (c.addresses == Addresses::Falling)
        {
            std::reverse(objects.begin(), objects.end());
        }
        else if (c.addresses == Addresses::Alternating)
        {
            std::vector<std::shared_ptr<GameObject>> alternating;
            // Takes alternately from the high end and the low end: six objects sorted as
            // a<b<c<d<e<f become f, a, e, b, d, c.
            for (std::size_t low = 0, high = objects.size(); low < high;)
            {
                alternating.push_back(objects[--high]);
                // With an odd count the last step takes only the high one, e.g. three objects give
                // c, a, b.
                if (low < high)
                {
                    alternating.push_back(objects[low++]);
                }
            }
            objects = alternating;
        }
        GameObjectManager manager;
        Log expected;
        for (std::size_t i = 0; i < objects.size(); ++i)
        {
            // The log names each object by the place it was added in, whatever its id.
            const std::string name = "#" + std::to_string(i);
            // Each component logs "#i.update", so the expected log lists the places in the order
            // the objects were added.
            objects[i]->addComponent<RecordingComponent>(log, name);
            expected.push_back(name + ".update");
            // Map objects go through addLevelObject, which keeps every one; the named objects have
            // distinct ids, so addGameObject replaces none of them.
            if (c.mapObjects)
            {
                manager.addLevelObject(objects[i]);
            }
            else
            {
                manager.addGameObject(objects[i]);
            }
        }

        manager.update(0.1f);
        EXPECT_EQ(log, expected) << c.what;
        log.clear();
        // The second frame must give the same order, so the walk order does not drift once the
        // manager has run.
        manager.update(0.1f);
        EXPECT_EQ(log, expected) << c.what << ", second frame";
        // Dropping the test's references first leaves the manager to free the objects at shutdown.
        objects.clear();
        manager.shutdown();
    }
}
