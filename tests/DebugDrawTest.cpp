/*
 * Checks the singleton drawer that turns Box2D debug-draw calls and body shapes into SFML
 * drawables, queued in window pixels at 30 px per metre. Releasing the key bound to "debugdraw"
 * toggles it, through InputManager and then DebugDraw::update. PhysicsManager::update queues
 * drawables for each body only while drawing is on. drawQueuedShapes renders the queue only when
 * drawing is on and empties it either way. Queued drawables are reused in a later frame unless
 * another owner still holds them, and several tests clear the shared queue before they queue their
 * own shapes.
 */
#include "physics/DebugDraw.h"
#include "input/InputManager.h"
#include "objects/GameObject.h"
#include "physics/PhysicsManager.h"
#include "support/PhysicsObjects.h"
#include "support/ProcessStateTestAccess.h"
#include "support/StreamCapture.h"
#include "support/TestWorkspace.h"

#include <SFML/Graphics/CircleShape.hpp>
#include <SFML/Graphics/ConvexShape.hpp>
#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/Graphics/VertexArray.hpp>
#include <SFML/System/Err.hpp>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

using fyr_gd::DebugDraw;
using quagmoor_test::makeBoxObject;

namespace
{

// Returns the drawable queued at index, cast to T. It uses EXPECT_ rather than ASSERT_ because an
// ASSERT_ needs a function that returns void; an index past the end makes at() throw, which gtest
// reports as a failure of the test.
template <typename T> T& shapeAt(std::size_t index)
{
    auto& shapes = DebugDraw::getInstance().getShapes();
    EXPECT_LT(index, shapes.size());
    auto* typed = dynamic_cast<T*>(shapes.at(index).get());
    EXPECT_NE(typed, nullptr) << "drawable " << index << " has another type";
    return *typed;
}

// Compares both coordinates within 1e-3 px, which leaves room for rounding in the rotation and
// metre-to-pixel maths.
void expectPoint(const sf::Vector2f& actual, const sf::Vector2f& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

void expectLine(const sf::VertexArray& line, sf::PrimitiveType type, const sf::Vector2f& from,
                const sf::Vector2f& to, const sf::Color& color)
{
    // ASSERT_ returns early here, so line[0] and line[1] are never read from an array with fewer
    // than two vertices.
    ASSERT_EQ(line.getVertexCount(), 2u);
    EXPECT_EQ(line.getPrimitiveType(), type);
    expectPoint(line[0].position, from);
    expectPoint(line[1].position, to);
    EXPECT_EQ(line[0].color, color);
    EXPECT_EQ(line[1].color, color);
}

// Runs one input frame with F1 down or up. The event goes to InputManager first and update()
// commits it to this frame's state, so DebugDraw::update can see the press or release.
void frameWithKey(bool down)
{
    auto& input = fyr_gd::InputManager::getInstance();
    sf::Event event;
    event.type = down ? sf::Event::KeyPressed : sf::Event::KeyReleased;
    event.key = {sf::Keyboard::F1, false, false, false, false};
    input.process(event);
    input.update();
    DebugDraw::getInstance().update();
}

/// Releasing F1 turns the debug drawing on, as in the game.
void turnOn()
{
    // Binding the action first means the F1 events below reach the "debugdraw" action at all.
    fyr_gd::InputManager::getInstance().bind("debugdraw", sf::Keyboard::F1);
    frameWithKey(true);
    frameWithKey(false);
    ASSERT_TRUE(DebugDraw::getInstance().isEnabled());
}

} // namespace

// The toggle fires on the frame where the key goes from down to up: a press alone, or a key that
// stays up, changes nothing.
TEST(DebugDraw, ReleasingF1TogglesAndTwiceLeavesItOff)
{
    fyr_gd::InputManager::getInstance().bind("debugdraw", sf::Keyboard::F1);
    auto& debugDraw = DebugDraw::getInstance();
    EXPECT_FALSE(debugDraw.isEnabled());

    frameWithKey(true);
    EXPECT_FALSE(debugDraw.isEnabled()) << "a press alone must not toggle";
    frameWithKey(false);
    EXPECT_TRUE(debugDraw.isEnabled());
    frameWithKey(false);
    EXPECT_TRUE(debugDraw.isEnabled()) << "a key that stays up must not toggle again";
    frameWithKey(true);
    frameWithKey(false);
    EXPECT_FALSE(debugDraw.isEnabled());
}

// Draws a 2 m square, 60 px at 30 px per metre, and reads pixel (30, 30) inside it. The read shows
// whether drawQueuedShapes rendered it, and the queue is checked empty after every call.
TEST(DebugDraw, QueueIsDrawnOnlyWhenEnabledAndEmptiedEveryFrame)
{
    fyr_gd::InputManager::getInstance().bind("debugdraw", sf::Keyboard::F1);
    auto& debugDraw = DebugDraw::getInstance();
    sf::RenderTexture target;
    ASSERT_TRUE(target.create(64, 64));
    const b2Vec2 square[] = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
    auto frame = [&]()
    {
        target.clear(sf::Color::Black);
        // One DrawSolidPolygon call queues exactly one drawable.
        debugDraw.DrawSolidPolygon(square, 4, b2Color(1, 1, 1));
        EXPECT_EQ(debugDraw.getShapes().size(), 1u);
        debugDraw.drawQueuedShapes(target);
        EXPECT_TRUE(debugDraw.getShapes().empty());
        target.display();
        return target.getTexture().copyToImage().getPixel(30, 30);
    };

    // While drawing is off the queue is still emptied, so the second frame again holds only one
    // shape.
    EXPECT_EQ(frame(), sf::Color::Black);
    EXPECT_EQ(frame(), sf::Color::Black);
    frameWithKey(true);
    frameWithKey(false);
    ASSERT_TRUE(debugDraw.isEnabled());
    // A white fill of alpha 50 over black.
    EXPECT_EQ(frame(), sf::Color(50, 50, 50));
}

// Two one-fixture bodies each give four drawables. The expected axis lines start at the player's
// position (96, 64) and run 4.5 px, that is 0.15 m at 30 px per metre.
TEST(DebugDraw, WhileOnEachOneFixtureBodyQueuesFourDrawablesPerFrameAndNoneWhileOff)
{
    fyr_gd::PhysicsManager manager;
    manager.init();
    auto player = makeBoxObject({"Player0", 96, 64, 32, 48, b2_dynamicBody});
    auto wall = makeBoxObject({"Wall", 0, 300, 400, 16});
    auto& shapes = DebugDraw::getInstance().getShapes();
    ASSERT_FALSE(DebugDraw::getInstance().isEnabled());
    // A zero time step keeps the bodies where they were made, so the expected positions stay
    // exact.
    manager.update(0.0f);
    EXPECT_TRUE(shapes.empty()) << "the shapes of a drawing that is off are built for nothing";

    turnOn();
    manager.update(0.0f);
    EXPECT_EQ(shapes.size(), 8u);
    // Box, bounding box, red axis, green axis, for each body in turn.
    shapeAt<sf::ConvexShape>(0);
    shapeAt<sf::ConvexShape>(1);
    expectLine(shapeAt<sf::VertexArray>(2), sf::LineStrip, {96, 64}, {100.5f, 64}, sf::Color::Red);
    expectLine(shapeAt<sf::VertexArray>(3), sf::LineStrip, {96, 64}, {96, 59.5f}, sf::Color::Green);

    manager.update(0.0f);
    // update() only appends to the queue; only drawQueuedShapes or a clear empties it, so a second
    // frame doubles the count to 16.
    EXPECT_EQ(shapes.size(), 16u) << "nobody emptied the queue in between";
    player.reset();
    wall.reset();
    manager.shutdown();
}

// A static body queues the same four drawables. Its box shape is placed at the wall's pixel
// position (0, 300).
TEST(DebugDraw, StillBodiesShowTheirShapesOnlyWhileOn)
{
    fyr_gd::PhysicsManager manager;
    manager.init();
    auto wall = makeBoxObject({"Wall", 0, 300, 400, 16, b2_staticBody, false, true});
    auto& shapes = DebugDraw::getInstance().getShapes();
    manager.update(0.0f);
    EXPECT_TRUE(shapes.empty());

    turnOn();
    manager.update(0.0f);
    ASSERT_EQ(shapes.size(), 4u);
    EXPECT_EQ(shapeAt<sf::ConvexShape>(0).getPosition(), sf::Vector2f(0, 300));
    wall.reset();
    manager.shutdown();
}

// The body origin (2, 3) m maps to (60, 90) px. Red runs 4.5 px along the body's x axis. Green
// runs 4.5 px against its y axis, which is up on the screen. At angle 0 that gives red to (64.5,
// 90) and green to (60, 85.5). At pi/2 the x axis (0, 1) gives red (60, 94.5), and the y axis (-1,
// 0) negated gives green (64.5, 90).
TEST(DebugDraw, AxisLinesShowTheBodyXAxisAndUp)
{
    struct Case
    {
        float angle;
        sf::Vector2f redEnd;
        sf::Vector2f greenEnd;
    };
    const std::vector<Case> cases{
        {0.0f, {64.5f, 90.0f}, {60.0f, 85.5f}},
        {b2_pi / 2, {60.0f, 94.5f}, {64.5f, 90.0f}},
    };
    auto& debugDraw = DebugDraw::getInstance();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.angle);
        // Empties the singleton's queue so that indices 0 and 1 are this call's two lines.
        debugDraw.getShapes().clear();
        debugDraw.DrawTransform(b2Transform(b2Vec2(2.0f, 3.0f), b2Rot(c.angle)));
        ASSERT_EQ(debugDraw.getShapes().size(), 2u);
        expectLine(shapeAt<sf::VertexArray>(0), sf::LineStrip, {60, 90}, c.redEnd, sf::Color::Red);
        expectLine(shapeAt<sf::VertexArray>(1), sf::LineStrip, {60, 90}, c.greenEnd, sf::Color::Green);
    }
}

// Each case queues one outline and returns where its four corners must land on the screen. The box
// outlines must match the object's own sf::Transform applied to the corners of its 32 by 48 px
// rectangle, at every rotation.
TEST(DebugDraw, OutlinesLieExactlyOverTheirShapeInWorldPixels)
{
    b2PolygonShape box;
    // Only the side effect on box is needed: it becomes the collider's polygon, whose vertices
    // drawPolygonShape converts back to pixels.
    b2FixtureDef unused = fyr_gd::ColliderComponent::makeBoxFixtureDef(box, 32, 48, 0.0f, false);
    (void)unused;
    b2AABB bounds;
    bounds.lowerBound.Set(1.0f, 2.0f);
    bounds.upperBound.Set(3.0f, 5.0f);
    struct Case
    {
        const char* what;
        /// Queues the outline and says where its corners must lie on the screen.
        std::function<std::vector<sf::Vector2f>(DebugDraw&)> draw;
        sf::Color outline;
        sf::Color fill;
    };
    const auto boxOfObjectTurnedBy = [&](float rotation)
    {
        return [&box, rotation](DebugDraw& debugDraw)
        {
            // A fresh object for each call, placed at (120, 80) and turned, so the outline has to
            // pick up both position and rotation from it.
            auto object = fyr_gd::GameObject::create("Player0");
            object->setPosition(120, 80);
            object->setRotation(rotation);
            debugDraw.drawPolygonShape(box, *object, b2Color(0, 1, 0, 1));
            std::vector<sf::Vector2f> corners;
            for (const sf::Vector2f corner : {sf::Vector2f(0, 0), {32, 0}, {32, 48}, {0, 48}})
                corners.push_back(object->getTransform().transformPoint(corner));
            return corners;
        };
    };
    const sf::Color green(0, 255, 0, 255);
    const std::vector<Case> cases = {
        {"a collider's box", boxOfObjectTurnedBy(0.0f), green, sf::Color(0, 255, 0, 80)},
        {"a collider's box turned by 30 degrees", boxOfObjectTurnedBy(30.0f), green,
         sf::Color(0, 255, 0, 80)},
        {"a collider's box turned by 90 degrees", boxOfObjectTurnedBy(90.0f), green,
         sf::Color(0, 255, 0, 80)},
        {"a bounding box, unfilled",
         [&bounds](DebugDraw& debugDraw)
         {
             // The bounds (1, 2) to (3, 5) m scale by 30 to the corners (30, 60) and (90, 150) px,
             // with no fill.
             debugDraw.drawAABB(bounds, sf::Color::Green);
             return std::vector<sf::Vector2f>{{30, 60}, {90, 60}, {90, 150}, {30, 150}};
         },
         sf::Color::Green, sf::Color::Transparent},
    };
    auto& debugDraw = DebugDraw::getInstance();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        debugDraw.getShapes().clear();
        const std::vector<sf::Vector2f> corners = c.draw(debugDraw);
        const auto& outline = shapeAt<sf::ConvexShape>(0);
        ASSERT_EQ(outline.getPointCount(), 4u);
        for (std::size_t i = 0; i < 4; ++i)
            expectPoint(outline.getTransform().transformPoint(outline.getPoint(i)), corners[i]);
        EXPECT_EQ(outline.getOutlineColor(), c.outline);
        EXPECT_EQ(outline.getFillColor(), c.fill);
        // Every outline here is drawn one pixel thick, and a collider box gets a fill of alpha 80.
        EXPECT_EQ(outline.getOutlineThickness(), 1.0f);
    }
}

// Checks the scaling and colours of each remaining Box2D callback. DrawSolidCircle queues two
// drawables, the circle and its axis line, so six calls give seven.
TEST(DebugDraw, RemainingDrawOperationsQueueShapesInPixelsWithTheirOwnAlpha)
{
    auto& debugDraw = DebugDraw::getInstance();
    // 0.5 * 255 = 127.5 truncates to 127; the b2Color's alpha of 0.2 is ignored.
    const b2Color color(0.5f, 1.0f, 0.0f, 0.2f);
    const b2Vec2 triangle[] = {{0, 0}, {1, 0}, {0, 2}};

    debugDraw.DrawPolygon(triangle, 3, color);
    debugDraw.DrawSolidPolygon(triangle, 3, color);
    debugDraw.DrawCircle(b2Vec2(1, 1), 0.5f, color);
    debugDraw.DrawSolidCircle(b2Vec2(1, 1), 0.5f, b2Vec2(0, 1), color);
    debugDraw.DrawSegment(b2Vec2(0, 0), b2Vec2(1, 1), color);
    debugDraw.DrawPoint(b2Vec2(2, 2), 0.1f, color);
    // The order is polygon, solid polygon, circle, solid circle, its axis, segment, point.
    ASSERT_EQ(debugDraw.getShapes().size(), 7u);

    const sf::Color opaque(127, 255, 0, 255);
    const auto& polygon = shapeAt<sf::ConvexShape>(0);
    ASSERT_EQ(polygon.getPointCount(), 3u);
    // The vertex (0, 2) m becomes (0, 60) px.
    expectPoint(polygon.getPoint(2), {0, 60});
    EXPECT_EQ(polygon.getOutlineColor(), opaque);
    // White is sf::Shape's default fill, so DrawPolygon leaves the fill unset, and solid shapes
    // get alpha 50.
    EXPECT_EQ(polygon.getFillColor(), sf::Color::White);
    EXPECT_EQ(shapeAt<sf::ConvexShape>(1).getFillColor(), sf::Color(127, 255, 0, 50));

    const auto& circle = shapeAt<sf::CircleShape>(2);
    // A radius of 0.5 m gives 15 px. Its position equals the centre (1, 1) m scaled to (30, 30).
    EXPECT_FLOAT_EQ(circle.getRadius(), 15.0f);
    EXPECT_EQ(circle.getPointCount(), 30u);
    EXPECT_EQ(circle.getPosition(), sf::Vector2f(30, 30));
    EXPECT_EQ(circle.getOutlineColor(), opaque);
    EXPECT_EQ(shapeAt<sf::CircleShape>(3).getFillColor(), sf::Color(127, 255, 0, 50));
    // The solid circle's axis is a two-vertex sf::Lines from the centre along (0, 1) times the 15
    // px radius, ending at (30, 45).
    expectLine(shapeAt<sf::VertexArray>(4), sf::Lines, {30, 30}, {30, 45}, opaque);
    expectLine(shapeAt<sf::VertexArray>(5), sf::LineStrip, {0, 0}, {30, 30}, opaque);
    // A point of size 0.1 becomes a 3 px circle at (2, 2) m, that is (60, 60) px.
    EXPECT_FLOAT_EQ(shapeAt<sf::CircleShape>(6).getRadius(), 3.0f);
    EXPECT_EQ(shapeAt<sf::CircleShape>(6).getPosition(), sf::Vector2f(60, 60));
}

// Rebuilds the drawer from a working folder where the font cannot be found. It checks that the
// error line is printed and that shapes still queue afterwards.
TEST(DebugDraw, MissingFontIsReportedAndTheDrawerStillWorks)
{
    // A working folder without ../assets beside it.
    const auto noAssets = quagmoor_test::workDir() / "elsewhere" / "bin";
    std::filesystem::create_directories(noAssets);
    std::filesystem::current_path(noAssets);
    quagmoor_test::StreamCapture err(sf::err());

    // Builds a new drawer in place of the singleton, so its font load runs again from the changed
    // working folder.
    auto& debugDraw = fyr_gd::ProcessStateTestAccess::remakeDebugDraw();

    // The folder is restored before any ASSERT_ can return early, so later tests still run in the
    // workspace.
    std::filesystem::current_path(quagmoor_test::workDir());
    const std::string text = err.text();
    const std::string line = "Could not load font\n";
    ASSERT_GE(text.size(), line.size());
    // Only the last line of the captured output is compared, so any lines written before it do not
    // matter.
    EXPECT_EQ(text.substr(text.size() - line.size()), line);
    debugDraw.DrawSegment(b2Vec2(0, 0), b2Vec2(1, 0), b2Color(1, 1, 1));
    EXPECT_EQ(debugDraw.getShapes().size(), 1u);
}

// After drawQueuedShapes empties the queue, the next physics frame refills it with the same four
// objects, updated to the body's new place.
TEST(DebugDraw, BodyDrawablesOfAnEmptiedQueueAreFilledAgainInTheNextFrame)
{
    fyr_gd::PhysicsManager manager;
    manager.init();
    auto player = makeBoxObject({"Player0", 96, 64, 32, 48, b2_dynamicBody});
    auto& debugDraw = DebugDraw::getInstance();
    sf::RenderTexture target;
    ASSERT_TRUE(target.create(8, 8));
    turnOn();

    manager.update(0.0f);
    ASSERT_EQ(debugDraw.getShapes().size(), 4u);
    std::vector<const sf::Drawable*> firstFrame;
    for (const auto& shape : debugDraw.getShapes())
        firstFrame.push_back(shape.get());
    // Renders into an 8 by 8 texture only to empty the queue as a real frame would.
    debugDraw.drawQueuedShapes(target);

    // Moving the body to (5, 4) m puts it at (150, 120) px. The bounding box corner lies 0.01 m
    // times 30, or 0.3 px, further out, at 149.7 and 119.7.
    quagmoor_test::bodyOf(*player)->SetTransform(b2Vec2(5.0f, 4.0f), 0.0f);
    manager.update(0.0f);
    ASSERT_EQ(debugDraw.getShapes().size(), 4u);
    // The pointers are compared, not just the contents, to prove the drawables are reused rather
    // than made again.
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(debugDraw.getShapes()[i].get(), firstFrame[i]) << "drawable " << i << " was allocated anew";
    // The reused drawables show the body where it is now.
    EXPECT_EQ(shapeAt<sf::ConvexShape>(0).getPosition(), sf::Vector2f(150, 120));
    // Box2D's bounding box is larger than the box by the polygon skin, 0.01 m.
    expectPoint(shapeAt<sf::ConvexShape>(1).getPoint(0), {149.7f, 119.7f});
    expectLine(shapeAt<sf::VertexArray>(2), sf::LineStrip, {150, 120}, {154.5f, 120}, sf::Color::Red);
    expectLine(shapeAt<sf::VertexArray>(3), sf::LineStrip, {150, 120}, {150, 115.5f}, sf::Color::Green);
    debugDraw.drawQueuedShapes(target);
    player.reset();
    manager.shutdown();
}

// A reused drawable must carry no state from its last use. A rotated, filled polygon that comes
// back as a bounding box is reset to no position, no rotation and no fill. A line still held by a
// shared_ptr outside the queue is neither reused nor changed.
TEST(DebugDraw, AReusedDrawableLooksLikeANewOneAndOneHeldElsewhereIsLeftAlone)
{
    b2PolygonShape box;
    b2FixtureDef unused = fyr_gd::ColliderComponent::makeBoxFixtureDef(box, 32, 48, 0.0f, false);
    (void)unused;
    auto& debugDraw = DebugDraw::getInstance();
    auto object = fyr_gd::GameObject::create("Player0");
    object->setPosition(120, 80);
    object->setRotation(30);
    debugDraw.getShapes().clear();
    debugDraw.drawPolygonShape(box, *object, b2Color(0, 1, 0, 1));
    debugDraw.DrawTransform(b2Transform(b2Vec2(1, 1), b2Rot(0)));
    // Holding a second owner of the red axis line should keep it out of reuse.
    const std::shared_ptr<sf::Drawable> kept = debugDraw.getShapes()[1];
    // Clearing the queue without drawing is enough to make its drawables available for reuse.
    debugDraw.getShapes().clear();

    // The rotated, filled box of the last frame becomes a bounding box: unrotated, unfilled, in world pixels.
    b2AABB bounds;
    bounds.lowerBound.Set(1.0f, 2.0f);
    bounds.upperBound.Set(3.0f, 5.0f);
    debugDraw.drawAABB(bounds, sf::Color::Green);
    debugDraw.DrawTransform(b2Transform(b2Vec2(2, 3), b2Rot(0)));
    const auto& outline = shapeAt<sf::ConvexShape>(0);
    EXPECT_EQ(outline.getPosition(), sf::Vector2f(0, 0));
    EXPECT_EQ(outline.getRotation(), 0.0f);
    EXPECT_EQ(outline.getFillColor(), sf::Color::Transparent);
    // The far corner (3, 5) m must land at (90, 150) px, with nothing left of the old object's
    // transform.
    expectPoint(outline.getTransform().transformPoint(outline.getPoint(2)), {90, 150});

    // The new red line is a different object, and the kept one still shows the old origin (1, 1)
    // m, that is (30, 30) px.
    EXPECT_NE(debugDraw.getShapes()[1].get(), kept.get());
    expectLine(shapeAt<sf::VertexArray>(1), sf::LineStrip, {60, 90}, {64.5f, 90}, sf::Color::Red);
    expectLine(dynamic_cast<const sf::VertexArray&>(*kept), sf::LineStrip, {30, 30}, {34.5f, 30},
               sf::Color::Red);
    // Leaves the singleton's queue empty for the tests after this one.
    debugDraw.getShapes().clear();
}
