#pragma once

#include "objects/IPowerUpComponent.h"

namespace fyr_gd
{

/// Marks a "Speed" power-up. Despite the name it does not touch the player's speed: the PowerUpManager
/// gives 10 points for it when it is picked up.
class SpeedPowerUpComponent : public IPowerUpComponent
{
public:
    using IPowerUpComponent::IPowerUpComponent;

    /// Does nothing; the points are given by the pick-up itself.
    void applyPowerUp(GameObject& player) override { (void)player; }
};

} // namespace fyr_gd
