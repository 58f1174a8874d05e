#include "support/ProcessStateTestAccess.h"

#include "core/SoundMix.h"
#include "core/TraceProfiler.h"
#include "gameplay/PowerUpManager.h"
#include "input/InputManager.h"
#include "input/Pointer.h"
#include "objects/EventBus.h"
#include "physics/DebugDraw.h"
#include "physics/PhysicsManager.h"
#include "screens/ScoreFile.h"

#include <SFML/Audio/Listener.hpp>

namespace fyr_gd
{

void ProcessStateTestAccess::reset()
{
    // The power-ups go first: their components still tell the bus and the physics queue that they die.
    renew(PowerUpManager::getInstance());
    PowerUpManager::getInstance().seed(POWER_UP_SEED);
    remakeDebugDraw();
    // Bodies of earlier tests die with their world; queued actions may name them, so they go too.
    PhysicsManager::s_queuedActions.clear();
    PhysicsManager::s_world = std::make_shared<b2World>(b2Vec2(0.0f, PhysicsManager::GRAVITY_Y));
    renew(InputManager::getInstance());
    renew(Pointer::getInstance());
    renew(SoundMix::getInstance());
    renew(EventBus::getInstance());
    EventBus::s_nextListenerId = 0;
    // Ends a session left open, with its footer, before the test's folder goes away.
    renew(TraceProfiler::getInstance());
    sf::Listener::setGlobalVolume(100.f);
    forgetUnsavedScore();
}

DebugDraw& ProcessStateTestAccess::remakeDebugDraw()
{
    renew(DebugDraw::getInstance());
    return DebugDraw::getInstance();
}

} // namespace fyr_gd
