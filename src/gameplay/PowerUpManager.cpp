/*
 * Keeps the power-up kinds read from the map as templates and builds objects from them.
 * spawnPowerUp picks a template at random and adds a static body, an effect component chosen by
 * name, a sprite and a random spot. A contact with the collector applies the effect, adds points
 * for speed, and moves the power-up elsewhere. registerTemplate must run first, since it sets the
 * window, folder and layer.
 */
#include "gameplay/PowerUpManager.h"

#include "core/SoundMix.h"
#include "gameplay/HealthPowerUpComponent.h"
#include "gameplay/PointsComponent.h"
#include "gameplay/SpeedPowerUpComponent.h"
#include "level/ObjectFactory.h"
#include "level/ObjectProperties.h"
#include "objects/GameObject.h"
#include "physics/ColliderComponent.h"
#include "physics/PhysicsManager.h"
#include "physics/PhysicsUnits.h"
#include "physics/RigidBodyComponent.h"
#include "rendering/SpriteRenderComponent.h"

#include <iostream>

namespace fyr_gd
{

namespace
{

int drawCoordinate(std::mt19937& generator, int min, int max)
{
    // An empty range (max below min) places on min instead of giving uniform_int_distribution
    // bounds it must not get.
    if (max < min)
    {
        return min;
    }
    return std::uniform_int_distribution<int>(min, max)(generator);
}

} // namespace

PowerUpManager& PowerUpManager::getInstance()
{
    static PowerUpManager instance;
    return instance;
}

void PowerUpManager::registerTemplate(const tson::Object& object, const std::string& layerName,
                                      const std::filesystem::path& resourceFolder, sf::RenderWindow& window)
{
    // Each call overwrites the shared folder, window and layer, so the last template registered
    // decides them for every spawn.
    m_resourceFolder = resourceFolder;
    m_renderWindow = &window;
    m_layerName = layerName;
    m_templates.push_back({object.getName(), object});
}

sf::Vector2f PowerUpManager::drawPosition(std::mt19937& generator) const
{
    // y is drawn before x; this order fixes which position a given generator state yields.
    const int y = drawCoordinate(generator, m_spawnMin.y, m_spawnMax.y);
    const int x = drawCoordinate(generator, m_spawnMin.x, m_spawnMax.x);
    return {static_cast<float>(x), static_cast<float>(y)};
}

void PowerUpManager::spawnPowerUp()
{
    if (m_templates.empty())
    {
        return;
    }
    const int index =
        std::uniform_int_distribution<int>(0, static_cast<int>(m_templates.size()) - 1)(m_generator);
    const PowerUpTemplate chosen = m_templates[static_cast<std::size_t>(index)];

    // The counter runs across kinds, so ids come out as "Health0", "Speed1" and so on.
    auto powerUp = GameObject::create(chosen.name + std::to_string(m_spawnCounter));
    auto rigidBody = powerUp->addComponent<RigidBodyComponent>(b2_staticBody);
    // A name other than Health or Speed gives an object with no effect component, which touching
    // still relocates.
    if (chosen.name == "Health")
    {
        powerUp->addComponent<HealthPowerUpComponent>();
    }
    else if (chosen.name == "Speed")
    {
        powerUp->addComponent<SpeedPowerUpComponent>();
    }
    b2PolygonShape shape;
    b2FixtureDef fixtureDef = ColliderComponent::makeBoxFixtureDef(shape, chosen.object.getSize().x,
                                                                   chosen.object.getSize().y, 0.0f, true);
    auto collider = powerUp->addComponent<ColliderComponent>(*rigidBody, fixtureDef);
    // The collider hands its own object to the callback, so the callback holds no pointer to the power-up
    // and an object, its collider and the callback never keep each other alive.
    collider->registerOnCollisionFunction([](ColliderComponent& self, ColliderComponent& other)
                                          { PowerUpManager::getInstance().onPowerUpContact(self, other); });

    const ObjectProperties properties(chosen.object);
    auto sprite = powerUp->addComponent<SpriteRenderComponent>(
        *m_renderWindow, properties.getTextureFile(m_resourceFolder), m_layerName);
    sprite->getSprite().setTextureRect(properties.getTextureRect());

    const sf::Vector2f position = drawPosition(m_generator);
    powerUp->setPosition(position);
    // The world is not stepping while a run starts, so the body can be moved at once.
    if (b2Body* body = rigidBody->getB2Body())
    {
        body->SetTransform(toMeters(position), 0.0f);
    }

    initMapObject(*powerUp);
    m_powerUps.push_back(powerUp);
    announceGameObject(powerUp);
    ++m_spawnCounter;
}

void PowerUpManager::onPowerUpContact(ColliderComponent& self, ColliderComponent& other)
{
    GameObject& player = other.getGameObject();
    // Only the object whose id equals COLLECTOR_ID collects; any other contact is ignored.
    if (player.getId() != COLLECTOR_ID)
    {
        return;
    }
    GameObject& powerUp = self.getGameObject();
    if (auto effect = powerUp.getComponent<IPowerUpComponent>())
    {
        effect->applyPowerUp(player);
    }
    // Speed power-ups also add SPEED_POINTS and play the pick-up sound from the manager's own
    // player; the health power-up plays its sound in applyPowerUp.
    if (powerUp.getComponent<SpeedPowerUpComponent>())
    {
        if (auto points = player.getComponent<PointsComponent>())
        {
            points->m_points += SPEED_POINTS;
            if (m_pickupSound.openFromFile(PICKUP_SOUND_FILE))
            {
                m_pickupSound.setVolume(SoundMix::getInstance().getEffectsVolume());
                m_pickupSound.play();
            }
            else
            {
                std::cerr << "Failed to load music file" << std::endl;
            }
        }
    }
    // The power-up is reused rather than destroyed, so the number on the map stays the same.
    relocate(powerUp);
}

void PowerUpManager::relocate(GameObject& powerUp)
{
    const sf::Vector2f position = drawPosition(m_generator);
    powerUp.setPosition(position);
    if (auto rigidBody = powerUp.getComponent<RigidBodyComponent>())
    {
        if (b2Body* body = rigidBody->getB2Body())
        {
            // This runs inside the world step, where Box2D bodies cannot be moved, so the
            // transform is queued for PhysicsManager to apply later.
            PhysicsManager::queueSetTransform(body, position, 0.0f);
        }
    }
}

} // namespace fyr_gd
