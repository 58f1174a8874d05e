#pragma once

namespace fyr_gd
{

class GameObject;

/// A rule that moves an object a little every frame.
class ITransformAnimation
{
public:
    virtual ~ITransformAnimation() = default;
    /// Moves object by one frame of deltaTime seconds.
    virtual void update(float deltaTime, GameObject& object) = 0;
};

} // namespace fyr_gd
