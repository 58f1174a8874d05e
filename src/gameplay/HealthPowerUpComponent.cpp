#include "gameplay/HealthPowerUpComponent.h"

#include "core/SoundMix.h"
#include "gameplay/HealthComponent.h"
#include "gameplay/PowerUpManager.h"
#include "objects/GameObject.h"

#include <algorithm>
#include <iostream>

namespace fyr_gd
{

void HealthPowerUpComponent::applyPowerUp(GameObject& player)
{
    auto health = player.getComponent<HealthComponent>();
    if (!health)
    {
        std::cerr << "HealthComponent not found for player" << std::endl;
        return;
    }
    health->m_health = std::min(health->m_health + m_healAmount, HealthComponent::MAX_HEALTH);
    // Shares the hit sound's player, so a hit cuts the pick-up sound short; a missing file stays silent.
    if (health->m_sound.openFromFile(PowerUpManager::PICKUP_SOUND_FILE))
    {
        health->m_sound.setVolume(SoundMix::getInstance().getEffectsVolume());
        health->m_sound.play();
    }
}

} // namespace fyr_gd
