#pragma once

#include "objects/IComponent.h"

#include <SFML/Audio/Music.hpp>

#include <string>

namespace fyr_gd
{

/// The player's health. Only objects that carry one can be hurt; the health power-up raises it.
class HealthComponent : public IComponent
{
public:
    /// Health taken by each contact that begins with an enemy.
    static constexpr int ENEMY_DAMAGE = 25;
    /// Health that the health power-up never goes beyond; also a full health bar.
    static constexpr int MAX_HEALTH = 200;
    /// An object whose id contains this text hurts on contact.
    static constexpr const char* ENEMY_ID_MARK = "Enemy";
    static constexpr const char* HIT_SOUND_FILE = "../assets/Musik/Hit.wav";

    HealthComponent(GameObject& gameObject, int health);

    /// The contact reaction of self's collider with other's: if other's id contains "Enemy" and self carries
    /// health, it loses ENEMY_DAMAGE, self is deactivated at 0 or less, and the hit sound restarts.
    /// Runs inside the world step; it only changes numbers and flags.
    static void onContact(GameObject& self, const GameObject& other);

    /// Health points; not limited from below, so a hit at 10 leaves -15.
    int m_health;
    /// Plays the hit sound and the health pick-up sound; opening a file stops what was playing.
    sf::Music m_sound;
};

} // namespace fyr_gd
