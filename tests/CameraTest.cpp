/*
 * Tests how the camera view follows an object and how the smooth follow animation moves a
 * follower. CameraRenderComponent sets the window's view centre from its object's position at each
 * update and keeps that centre inside the world. TransformAnimationSmoothFollow moves a follower a
 * share of the remaining distance on each update, either when called directly or when run through
 * TransformAnimationComponent. The follow speed is 10 throughout, so an update of d seconds covers
 * 10·d of the way.
 */
#include "objects/GameObject.h"
#include "rendering/CameraRenderComponent.h"
#include "rendering/TransformAnimationComponent.h"
#include "rendering/TransformAnimationSmoothFollow.h"
#include "support/StreamCapture.h"

#include <SFML/System/Err.hpp>
#include <gtest/gtest.h>

using namespace fyr_gd;

TEST(CameraRenderComponent, CentresTheViewOnItsObjectInsideTheWorld)
{
    struct Case
    {
        sf::Vector2f view;
        sf::Vector2f object;
        sf::Vector2f centre;
    };
    // The centre is the object's position clamped on each axis to half the view from each world
    // edge. In an 800 x 600 view, x 3100 becomes 3200 − 400 = 2800, y 5000 becomes 1600 − 300 =
    // 1300, and x -50 becomes 400.
    const Case cases[] = {
        {{800, 600}, {0, 0}, {400, 300}},
        {{800, 600}, {100, 100}, {400, 300}},
        {{800, 600}, {3100, 1500}, {2800, 1300}},
        {{800, 600}, {1000, 800}, {1000, 800}},
        {{800, 600}, {2800, 300}, {2800, 300}},
        {{800, 600}, {-50, 5000}, {400, 1300}},
        // Larger than the world (3200 x 1600) along an axis: the world sits in the view's middle.
        {{4000, 2000}, {100, 100}, {1600, 800}},
        {{4000, 600}, {100, 100}, {1600, 300}},
        {{800, 2000}, {3100, 1500}, {2800, 800}},
    };
    sf::RenderWindow window; // never opened: a view is only stored on it
    for (const Case& c : cases)
    {
        // Each case gets a fresh view and a fresh camera, so no centre carries over, and the
        // view's size must come through the update unchanged.
        const sf::View start(sf::FloatRect(0, 0, c.view.x, c.view.y));
        window.setView(start);
        auto camera = GameObject::create("Camera");
        auto component = camera->addComponent<CameraRenderComponent>(window, start);
        camera->setPosition(c.object);
        component->update(0.016f);
        EXPECT_EQ(window.getView().getCenter(), c.centre) << c.object.x << "," << c.object.y;
        EXPECT_EQ(window.getView().getSize(), c.view);
    }
}

TEST(TransformAnimationSmoothFollow, CoversSpeedTimesDeltaTimeOfTheRemainingDistance)
{
    struct Case
    {
        float deltaTime;
        sf::Vector2f target;
        sf::Vector2f after;
    };
    // Starting from the origin, d = 0.01 covers 0.1 of the way (100 → 10), d = 0.1 covers all of
    // it, d = 0.05 covers half (-40, 80 → -20, 40), and d = 0 covers none.
    const Case cases[] = {
        {0.01f, {100, 0}, {10, 0}},
        {0.1f, {100, 0}, {100, 0}},
        {0.05f, {-40, 80}, {-20, 40}},
        {0.f, {100, 100}, {0, 0}},
    };
    for (const Case& c : cases)
    {
        auto target = GameObject::create("Player0");
        target->setPosition(c.target);
        auto follower = GameObject::create("Camera");
        fyr::TransformAnimationSmoothFollow follow(target, 10.f);
        follow.update(c.deltaTime, *follower);
        EXPECT_FLOAT_EQ(follower->getPosition().x, c.after.x) << c.deltaTime;
        EXPECT_FLOAT_EQ(follower->getPosition().y, c.after.y) << c.deltaTime;
    }
}

TEST(TransformAnimationSmoothFollow, LetsGoOfATargetMarkedForDeletionForGood)
{
    auto target = GameObject::create("Player0");
    target->setPosition(100.f, 0.f);
    auto follower = GameObject::create("Camera");
    fyr::TransformAnimationSmoothFollow follow(target, 10.f);
    follow.update(0.01f, *follower);
    target->markForDelete();
    // If the follower were still following, this update would bring x from 10 to 10 + 0.1·90 = 19.
    follow.update(0.01f, *follower);
    EXPECT_FLOAT_EQ(follower->getPosition().x, 10.f);
    EXPECT_EQ(target.use_count(), 1); // released, not just ignored
}

TEST(TransformAnimationSmoothFollow, WithoutATargetTheCameraStaysAtTheWorldCorner)
{
    sf::RenderWindow window;
    window.setView(sf::View(sf::FloatRect(0, 0, 800, 600)));
    auto camera = GameObject::create("Camera");
    auto view = camera->addComponent<CameraRenderComponent>(window, window.getView());
    camera->addComponent<TransformAnimationComponent>(
        std::make_shared<fyr::TransformAnimationSmoothFollow>(nullptr, 10.f));
    ASSERT_TRUE(camera->init());
    for (int frame = 0; frame < 5; ++frame)
        camera->update(0.016f);
    EXPECT_EQ(camera->getPosition(), sf::Vector2f(0.f, 0.f));
    // The view is clamped to the world's top-left corner, so the 800 x 600 view centres at half
    // its size.
    EXPECT_EQ(window.getView().getCenter(), sf::Vector2f(400.f, 300.f));
}

TEST(TransformAnimationComponent, RunsItsAnimationOnItsObject)
{
    auto target = GameObject::create("Player0");
    target->setPosition(0.f, 200.f);
    auto follower = GameObject::create("Camera");
    auto component = follower->addComponent<TransformAnimationComponent>(
        std::make_shared<fyr::TransformAnimationSmoothFollow>(target, 10.f));
    ASSERT_TRUE(component->init());
    component->update(0.05f);
    // An update of 0.05 · 10 = 0.5 covers half of the 200 between the two objects.
    EXPECT_EQ(follower->getPosition(), sf::Vector2f(0.f, 100.f));
}

TEST(TransformAnimationComponent, WithoutAnAnimationInitFailsWithOneLineAndUpdateDoesNothing)
{
    auto object = GameObject::create("Camera");
    auto component = object->addComponent<TransformAnimationComponent>(nullptr);
    // Catches what init writes to sf::err, so the message can be compared whole.
    quagmoor_test::StreamCapture err(sf::err());
    EXPECT_FALSE(component->init());
    EXPECT_EQ(err.text(),
              "src/TransformAnimationComponent.cpp Line: 22 TransformAnimation must not be nullptr\n");
    component->update(0.1f);
    // Without an animation, the update changes nothing.
    EXPECT_EQ(object->getPosition(), sf::Vector2f(0.f, 0.f));
}
