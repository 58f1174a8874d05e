#pragma once

#include "objects/IPowerUpComponent.h"

namespace fyr_gd
{

/// Marks a "Health" power-up: picking it up heals the player by 10, never beyond 200.
class HealthPowerUpComponent : public IPowerUpComponent
{
public:
    using IPowerUpComponent::IPowerUpComponent;

    /// Raises the player's health to min(health + m_healAmount, HealthComponent::MAX_HEALTH) and plays the
    /// pick-up sound in the health's sound player. Without a HealthComponent it writes
    /// "HealthComponent not found for player" to std::cerr and changes nothing.
    void applyPowerUp(GameObject& player) override;

private:
    int m_healAmount = 10;
};

} // namespace fyr_gd
