/*
 * Turns physics shapes into SFML drawables in pixels and holds them in the m_shapes queue until
 * drawQueuedShapes draws them, when enabled, and empties the queue. drawPolygonShape, drawAABB and
 * DrawTransform take their drawables from pools through reuse, while the other b2Draw overrides
 * allocate a new drawable on each call. The order matters: emptying the queue drops its
 * references, so pooled drawables can be refilled in the next frame's calls.
 */
#include "physics/DebugDraw.h"

#include "input/InputManager.h"
#include "physics/PhysicsUnits.h"

#include <SFML/Graphics/CircleShape.hpp>
#include <SFML/Graphics/ConvexShape.hpp>
#include <SFML/Graphics/VertexArray.hpp>
#include <SFML/System/Err.hpp>

#include <algorithm>

namespace fyr_gd
{

namespace
{

// A relative path, resolved against the process's working directory.
const char* const FONT_FILE = "../assets/consolab.ttf";
constexpr sf::Uint8 OPAQUE = 255;
constexpr sf::Uint8 SHAPE_FILL_ALPHA = 80;
constexpr sf::Uint8 SOLID_FILL_ALPHA = 50;
constexpr float OUTLINE_THICKNESS = 1.0f;
// In metres, since it scales Box2D vectors before they are converted to pixels.
constexpr float AXIS_LENGTH = 0.15f;
constexpr std::size_t CIRCLE_POINTS = 30;

// Scales each 0..1 channel to 0..255 and truncates, so 0.5 becomes 127.
sf::Color toColor(const b2Color& color, sf::Uint8 alpha)
{
    // The b2Color's own alpha is ignored: each drawable picks its own.
    return {static_cast<sf::Uint8>(color.r * 255), static_cast<sf::Uint8>(color.g * 255),
            static_cast<sf::Uint8>(color.b * 255), alpha};
}

/// Makes a new or reused convex shape an unmoved, unrotated outline of thickness 1 through the points.
/// SFML's shape setters recompute the geometry even for an unchanged value, so only what differs is set:
/// a pooled shape that shows what it showed in the last frame (a wall's box) is left as it is.
void setConvex(sf::ConvexShape& shape, const sf::Vector2f* points, std::size_t count,
               const sf::Color& outline, const sf::Color& fill)
{
    if (shape.getPointCount() != count)
        shape.setPointCount(count);
    for (std::size_t i = 0; i < count; ++i)
        if (shape.getPoint(i) != points[i])
            shape.setPoint(i, points[i]);
    if (shape.getOutlineThickness() != OUTLINE_THICKNESS)
        shape.setOutlineThickness(OUTLINE_THICKNESS);
    if (shape.getOutlineColor() != outline)
        shape.setOutlineColor(outline);
    if (shape.getFillColor() != fill)
        shape.setFillColor(fill);
    // Always reset, because a pooled shape may still carry the position and rotation
    // drawPolygonShape gave it in an earlier frame; drawAABB relies on this.
    shape.setPosition(0.0f, 0.0f);
    shape.setRotation(0.0f);
}

/// The polygon in pixels, outlined opaque in color.
void setPolygon(sf::ConvexShape& polygon, const b2Vec2* vertices, int32 count, const b2Color& color,
                const sf::Color& fill)
{
    sf::Vector2f points[b2_maxPolygonVertices];
    // The count is capped so the fixed stack array is never written past its end.
    const std::size_t pointCount = static_cast<std::size_t>(std::min<int32>(count, b2_maxPolygonVertices));
    for (std::size_t i = 0; i < pointCount; ++i)
        points[i] = toPixels(vertices[i]);
    setConvex(polygon, points, pointCount, toColor(color, OPAQUE), fill);
}

std::shared_ptr<sf::ConvexShape> makePolygon(const b2Vec2* vertices, int32 count, const b2Color& color,
                                             const sf::Color& fill)
{
    auto polygon = std::make_shared<sf::ConvexShape>();
    setPolygon(*polygon, vertices, count, color, fill);
    return polygon;
}

std::shared_ptr<sf::CircleShape> makeCircle(const b2Vec2& center, float radius, const b2Color& color)
{
    // SFML takes the radius in pixels; the circle is approximated by CIRCLE_POINTS points.
    auto circle = std::make_shared<sf::CircleShape>(radius * PIXELS_PER_METER, CIRCLE_POINTS);
    circle->setPosition(toPixels(center));
    circle->setOutlineColor(toColor(color, OPAQUE));
    return circle;
}

void setLine(sf::VertexArray& line, sf::PrimitiveType type, const b2Vec2& from, const b2Vec2& to,
             const sf::Color& color)
{
    line.setPrimitiveType(type);
    // A reused vertex array always holds exactly the two endpoints.
    line.resize(2);
    line[0] = sf::Vertex(toPixels(from), color);
    line[1] = sf::Vertex(toPixels(to), color);
}

std::shared_ptr<sf::VertexArray> makeLine(sf::PrimitiveType type, const b2Vec2& from, const b2Vec2& to,
                                          const sf::Color& color)
{
    auto line = std::make_shared<sf::VertexArray>();
    setLine(*line, type, from, to, color);
    return line;
}

} // namespace

DebugDraw& DebugDraw::getInstance()
{
    // A function-local static built on the first call; the private constructor keeps it the only
    // instance.
    static DebugDraw instance;
    return instance;
}

DebugDraw::DebugDraw()
{
    // A failed load is only reported, and the font stays empty.
    if (!m_font.loadFromFile(FONT_FILE))
        sf::err() << "Could not load font\n";
}

void DebugDraw::update()
{
    if (InputManager::getInstance().isKeyReleased("debugdraw"))
        m_enabled = !m_enabled;
}

void DebugDraw::drawQueuedShapes(sf::RenderTarget& target)
{
    if (m_enabled)
    {
        for (const auto& shape : m_shapes)
            target.draw(*shape);
    }
    // Cleared even while hidden, so the queue never grows across frames and its references to
    // pooled drawables are dropped.
    m_shapes.clear();
}

void DebugDraw::queue(std::shared_ptr<sf::Drawable> drawable)
{
    // While queued, a drawable's use count is above 1, so reuse skips it.
    m_shapes.push_back(std::move(drawable));
}

template <typename Drawable>
std::shared_ptr<Drawable> DebugDraw::reuse(std::vector<std::shared_ptr<Drawable>>& pool, std::size_t& next)
{
    // An empty queue starts a frame: every pooled drawable may be free again.
    if (m_shapes.empty())
        m_nextConvex = m_nextLine = 0;
    // Scans forward from the cursor. For example, in a pool of three whose second entry is still
    // held elsewhere, the first call returns entry 0, the second skips entry 1 and returns entry
    // 2, and the third appends entry 3.
    while (next < pool.size())
    {
        const std::shared_ptr<Drawable>& candidate = pool[next++];
        // A count of 1 means only the pool holds it, with no queue entry and no caller keeping it.
        if (candidate.use_count() == 1)
            return candidate;
    }
    pool.push_back(std::make_shared<Drawable>());
    // The cursor moves past the new entry, so the next call in this frame scans beyond it.
    next = pool.size();
    return pool.back();
}

void DebugDraw::drawPolygonShape(const b2PolygonShape& shape, const sf::Transformable& placement,
                                 const b2Color& color)
{
    auto polygon = reuse(m_convexPool, m_nextConvex);
    setPolygon(*polygon, shape.m_vertices, shape.m_count, color, toColor(color, SHAPE_FILL_ALPHA));
    // Set after setPolygon, which zeroes the placement; the vertices stay local to the body.
    polygon->setPosition(placement.getPosition());
    polygon->setRotation(placement.getRotation());
    queue(polygon);
}

void DebugDraw::drawAABB(const b2AABB& box, const sf::Color& color)
{
    auto outline = reuse(m_convexPool, m_nextConvex);
    // The corners go around the box in order, which a convex shape needs for its outline.
    const sf::Vector2f corners[] = {toPixels(box.lowerBound), toPixels({box.upperBound.x, box.lowerBound.y}),
                                    toPixels(box.upperBound), toPixels({box.lowerBound.x, box.upperBound.y})};
    setConvex(*outline, corners, 4, color, sf::Color::Transparent);
    queue(outline);
}

void DebugDraw::DrawPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color)
{
    // A new shape is allocated on every call; it is not pooled.
    queue(makePolygon(vertices, vertexCount, color, sf::Color::White));
}

void DebugDraw::DrawSolidPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color)
{
    queue(makePolygon(vertices, vertexCount, color, toColor(color, SOLID_FILL_ALPHA)));
}

void DebugDraw::DrawCircle(const b2Vec2& center, float radius, const b2Color& color)
{
    queue(makeCircle(center, radius, color));
}

void DebugDraw::DrawSolidCircle(const b2Vec2& center, float radius, const b2Vec2& axis, const b2Color& color)
{
    auto circle = makeCircle(center, radius, color);
    circle->setFillColor(toColor(color, SOLID_FILL_ALPHA));
    queue(circle);
    // A second queue entry, so a solid circle adds two drawables.
    queue(makeLine(sf::Lines, center, center + radius * axis, toColor(color, OPAQUE)));
}

void DebugDraw::DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& color)
{
    queue(makeLine(sf::LineStrip, p1, p2, toColor(color, OPAQUE)));
}

void DebugDraw::DrawTransform(const b2Transform& xf)
{
    const b2Vec2& p = xf.p;
    // A Box2D rotation stores the cosine and sine of the body's angle.
    const float cosA = xf.q.c;
    const float sinA = xf.q.s;
    auto xAxis = reuse(m_linePool, m_nextLine);
    setLine(*xAxis, sf::LineStrip, p, p + AXIS_LENGTH * b2Vec2(cosA, sinA), sf::Color::Red);
    queue(xAxis);
    // Against the body's y axis, so an unrotated body shows its green axis pointing up the screen.
    auto yAxis = reuse(m_linePool, m_nextLine);
    // At angle 0, red runs from p to (p.x + 0.15, p.y) and green from p to (p.x, p.y − 0.15).
    setLine(*yAxis, sf::LineStrip, p, {p.x + AXIS_LENGTH * sinA, p.y - AXIS_LENGTH * cosA}, sf::Color::Green);
    queue(yAxis);
}

void DebugDraw::DrawPoint(const b2Vec2& p, float size, const b2Color& color)
{
    DrawCircle(p, size, color);
}

} // namespace fyr_gd
