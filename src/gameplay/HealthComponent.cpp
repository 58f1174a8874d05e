/*
 * Applies enemy contact damage to an object's HealthComponent and plays the hit sound through that
 * component's own sf::Music.
 */
#include "gameplay/HealthComponent.h"

#include "core/SoundMix.h"
#include "objects/GameObject.h"

namespace fyr_gd
{

HealthComponent::HealthComponent(GameObject& gameObject, int health)
    : IComponent(gameObject), m_health(health)
{
}

void HealthComponent::onContact(GameObject& self, const GameObject& other)
{
    // A substring match, so an id such as "BigEnemy2" also hurts.
    if (other.getId().find(ENEMY_ID_MARK) == std::string::npos)
    {
        return;
    }
    auto health = self.getComponent<HealthComponent>();
    if (!health)
    {
        return;
    }
    health->m_health -= ENEMY_DAMAGE;
    if (health->m_health <= 0)
    {
        self.setActive(false);
    }
    // The sound plays on the fatal hit too, after deactivation.
    if (health->m_sound.openFromFile(HIT_SOUND_FILE))
    {
        health->m_sound.setVolume(SoundMix::getInstance().getEffectsVolume());
        health->m_sound.play();
    }
}

} // namespace fyr_gd
