#pragma once

#include <box2d/box2d.h>

#include <SFML/System/Vector2.hpp>

namespace fyr_gd
{

/// Scale between the game (pixels, y down) and the physics world (metres, y down).
constexpr float PIXELS_PER_METER = 30.0f;
/// Pixels become metres by multiplying with this single-precision 1/30, never by dividing by 30,
/// so every conversion rounds the same way.
constexpr float METERS_PER_PIXEL = 1.0f / PIXELS_PER_METER;
constexpr float PI = 3.1415927f;

/// A point or size in pixels as metres.
inline b2Vec2 toMeters(const sf::Vector2f& pixels)
{
    return {pixels.x * METERS_PER_PIXEL, pixels.y * METERS_PER_PIXEL};
}

/// A point or size in metres as pixels.
inline sf::Vector2f toPixels(const b2Vec2& meters)
{
    return {meters.x * PIXELS_PER_METER, meters.y * PIXELS_PER_METER};
}

/// A Box2D angle as an SFML rotation.
inline float toDegrees(float radians)
{
    return radians * 180.0f / PI;
}

} // namespace fyr_gd
