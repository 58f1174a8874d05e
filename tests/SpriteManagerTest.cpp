/*
 * Checks that the sprite manager learns of render components through create and destroy events on
 * the event bus. It draws them layer by layer in the order given to setLayerOrder, and within a
 * layer in the order they registered. It skips inactive objects and layers outside the order, and
 * lets go of its subscriptions and textures. RecordingRenderComponent announces itself like a
 * render component and logs its name when drawn. The fixture initialises the manager with five
 * layers, and drawFrame returns the names drawn by one draw call.
 */
#include "rendering/SpriteManager.h"
#include "core/TraceProfiler.h"
#include "objects/EventBus.h"
#include "objects/GameObject.h"
#include "objects/IRenderComponent.h"
#include "support/EventBusTestAccess.h"
#include "support/StreamCapture.h"

#include <SFML/System/Err.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using namespace fyr_gd;

namespace
{

/// Registers like the game's render components and logs its name whenever it is drawn.
class RecordingRenderComponent : public IRenderComponent
{
public:
    // m_log is held by reference, so the vector must outlive the component. The create event in
    // the constructor is what registers it with a listening manager, and the destroy event in the
    // destructor takes it out.
    RecordingRenderComponent(GameObject& gameObject, sf::RenderWindow& window, std::string name,
                             std::string layer, std::vector<std::string>& log)
        : IRenderComponent(gameObject, window), m_name(std::move(name)), m_layer(std::move(layer)), m_log(log)
    {
        EventBus::getInstance().fireEvent(std::make_shared<RenderableCreateEvent>(*this, m_layer));
    }
    ~RecordingRenderComponent() override
    {
        EventBus::getInstance().fireEvent(std::make_shared<RenderableDestroyEvent>(*this, m_layer));
    }
    void draw() override { m_log.push_back(m_name); }

private:
    std::string m_name;
    std::string m_layer;
    std::vector<std::string>& m_log;
};

class SpriteManagerTest : public ::testing::Test
{
protected:
    // m_window is declared before m_manager, so it is built before the manager is handed it.
    SpriteManagerTest() : m_manager(m_window)
    {
        m_manager.init();
        m_manager.setLayerOrder({"Floor", "Background", "Objects", "GameObjects", "Top"});
    }
    // Tests that already shut the manager down reach this second shutdown too, so shutdown must
    // bear being called twice.
    ~SpriteManagerTest() override { m_manager.shutdown(); }

    /// A new object carrying one recording component in the layer.
    std::shared_ptr<GameObject> add(const std::string& name, const std::string& layer)
    {
        auto object = GameObject::create(name);
        object->addComponent<RecordingRenderComponent>(m_window, name, layer, m_drawn);
        return object;
    }

    std::vector<std::string> drawFrame()
    {
        // Clearing first makes the result hold one frame's draws only.
        m_drawn.clear();
        m_manager.draw();
        return m_drawn;
    }

    using Names = std::vector<std::string>;

    sf::RenderWindow m_window; // never opened: the recording components do not draw into it
    SpriteManager m_manager;
    Names m_drawn;
};

} // namespace

TEST_F(SpriteManagerTest, DrawsLayersInOrderAndLaterRegistrationsOnTop)
{
    auto a = add("A", "Objects");
    auto top = add("T", "Top");
    auto b = add("B", "Objects");
    auto floor = add("F", "Floor");
    // F's layer comes first in the order though F registered last; A and B keep their registration
    // order, and a second frame repeats it unchanged.
    EXPECT_EQ(drawFrame(), (Names{"F", "A", "B", "T"}));
    EXPECT_EQ(drawFrame(), (Names{"F", "A", "B", "T"}));
}

TEST_F(SpriteManagerTest, LayersOutsideTheOrderAreNeverDrawn)
{
    auto hidden = add("H", "Ceiling");
    auto shown = add("S", "GameObjects");
    EXPECT_EQ(drawFrame(), (Names{"S"}));
    // Replacing the order drops GameObjects, so S goes and the Ceiling component, registered all
    // along, appears.
    m_manager.setLayerOrder({"Ceiling"});
    EXPECT_EQ(drawFrame(), (Names{"H"}));
}

TEST_F(SpriteManagerTest, InactiveObjectsAreSkippedUntilActiveAgain)
{
    auto a = add("A", "Objects");
    auto b = add("B", "Objects");
    // An inactive object stays registered: it is drawn again as soon as it is active, in its old
    // place.
    a->setActive(false);
    EXPECT_EQ(drawFrame(), (Names{"B"}));
    a->setActive(true);
    EXPECT_EQ(drawFrame(), (Names{"A", "B"}));
}

TEST_F(SpriteManagerTest, RegisteringAgainMovesTheComponentWithOneLine)
{
    auto a = add("A", "Objects");
    auto c = add("C", "Objects");
    auto b = add("B", "Objects");
    IRenderComponent* component = c->getComponent<IRenderComponent>().get();

    quagmoor_test::StreamCapture err(sf::err());
    // Moving C to Top, which comes after Objects, draws it last.
    m_manager.setLayer("Top", component);
    EXPECT_EQ(err.text(),
              "src/SpriteManager.cpp Line: 60 Removing component from layer, before adding to new "
              "layer. from Objects to Top\n");
    EXPECT_EQ(drawFrame(), (Names{"A", "B", "C"}));

    err.clear();
    // Moving back puts C at the end of Objects, after B, not in its old place. A move into the
    // same layer still logs a line and leaves a single entry, so C is drawn once.
    m_manager.setLayer("Objects", component);
    m_manager.setLayer("Objects", component);
    EXPECT_EQ(err.text(),
              "src/SpriteManager.cpp Line: 60 Removing component from layer, before adding to new "
              "layer. from Top to Objects\n"
              "src/SpriteManager.cpp Line: 60 Removing component from layer, before adding to new "
              "layer. from Objects to Objects\n");
    EXPECT_EQ(drawFrame(), (Names{"A", "B", "C"}));
}

TEST_F(SpriteManagerTest, DestroyedComponentsLeaveTheirLayer)
{
    auto a = add("A", "Objects");
    auto b = add("B", "Objects");
    a.reset();
    EXPECT_EQ(drawFrame(), (Names{"B"}));

    // The destroy event alone must take a component out, while it is still whole.
    IRenderComponent& component = *b->getComponent<IRenderComponent>();
    // b still owns the component, so its destructor at the end of the test fires a second destroy
    // event for a component already removed, which the manager must ignore.
    EventBus::getInstance().fireEvent(std::make_shared<RenderableDestroyEvent>(component, "Objects"));
    EXPECT_EQ(drawFrame(), Names{});
}

TEST_F(SpriteManagerTest, RemovingTwiceOrRemovingAStrangerChangesNothingElse)
{
    m_manager.shutdown();
    auto stranger = add("X", "Objects"); // made while the manager does not listen
    // Shutdown clears the layer order, so after initialising again it is set once more.
    m_manager.init();
    m_manager.setLayerOrder({"Objects"});
    auto a = add("A", "Objects");
    auto b = add("B", "Objects");
    m_manager.removeComponent(b->getComponent<IRenderComponent>().get());
    // The second removal of the same component changes nothing.
    m_manager.removeComponent(b->getComponent<IRenderComponent>().get());
    // The stranger's destroy event reaches the manager for a component it never held, and A must
    // stay.
    stranger.reset();
    EXPECT_EQ(drawFrame(), (Names{"A"}));
}

TEST_F(SpriteManagerTest, NothingRegistersAfterShutdown)
{
    auto before = add("A", "Objects");
    // After shutdown the manager no longer listens, so B's create event registers nothing even
    // once the order is back.
    m_manager.shutdown();
    EXPECT_EQ(drawFrame(), Names{}); // the layer order is gone too
    m_manager.setLayerOrder({"Objects"});
    auto after = add("B", "Objects");
    EXPECT_EQ(drawFrame(), Names{});
}

TEST(SpriteManager, ADroppedManagerLeavesNoSubscriptionBehind)
{
    sf::RenderWindow window;
    {
        SpriteManager manager(window);
        manager.init();
        // init adds one subscription for each event type; leaving the scope without shutdown must
        // drop both.
        EXPECT_EQ(EventBusTestAccess::linkedEntries(RenderableCreateEvent::Type), 1u);
        EXPECT_EQ(EventBusTestAccess::linkedEntries(RenderableDestroyEvent::Type), 1u);
    }
    // Otherwise the next render component announced would reach the destroyed manager.
    EXPECT_EQ(EventBusTestAccess::linkedEntries(RenderableCreateEvent::Type), 0u);
    EXPECT_EQ(EventBusTestAccess::linkedEntries(RenderableDestroyEvent::Type), 0u);
}

TEST_F(SpriteManagerTest, ShutdownReleasesTheTileSetTextures)
{
    auto texture = std::make_shared<sf::Texture>();
    m_manager.setTileSetTextures({{"ground", texture}});
    // The count of 2 means the manager holds its own shared reference; shutdown gives it up.
    EXPECT_EQ(texture.use_count(), 2);
    m_manager.shutdown();
    EXPECT_EQ(texture.use_count(), 1);
}

TEST_F(SpriteManagerTest, EachLayerOfTheOrderIsOneTraceEventNamedAfterIt)
{
    auto a = add("A", "Objects");
    TraceProfiler::getInstance().beginSession("layers", "layers.json");
    drawFrame();
    TraceProfiler::getInstance().endSession();

    std::ifstream file("layers.json");
    const std::string trace((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Each search starts where the last layer was found, so the names must appear in the order's
    // sequence. Every layer gives an event even when empty, as only Objects holds a component
    // here.
    std::size_t at = 0;
    for (const char* layer : {"Floor", "Background", "Objects", "GameObjects", "Top"})
    {
        const std::size_t found = trace.find(std::string("\"name\":\"") + layer + "\"", at);
        ASSERT_NE(found, std::string::npos) << layer << " in " << trace;
        at = found;
    }
    EXPECT_EQ(std::count(trace.begin(), trace.end(), '{'), 2 + 5); // header, its empty object, five events
}
