#pragma once

#include "rendering/ITransformAnimation.h"

#include <memory>

namespace fyr
{

/// Each frame moves the object the fraction speed * deltaTime of its remaining distance to the target.
/// A target marked for deletion is let go, and the object then stays where it is for good.
class TransformAnimationSmoothFollow : public fyr_gd::ITransformAnimation
{
public:
    /// target may be empty: the object then never moves.
    TransformAnimationSmoothFollow(std::shared_ptr<fyr_gd::GameObject> target, float speed);

    void update(float deltaTime, fyr_gd::GameObject& object) override;

private:
    std::shared_ptr<fyr_gd::GameObject> m_target;
    float m_speed;
};

} // namespace fyr
