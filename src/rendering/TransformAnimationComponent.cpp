/*
 * Hands each frame's time step and its game object to a shared transform animation, and refuses to
 * initialise without one.
 */
#include "rendering/TransformAnimationComponent.h"

#include <SFML/System/Err.hpp>

namespace fyr_gd
{

TransformAnimationComponent::TransformAnimationComponent(GameObject& gameObject,
                                                         std::shared_ptr<ITransformAnimation> animation)
    : IAnimationComponent(gameObject), m_animation(std::move(animation))
{
}

bool TransformAnimationComponent::init()
{
    if (m_animation)
        return true;
    sf::err() << "src/TransformAnimationComponent.cpp Line: 22 TransformAnimation must not be nullptr\n";
    return false;
}

void TransformAnimationComponent::update(float deltaTime)
{
    // The check also covers update being called after a failed init.
    if (m_animation)
        m_animation->update(deltaTime, m_gameObject);
}

} // namespace fyr_gd
