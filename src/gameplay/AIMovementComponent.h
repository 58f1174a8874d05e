#pragma once

#include "objects/IComponent.h"

#include <SFML/System/Vector2.hpp>

namespace fyr_gd
{

class RigidBodyComponent;

/// Walks an enemy straight at m_target by driving its body at the walking speed, and faces its sprite sheet
/// left (row 0) or right (row 1). The speed starts at 100 px/s and grows by 15 px/s every 5 s of update time.
class AIMovementComponent : public IComponent
{
public:
    static constexpr float START_SPEED = 100.0f;
    static constexpr float SPEED_UP_PERIOD = 5.0f;
    static constexpr float SPEED_UP_STEP = 15.0f;
    static constexpr int ROW_FACING_LEFT = 0;
    static constexpr int ROW_FACING_RIGHT = 1;

    /// enemyIndex is the map's "InputEnemyIdx"; the movement keeps it but does not use it.
    AIMovementComponent(GameObject& gameObject, RigidBodyComponent& rigidBody, int enemyIndex);

    /// One frame: the speed-up, then a drive at the speed along the line to the target, which the next
    /// physics update holds through its steps: exactly speed x deltaTime pixels unless something is in the
    /// way (there is no stopping distance, so an enemy near its target passes it and turns), then the
    /// facing row. Without a body only the speed-up runs.
    void update(float deltaTime) override;

    float getSpeed() const { return m_speed; }
    int getEnemyIndex() const { return m_enemyIndex; }

private:
    int m_enemyIndex;
    RigidBodyComponent& m_rigidBody;

public:
    /// The point walked to, in pixels; the gameplay state sets it to the player's position every frame.
    sf::Vector2f m_target{1000.0f, 1000.0f};

private:
    float m_speed = START_SPEED;
    float m_speedUpTimer = 0.0f;
};

} // namespace fyr_gd
