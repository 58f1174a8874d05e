/*
 * Tests GameObject on its own: its starting state, its flags, and how it keeps and drives its
 * components. addComponent builds a component from the object and the extra arguments, appends it
 * to the list and returns a shared pointer to it, without calling init. init, update and
 * destruction then go through the list in order. getComponent returns the first component that is
 * of the requested type or derives from it. Two small render components give that lookup a class
 * hierarchy to work on.
 */
#include "objects/GameObject.h"
#include "objects/IPowerUpComponent.h"
#include "objects/IRenderComponent.h"
#include "support/RecordingComponent.h"
#include "support/StreamCapture.h"

#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/System/Err.hpp>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using fyr_gd::GameObject;
using quagmoor_test::RecordingComponent;
using quagmoor_test::StreamCapture;
using Log = std::vector<std::string>;

namespace
{

// Keeps a name so a test can tell which instance getComponent returned; draw does nothing.
class NamedRenderComponent : public fyr_gd::IRenderComponent
{
public:
    NamedRenderComponent(GameObject& gameObject, sf::RenderWindow& window, std::string name)
        : IRenderComponent(gameObject, window), m_name(std::move(name))
    {
    }
    void draw() override {}
    std::string m_name;
};

// Exists only to give getComponent a more specific type to look for.
class AnimatedRenderComponent : public NamedRenderComponent
{
public:
    using NamedRenderComponent::NamedRenderComponent;
};

} // namespace

TEST(GameObject, NewObjectIsActiveUnmarkedEmptyAndUntransformed)
{
    const auto object = GameObject::create("Player0");

    EXPECT_EQ(object->getId(), "Player0");
    EXPECT_TRUE(object->isActive());
    EXPECT_FALSE(object->isMarkedForDelete());
    EXPECT_TRUE(object->getComponents().empty());
    // m_ignoreCollisionId is a public field and starts empty.
    EXPECT_TRUE(object->m_ignoreCollisionId.empty());
    EXPECT_EQ(object->getTransform(), sf::Transform::Identity);
}

TEST(GameObject, FlagsFollowTheirSetters)
{
    const auto object = GameObject::create("Power1");
    object->setActive(false);
    EXPECT_FALSE(object->isActive());
    object->setActive(true);
    EXPECT_TRUE(object->isActive());
    object->markForDelete();
    EXPECT_TRUE(object->isMarkedForDelete());
}

TEST(GameObject, InitStopsAtTheFirstFailingComponentAndWritesOneLine)
{
    struct Case
    {
        int failing; // index of the component whose init fails, -1 for none
        Log expectedLog;
        bool expectedResult;
        std::string expectedText;
    };
    // init runs a, b and c in order and stops at the failing one. With failing = 1, only a and b
    // log init, and a single error line names the object's id.
    const std::vector<Case> cases = {
        {-1, {"a.init", "b.init", "c.init"}, true, ""},
        {0, {"a.init"}, false, "Could not initialize component of object Enemy3\n"},
        {1, {"a.init", "b.init"}, false, "Could not initialize component of object Enemy3\n"},
        {2, {"a.init", "b.init", "c.init"}, false, "Could not initialize component of object Enemy3\n"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.failing);
        Log log;
        const auto object = GameObject::create("Enemy3");
        const std::vector<std::string> names = {"a", "b", "c"};
        for (int i = 0; i < 3; ++i)
        {
            // The third argument says whether this component's init succeeds; with failing = -1
            // every one succeeds.
            object->addComponent<RecordingComponent>(log, names[i], i != c.failing);
        }
        EXPECT_TRUE(log.empty()) << "addComponent must not call init";

        StreamCapture err(sf::err());
        EXPECT_EQ(object->init(), c.expectedResult);
        EXPECT_EQ(log, c.expectedLog);
        EXPECT_EQ(err.text(), c.expectedText);
        EXPECT_EQ(object->getComponents().size(), 3u) << "a failed init leaves the components attached";
    }
}

TEST(GameObject, InitWithoutComponentsSucceedsSilently)
{
    const auto object = GameObject::create("Camera");
    StreamCapture err(sf::err());
    // With no components there is nothing to fail, so init returns true and writes nothing.
    EXPECT_TRUE(object->init());
    EXPECT_EQ(err.text(), "");
}

TEST(GameObject, AddComponentHandsTheObjectAndArgumentsToTheComponent)
{
    // A default-constructed sf::RenderWindow opens no window; the render component only needs a
    // reference to one.
    sf::RenderWindow window;
    const auto object = GameObject::create("TileMap");
    const auto component = object->addComponent<NamedRenderComponent>(window, "floor");

    EXPECT_EQ(&component->getGameObject(), object.get());
    EXPECT_EQ(component->m_name, "floor");
    ASSERT_EQ(object->getComponents().size(), 1u);
    EXPECT_EQ(object->getComponents()[0].get(), component.get());
    // There are two owners: the object's list and this returned pointer.
    EXPECT_EQ(component.use_count(), 2) << "the returned pointer shares ownership with the list entry";
}

TEST(GameObject, GetComponentFindsDerivedTypesAndTheFirstOfTwo)
{
    sf::RenderWindow window;
    Log log;
    const auto object = GameObject::create("Player0");
    object->addComponent<RecordingComponent>(log, "plain");
    const auto first = object->addComponent<AnimatedRenderComponent>(window, "first");
    const auto second = object->addComponent<AnimatedRenderComponent>(window, "second");
    const auto named = object->addComponent<NamedRenderComponent>(window, "named");

    // The result is first, not the earlier RecordingComponent or the later NamedRenderComponent:
    // the lookup goes through the list in order and returns the first component that is of the
    // asked type or derives from it.
    EXPECT_EQ(object->getComponent<fyr_gd::IRenderComponent>(), first);
    EXPECT_EQ(object->getComponent<NamedRenderComponent>(), first);
    EXPECT_EQ(object->getComponent<AnimatedRenderComponent>(), first);
    // Asking for the base IComponent gives the first component, the RecordingComponent.
    EXPECT_EQ(object->getComponent<fyr_gd::IComponent>().get(), object->getComponents()[0].get());
    // No component derives from IPowerUpComponent, so the result is null, just as it is for an
    // object without components.
    EXPECT_EQ(object->getComponent<fyr_gd::IPowerUpComponent>(), nullptr);
    EXPECT_EQ(GameObject::create("Empty")->getComponent<fyr_gd::IComponent>(), nullptr);
}

TEST(GameObject, UpdateRunsEveryComponentInOrderWithTheFrameTime)
{
    Log log;
    const auto object = GameObject::create("Enemy1");
    const auto a = object->addComponent<RecordingComponent>(log, "a");
    const auto b = object->addComponent<RecordingComponent>(log, "b");

    // Every component receives the same frame time.
    object->update(0.25f);

    EXPECT_EQ(log, (Log{"a.update", "b.update"}));
    EXPECT_EQ(a->lastDeltaTime(), 0.25f);
    EXPECT_EQ(b->lastDeltaTime(), 0.25f);
}

TEST(GameObject, DestructionReleasesComponentsInOrderUnlessHeldElsewhere)
{
    Log log;
    auto object = GameObject::create("Enemy2");
    object->addComponent<RecordingComponent>(log, "a");
    const auto kept = object->addComponent<RecordingComponent>(log, "b");
    object->addComponent<RecordingComponent>(log, "c");

    // Dropping the only reference destroys the object. Its components are released in list order,
    // but b is still held by kept, so b is not destroyed.
    object.reset();

    EXPECT_EQ(log, (Log{"a.destroyed", "c.destroyed"}));
    kept->update(0.1f);
    EXPECT_EQ(kept->updateCount(), 1) << "the held component outlives its object";
}
