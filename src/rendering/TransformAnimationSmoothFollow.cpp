/*
 * Moves an object each update toward a shared target by speed * deltaTime of the remaining gap,
 * and drops the target once it is marked for deletion.
 */
#include "rendering/TransformAnimationSmoothFollow.h"

#include "objects/GameObject.h"

namespace fyr
{

TransformAnimationSmoothFollow::TransformAnimationSmoothFollow(std::shared_ptr<fyr_gd::GameObject> target,
                                                               float speed)
    : m_target(std::move(target)), m_speed(speed)
{
}

void TransformAnimationSmoothFollow::update(float deltaTime, fyr_gd::GameObject& object)
{
    if (m_target && m_target->isMarkedForDelete())
        m_target.reset();
    if (!m_target)
        return;
    const sf::Vector2f target = m_target->getPosition();
    const sf::Vector2f position = object.getPosition();
    // With a gap of 100 on x, speed 5 and deltaTime 0.02, the object moves 10 on x this frame.
    object.move((target.x - position.x) * m_speed * deltaTime, (target.y - position.y) * m_speed * deltaTime);
}

} // namespace fyr
