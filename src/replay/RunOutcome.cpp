/*
 * Measures a run into a RunOutcome, prints it as one JSON line and compares two outcomes field by
 * field.
 */
#include "replay/RunOutcome.h"

#include "gameplay/HealthComponent.h"
#include "gameplay/PointsComponent.h"
#include "objects/GameObject.h"
#include "screens/MainState.h"

#include <nlohmann/json.hpp>

namespace fyr_gd
{

RunOutcome RunOutcome::measure(const MainState& run, std::uint64_t frames, bool ended)
{
    RunOutcome outcome;
    outcome.frames = frames;
    // A run without a player or health component keeps healthUsedUp false, so if it asked to be
    // left it counts as ESCAPE.
    bool healthUsedUp = false;
    if (const std::shared_ptr<GameObject> player = run.getPlayer())
    {
        if (const auto points = player->getComponent<PointsComponent>())
            outcome.points = points->m_points;
        outcome.playerPosition = player->getPosition();
        if (const auto health = player->getComponent<HealthComponent>())
        {
            outcome.health = health->m_health;
            healthUsedUp = health->m_health <= 0;
        }
    }
    // For example, an ended run with health 0 gives HEALTH, one with health 3 gives ESCAPE, and a
    // run not ended gives RECORDING_ENDED whatever its health.
    outcome.endReason = !ended ? RECORDING_ENDED : healthUsedUp ? HEALTH : ESCAPE;
    return outcome;
}

std::string RunOutcome::toJson() const
{
    // ordered_json keeps the keys in the order they are set, which gives the layout the header
    // promises.
    nlohmann::ordered_json json;
    json["points"] = points;
    json["health"] = health;
    json["frames"] = frames;
    json["end"] = endReason;
    json["position"] = {{"x", playerPosition.x}, {"y", playerPosition.y}};
    return json.dump();
}

bool RunOutcome::operator==(const RunOutcome& other) const
{
    return points == other.points && health == other.health && frames == other.frames &&
           endReason == other.endReason && playerPosition == other.playerPosition;
}

} // namespace fyr_gd
