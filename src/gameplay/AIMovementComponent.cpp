#include "gameplay/AIMovementComponent.h"

#include "objects/GameObject.h"
#include "physics/PhysicsUnits.h"
#include "physics/RigidBodyComponent.h"
#include "rendering/SpriteAnimationComponent.h"

#include <cmath>

namespace fyr_gd
{

AIMovementComponent::AIMovementComponent(GameObject& gameObject, RigidBodyComponent& rigidBody,
                                         int enemyIndex)
    : IComponent(gameObject), m_enemyIndex(enemyIndex), m_rigidBody(rigidBody)
{
}

void AIMovementComponent::update(float deltaTime)
{
    m_speedUpTimer += deltaTime;
    if (m_speedUpTimer >= SPEED_UP_PERIOD)
    {
        // The time beyond the period is dropped on purpose.
        m_speed += SPEED_UP_STEP;
        m_speedUpTimer = 0.0f;
    }

    b2Body* body = m_rigidBody.getB2Body();
    if (body == nullptr)
    {
        return;
    }
    const sf::Vector2f position = toPixels(body->GetPosition());
    sf::Vector2f direction = m_target - position;
    const float length = static_cast<float>(
        std::sqrt(static_cast<double>(direction.x * direction.x + direction.y * direction.y)));
    if (length != 0.0f)
    {
        direction /= length;
    }
    // Moved by placing the body, not by its velocity; the world step still resolves collisions. The
    // velocity that gravity and the contacts of earlier steps gave the body is dropped, so it never adds
    // to the walk.
    body->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
    body->SetTransform(toMeters(position + direction * m_speed * deltaTime), body->GetAngle());
    // A body without velocity falls asleep after half a second, and placing it does not wake it: a sleeping
    // knight reaching a player who stands still (asleep too) would begin no contact and never hurt.
    body->SetAwake(true);

    if (direction.x == 0.0f)
    {
        return;
    }
    if (auto animation = m_gameObject.getComponent<SpriteAnimationComponent>())
    {
        animation->setRow(direction.x < 0.0f ? ROW_FACING_LEFT : ROW_FACING_RIGHT);
    }
}

} // namespace fyr_gd
