#pragma once

#include <box2d/box2d.h>

#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/ConvexShape.hpp>
#include <SFML/Graphics/Drawable.hpp>
#include <SFML/Graphics/Font.hpp>
#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/Graphics/Transformable.hpp>
#include <SFML/Graphics/VertexArray.hpp>

#include <memory>
#include <vector>

namespace fyr_gd
{

/// Makes the physics shapes visible. Every call appends a ready SFML drawable, in pixels, to a queue;
/// the game draws the queue after the current state when debug drawing is on and empties it every frame.
/// The drawables of the bodies (drawPolygonShape, drawAABB, DrawTransform) are taken from pools: once the
/// queue has been emptied, a drawable that nobody else holds is filled anew in a later frame.
class DebugDraw : public b2Draw
{
public:
    /// The one instance, created on first use; creation loads the debug font and reports
    /// "Could not load font" on sf::err() if that fails (the drawer works without it).
    static DebugDraw& getInstance();

    /// Flips debug drawing on each release of the "debugdraw" action. Call once per frame, after
    /// InputManager::update.
    void update();

    /// Debug drawing is shown. Starts off; survives state changes.
    bool isEnabled() const { return m_enabled; }

    /// The drawables queued this frame, in call order.
    std::vector<std::shared_ptr<sf::Drawable>>& getShapes() { return m_shapes; }

    /// Draws the queued drawables in order with default render states if debug drawing is on, then
    /// empties the queue, shown or not. Call once per frame, after the state has drawn.
    void drawQueuedShapes(sf::RenderTarget& target);

    /// Queues the outline of a polygon fixture placed like the game object (pixels, degrees):
    /// outline with alpha 255, fill with alpha 80.
    void drawPolygonShape(const b2PolygonShape& shape, const sf::Transformable& placement,
                          const b2Color& color);

    /// Queues an unfilled outline of a bounding box given in metres.
    void drawAABB(const b2AABB& box, const sf::Color& color);

    void DrawPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) override;
    /// As DrawPolygon, with a fill of alpha 50.
    void DrawSolidPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) override;
    /// The circle's position is its bounding-box corner (SFML's default origin), not its centre.
    void DrawCircle(const b2Vec2& center, float radius, const b2Color& color) override;
    void DrawSolidCircle(const b2Vec2& center, float radius, const b2Vec2& axis,
                         const b2Color& color) override;
    void DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& color) override;
    /// Queues the body's x axis in red and the axis against its y axis (up on screen) in green,
    /// each 0.15 m long.
    void DrawTransform(const b2Transform& xf) override;
    /// Drawn as DrawCircle with radius size.
    void DrawPoint(const b2Vec2& p, float size, const b2Color& color) override;

private:
    friend class ProcessStateTestAccess;

    DebugDraw();

    void queue(std::shared_ptr<sf::Drawable> drawable);
    /// A drawable of an earlier frame that only the pool still holds, or a new one added to the pool.
    /// The queue of every frame would otherwise allocate four drawables per body of the level.
    template <typename Drawable>
    std::shared_ptr<Drawable> reuse(std::vector<std::shared_ptr<Drawable>>& pool, std::size_t& next);

    bool m_enabled = false;
    std::vector<std::shared_ptr<sf::Drawable>> m_shapes;
    sf::Font m_font;
    /// The boxes, bounding boxes and axis lines of the bodies, kept for the next frames.
    std::vector<std::shared_ptr<sf::ConvexShape>> m_convexPool;
    std::vector<std::shared_ptr<sf::VertexArray>> m_linePool;
    std::size_t m_nextConvex = 0;
    std::size_t m_nextLine = 0;
};

} // namespace fyr_gd
