#pragma once

#include "level/TiledMap.h"

#include <SFML/Audio/Music.hpp>
#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/System/Vector2.hpp>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace fyr_gd
{

class ColliderComponent;
class GameObject;

/// One "Powerup" object of the map: its name says the kind ("Health" or "Speed").
struct PowerUpTemplate
{
    std::string name;
    tson::Object object;
};

/// Builds the power-ups of a run from the map's templates, places them at random inside the spawn area and
/// applies them when the player touches them. A power-up never disappears: once picked up it jumps to a
/// new random place. One instance for the process; the id counter outlives runs, the templates last until
/// the next level is loaded.
class PowerUpManager
{
public:
    static constexpr const char* PICKUP_SOUND_FILE = "../assets/Musik/Pickup.ogg";
    /// Points given for picking up a "Speed" power-up.
    static constexpr int SPEED_POINTS = 10;
    /// The only object that can pick power-ups up.
    static constexpr const char* COLLECTOR_ID = "Player0";

    /// The one instance, created on first use.
    static PowerUpManager& getInstance();

    /// Keeps a copy of object as a template named after it. resourceFolder, window and layerName are those
    /// of every power-up built later; each call replaces them.
    void registerTemplate(const tson::Object& object, const std::string& layerName,
                          const std::filesystem::path& resourceFolder, sf::RenderWindow& window);

    /// Forgets every template, as a new level brings its own.
    void clearTemplates() { m_templates.clear(); }

    /// Builds one power-up from a template chosen at random, with the id <template name><counter>, at a
    /// random place in the spawn area, and announces it. Spawns nothing when there are no templates.
    void spawnPowerUp();

    /// The pick-up, registered on every power-up's collider: only for "Player0", applies the power-up
    /// (10 points and the pick-up sound for "Speed") and moves it to a new random place. The body follows
    /// through the physics queue, after the world step.
    void onPowerUpContact(ColliderComponent& self, ColliderComponent& other);

    /// Sets powerUp to a new random place in the spawn area and queues its body's move there.
    void relocate(GameObject& powerUp);

    /// A random top-left corner inside the spawn area, bounds included: y is drawn first, then x. An
    /// empty range on an axis (max below min) gives its min.
    sf::Vector2f drawPosition(std::mt19937& generator) const;

    /// From now on every draw continues one generator seeded with value, so the same calls give the same
    /// power-ups at the same places; without it each spawn and jump draws from a fresh random seed.
    void seed(std::uint32_t value);

    const std::vector<PowerUpTemplate>& getTemplates() const { return m_templates; }
    /// The number the next power-up's id ends in; it keeps growing over runs.
    int getSpawnCounter() const { return m_spawnCounter; }

    /// The spawn area in pixels, set by the gameplay state when a run starts.
    sf::Vector2i m_spawnMin;
    sf::Vector2i m_spawnMax;
    /// The power-ups of the current run, in spawn order; the gameplay state empties it when the run ends.
    std::vector<std::shared_ptr<GameObject>> m_powerUps;
    /// How many power-ups a run starts with.
    int m_powerUpCount = 15;

private:
    friend class ProcessStateTestAccess;

    PowerUpManager() = default;

    /// The generator of the next sequence of draws: the seeded one, or one freshly seeded at random.
    std::mt19937& nextGenerator();

    std::filesystem::path m_resourceFolder;
    sf::RenderWindow* m_renderWindow = nullptr;
    std::string m_layerName;
    int m_spawnCounter = 0;
    std::mt19937 m_generator;
    bool m_seeded = false;
    std::vector<PowerUpTemplate> m_templates;
    sf::Music m_pickupSound;
};

} // namespace fyr_gd
