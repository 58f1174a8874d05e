#pragma once

#include "objects/IAnimationComponent.h"
#include "rendering/ITransformAnimation.h"

#include <memory>

namespace fyr_gd
{

/// Runs a transform animation on its object every frame.
class TransformAnimationComponent : public IAnimationComponent
{
public:
    TransformAnimationComponent(GameObject& gameObject, std::shared_ptr<ITransformAnimation> animation);

    /// False, with one line on sf::err(), when no animation is set.
    bool init() override;
    /// Does nothing without an animation.
    void update(float deltaTime) override;

private:
    std::shared_ptr<ITransformAnimation> m_animation;
};

} // namespace fyr_gd
