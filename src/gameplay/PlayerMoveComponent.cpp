#include "gameplay/PlayerMoveComponent.h"

#include "input/InputManager.h"
#include "objects/GameObject.h"
#include "physics/RigidBodyComponent.h"
#include "rendering/SpriteAnimationComponent.h"

#include <SFML/System/Vector2.hpp>

namespace fyr_gd
{

namespace
{

/// The share of a frame of frameTime seconds that a dash with dashTimeLeft seconds to go still fills.
float dashShareOfFrame(float dashTimeLeft, float frameTime)
{
    if (frameTime <= 0.0f || dashTimeLeft >= frameTime)
        return 1.0f;
    return dashTimeLeft > 0.0f ? dashTimeLeft / frameTime : 0.0f;
}

} // namespace

PlayerMoveComponent::PlayerMoveComponent(GameObject& gameObject, RigidBodyComponent& rigidBody,
                                         int playerIndex)
    : IComponent(gameObject), m_playerIndex(playerIndex), m_cooldownTimer(m_dashCooldown),
      m_rigidBody(rigidBody)
{
}

void PlayerMoveComponent::update(float deltaTime)
{
    const InputManager& input = InputManager::getInstance();
    const auto isDown = [&](const char* action) { return input.isKeyDown(action, m_playerIndex); };

    // The dash rows need "space" held during a dash that started in an earlier frame: the row is chosen
    // before this frame's press is looked at.
    const bool dashHeld = m_isDashing && isDown("space");
    sf::Vector2f direction;
    int row = ROW_STANDING;
    if (isDown("right"))
    {
        direction.x = 1.0f;
        row = dashHeld ? ROW_DASHING : ROW_WALKING;
    }
    else if (isDown("left"))
    {
        direction.x = -1.0f;
        row = dashHeld ? ROW_DASHING_LEFT : ROW_WALKING;
    }
    // A vertical key decides the row whenever one is held.
    if (isDown("up"))
    {
        direction.y = -1.0f;
        row = dashHeld ? ROW_DASHING : ROW_WALKING;
    }
    else if (isDown("down"))
    {
        direction.y = 1.0f;
        row = dashHeld ? ROW_DASHING : ROW_WALKING;
    }

    // A press during a running dash restarts it.
    if (input.isKeyPressed("space", m_playerIndex) && !m_isOnCooldown)
    {
        m_isDashing = true;
        m_dashTimer = 0.0f;
    }

    float factor = WALK_FACTOR;
    if (m_isDashing)
    {
        const float dashTimeLeft = m_dashDuration - m_dashTimer;
        factor = DASH_FACTOR;
        m_dashTimer += deltaTime;
        if (m_dashTimer >= m_dashDuration)
        {
            m_isDashing = false;
            m_isOnCooldown = true;
            m_cooldownTimer = 0.0f;
            // The dash ends inside this frame: it moves at dashing speed for the rest of the dash and at
            // walking speed after it, so a dash covers the same distance at every frame rate.
            factor = WALK_FACTOR + (DASH_FACTOR - WALK_FACTOR) * dashShareOfFrame(dashTimeLeft, deltaTime);
        }
    }
    const sf::Vector2f velocity = direction * (factor * REFERENCE_FRAME_TIME);

    // Runs in the frame a dash ends too, so that frame already counts toward the cooldown.
    if (!m_isDashing && m_isOnCooldown)
    {
        m_cooldownTimer += deltaTime;
        if (m_cooldownTimer >= m_dashCooldown)
        {
            m_isOnCooldown = false;
        }
    }

    if (velocity.x == 0.0f && velocity.y == 0.0f)
    {
        row = ROW_STANDING;
    }
    if (auto animation = m_gameObject.getComponent<SpriteAnimationComponent>())
    {
        animation->setRow(row);
    }
    m_rigidBody.drive(velocity);
}

} // namespace fyr_gd
