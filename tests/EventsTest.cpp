/*
 * Checks the event classes: each reports a fixed constant both as its static Type and through
 * getEventType, and each carries what it was built from, either a render component by reference
 * together with its layer name or a game object by shared pointer.
 */
#include "objects/Events.h"
#include "objects/GameObject.h"
#include "objects/IRenderComponent.h"

#include <SFML/Graphics/RenderWindow.hpp>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace fyr_gd;

namespace
{

// A render component that draws nothing, enough to build the renderable events on.
class NullRenderComponent : public IRenderComponent
{
public:
    using IRenderComponent::IRenderComponent;
    void draw() override {}
};

} // namespace

TEST(Events, EachClassReportsItsFixedType)
{
    sf::RenderWindow window;
    const auto object = GameObject::create("Player0");
    auto& render = *object->addComponent<NullRenderComponent>(window);

    struct Case
    {
        std::shared_ptr<IEvent> event;
        EventType classType;
        EventType expected;
    };
    // Each case holds a class's constant and an event's runtime type next to the same literal, so
    // both must equal it.
    const std::vector<Case> cases = {
        {std::make_shared<GameObjectCreateEvent>(object), GameObjectCreateEvent::Type, 0xdec71435},
        {std::make_shared<RenderableCreateEvent>(render, "Objects"), RenderableCreateEvent::Type, 0x9ba51ce7},
        {std::make_shared<RenderableDestroyEvent>(render, "Objects"), RenderableDestroyEvent::Type,
         0xda1e1387},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.classType, c.expected);
        EXPECT_EQ(c.event->getEventType(), c.expected);
    }
    // The rigid-body events need the physics code's component to be built; their constants are checked here.
    EXPECT_EQ(RigidBodyCreateEvent::Type, 0xe377f57cu);
    EXPECT_EQ(RigidBodyDestroyEvent::Type, 0x4d24ce6eu);
}

TEST(Events, CarryTheirDatumAndLayer)
{
    sf::RenderWindow window;
    auto object = GameObject::create("TileMap");
    auto& render = *object->addComponent<NullRenderComponent>(window);

    const RenderableCreateEvent created(render, "Floor");
    // getData returns the very component passed in, not a copy.
    EXPECT_EQ(&created.getData(), &render);
    EXPECT_EQ(created.m_layerName, "Floor");
    EXPECT_EQ(&RenderableDestroyEvent(render, "Top").getData(), &render);

    const std::weak_ptr<GameObject> watched = object;
    const GameObjectCreateEvent announced(object);
    // Dropping the test's own pointer leaves the event's copy as the only owner.
    object.reset();
    EXPECT_FALSE(watched.expired()) << "the create event shares ownership of the object";
    EXPECT_EQ(announced.getData()->getId(), "TileMap");
}
