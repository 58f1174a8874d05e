#pragma once

#include "objects/IComponent.h"

namespace fyr_gd
{

class RigidBodyComponent;

/// Turns the keys "right", "left", "up", "down" and "space" (dash) of one player into the velocity of the
/// object's body and the row of its sprite sheet. A dash is ten times the walking speed for 0.2 s and is
/// followed by a 2 s cooldown. Speeds do not depend on the frame time, so every machine plays alike.
class PlayerMoveComponent : public IComponent
{
public:
    /// Speed factors of the movement, applied over a reference frame of 1/60 s: walking gives
    /// 25000/60 px/s per held axis, dashing 250000/60 px/s. Diagonals are not normalised.
    static constexpr float WALK_FACTOR = 25000.0f;
    static constexpr float DASH_FACTOR = 250000.0f;
    static constexpr float REFERENCE_FRAME_TIME = 1.0f / 60.0f;

    /// Sprite-sheet rows: standing, walking (and dashing up, down or right), dashing left.
    static constexpr int ROW_STANDING = 0;
    static constexpr int ROW_WALKING = 1;
    static constexpr int ROW_DASHING = 2;
    static constexpr int ROW_DASHING_LEFT = 3;

    /// Starts ready to dash; the cooldown reads as complete.
    PlayerMoveComponent(GameObject& gameObject, RigidBodyComponent& rigidBody, int playerIndex);

    /// One frame: reads the keys, runs the dash state machine, drives the body (its velocity is set now and
    /// held through the next physics update) and, if the object has a SpriteAnimationComponent, sets its row.
    /// A press of "space" in the frame the cooldown ends is ignored.
    void update(float deltaTime) override;

    /// Seconds since the last dash ended; stays put once the cooldown is over.
    float getCooldownTimer() const { return m_cooldownTimer; }
    /// Seconds a dash stays blocked after it ended. getCooldownTimer() / getDashCooldown() is the
    /// cooldown's progress (1 or more when ready).
    float getDashCooldown() const { return m_dashCooldown; }
    bool isDashing() const { return m_isDashing; }
    bool isOnCooldown() const { return m_isOnCooldown; }

private:
    int m_playerIndex;
    float m_dashCooldown = 2.0f;
    bool m_isOnCooldown = false;
    float m_dashTimer = 0.0f;
    float m_dashDuration = 0.2f;
    bool m_isDashing = false;
    float m_cooldownTimer;
    RigidBodyComponent& m_rigidBody;
};

} // namespace fyr_gd
