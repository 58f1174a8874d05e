#pragma once

#include "objects/IComponent.h"

namespace fyr_gd
{

/// Marks components that animate their object (its transform) in update(); adds no operations.
class IAnimationComponent : public IComponent
{
public:
    using IComponent::IComponent;
};

} // namespace fyr_gd
