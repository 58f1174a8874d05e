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
    // Walked by a velocity held through the frame's world steps, not by placing the body: Box2D pushes
    // overlapping bodies apart by a share of their overlap per step, so a placed knight pressed into the
    // player by a depth that depended on the step length and touched it anew far more often at some frame
    // rates than at others. The drive replaces what gravity and contacts gave the body, so they never add
    // to the walk.
    m_rigidBody.drive(direction * m_speed);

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
