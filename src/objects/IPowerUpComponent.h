#pragma once

#include "objects/IComponent.h"

namespace fyr_gd
{

/// The effect a power-up object gives to the player who collects it.
class IPowerUpComponent : public IComponent
{
public:
    using IComponent::IComponent;

    /// Applies the effect to the collecting player's object.
    virtual void applyPowerUp(GameObject& player) = 0;
    /// Takes the effect back from the player; no power-up has a lasting effect yet, so nothing calls it.
    virtual void removePowerUp(GameObject& player) { (void)player; }
};

} // namespace fyr_gd
