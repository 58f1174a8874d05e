// A stalled frame advances the run by the longest simulated frame only.

#include "app/Game.h"
#include "core/FrameTime.h"
#include "gameplay/AIMovementComponent.h"
#include "gameplay/PlayerMoveComponent.h"
#include "input/InputManager.h"
#include "objects/GameObject.h"
#include "physics/DebugDraw.h"
#include "physics/PhysicsManager.h"
#include "physics/RigidBodyComponent.h"
#include "rendering/TransformAnimationComponent.h"
#include "rendering/TransformAnimationSmoothFollow.h"
#include "screens/GameState.h"
#include "support/GameFrameAccess.h"
#include "support/PhysicsObjects.h"

#include <SFML/System/Sleep.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace fyr_gd;
using Key = sf::Keyboard::Key;

namespace
{

/// A state that keeps the deltaTime of each of its updates.
class DeltaRecorder : public GameState
{
public:
    DeltaRecorder() : GameState(nullptr, nullptr) {}
    void init() override {}
    void exit() override {}
    void update(float deltaTime) override { deltaTimes.push_back(deltaTime); }
    void draw() override {}

    std::vector<float> deltaTimes;
};

float distance(sf::Vector2f a, sf::Vector2f b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

} // namespace

TEST(Stall, LongestSimulatedFrameIsATenthOfASecond)
{
    struct Case
    {
        float real;
        float simulated;
    };
    const std::vector<Case> cases = {
        {0.0f, 0.0f},    {1.0f / 60.0f, 1.0f / 60.0f}, {0.1f, 0.1f}, {0.25f, 0.1f}, {2.0f, 0.1f},
        {3600.0f, 0.1f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(simulatedFrameTime(c.real), c.simulated) << "a frame of " << c.real << " s";
}

TEST(Stall, GameHandsTheStateTheCappedTimeAndCountsFramesPerSecondInRealTime)
{
    Game game(800, 600, "Quagmoor");
    auto recorder = std::make_shared<DeltaRecorder>();
    GameFrameAccess::prepare(game, recorder);
    GameFrameAccess::update(game);
    ASSERT_EQ(GameFrameAccess::fps(game), 0u);

    sf::sleep(sf::seconds(2.0f)); // the loop stalls: the next frame really takes 2 s or more
    GameFrameAccess::update(game);

    ASSERT_EQ(recorder->deltaTimes.size(), 2u);
    EXPECT_EQ(recorder->deltaTimes[1], MAX_SIMULATED_FRAME_TIME);
    // More than a second of real time has passed, so the FPS period closed with the one frame before the
    // stall; counted in simulated time (0.1 s) it would still be open and show 0.
    EXPECT_EQ(GameFrameAccess::fps(game), 1u);
}

TEST(Stall, StalledFrameMovesKnightsCameraAndTimersByTheLongestSimulatedFrameOnly)
{
    InputManager& input = InputManager::getInstance();
    input.bind("right", Key::D);
    input.bind("space", Key::Space);
    PhysicsManager physics;
    physics.init();

    auto player = quagmoor_test::makeBoxObject({"Player0", 400.0f, 400.0f, 32, 32, b2_dynamicBody});
    auto move = player->addComponent<PlayerMoveComponent>(*player->getComponent<RigidBodyComponent>(), 0);
    auto knight = quagmoor_test::makeBoxObject({"Enemy1", 2400.0f, 1400.0f, 32, 32, b2_dynamicBody});
    auto walk = knight->addComponent<AIMovementComponent>(*knight->getComponent<RigidBodyComponent>(), 1);
    auto camera = GameObject::create("Camera");
    camera->addComponent<TransformAnimationComponent>(
        std::make_shared<fyr::TransformAnimationSmoothFollow>(player, 10.0f));
    ASSERT_TRUE(player->init() && knight->init() && camera->init());

    // Frames of play in the order of a run: objects (player, knight, camera), the world, the knights' target.
    const auto frame = [&](bool dash, float deltaTime)
    {
        sf::Event event;
        event.type = sf::Event::KeyPressed;
        event.key.code = Key::D;
        input.process(event);
        event.type = dash ? sf::Event::KeyPressed : sf::Event::KeyReleased;
        event.key.code = Key::Space;
        input.process(event);
        input.update();
        player->update(deltaTime);
        knight->update(deltaTime);
        camera->update(deltaTime);
        physics.update(deltaTime);
        walk->m_target = player->getPosition();
    };
    // 4.85 s of walking right with a dash at 3 s, so the cooldown runs (1.65 s of 2 s gone) and the knight
    // is 0.15 s short of its first speed-up.
    for (int i = 0; i < 291; ++i)
        frame(i == 180, 1.0f / 60.0f);
    ASSERT_TRUE(move->isOnCooldown());
    const float cooldownBefore = move->getCooldownTimer();
    const sf::Vector2f knightBefore = knight->getPosition();
    const sf::Vector2f cameraBefore = camera->getPosition();
    const sf::Vector2f playerBefore = player->getPosition();
    ASSERT_GT(distance(cameraBefore, playerBefore), 10.0f); // the camera lags behind the walking player

    frame(false, simulatedFrameTime(2.0f));

    const sf::Vector2f playerAfter = player->getPosition();
    EXPECT_NEAR(playerAfter.x - playerBefore.x, 25000.0f / 60.0f * 0.1f, 0.05f);
    EXPECT_NEAR(distance(knightBefore, knight->getPosition()), 100.0f * 0.1f, 0.01f);
    EXPECT_FLOAT_EQ(walk->getSpeed(), 100.0f); // 4.95 s of walking: no speed-up yet
    EXPECT_NEAR(move->getCooldownTimer() - cooldownBefore, 0.1f, 1e-5f);
    // The camera's follow step lands on the player as it was before this frame's world step, and never
    // beyond: it stays between where it was and that point.
    const sf::Vector2f cameraAfter = camera->getPosition();
    EXPECT_NEAR(distance(cameraBefore, cameraAfter) + distance(cameraAfter, playerBefore),
                distance(cameraBefore, playerBefore), 0.01f);
    EXPECT_LE(distance(cameraAfter, playerBefore), 0.01f);

    player.reset();
    knight.reset();
    physics.shutdown();
}
