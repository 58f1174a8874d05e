// The runs recorded through the real game under tests/replays (tools/record_replays.py) replay without a
// window to exactly the outcome each recorded run ended with: a change of the gameplay that alters any of
// them fails here. The README says how to record them anew when such a change is meant.
#include "app/HeadlessRun.h"
#include "gameplay/PowerUpManager.h"
#include "objects/GameObject.h"
#include "physics/PhysicsManager.h"
#include "support/StreamCapture.h"
#include "support/TestWorkspace.h"

#include <SFML/System/Err.hpp>
#include <box2d/box2d.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

using fyr_gd::HeadlessRun;
using fyr_gd::PowerUpManager;

namespace
{

/// Counts the power-ups picked up, by kind ("Health", "Speed"), from where they stand after each frame: a
/// picked-up one jumps to a new place on its own, while the run moves them all at once every 15 s.
class PickUpCounter
{
public:
    void afterFrame()
    {
        std::map<std::string, sf::Vector2f> places;
        for (const auto& powerUp : PowerUpManager::getInstance().m_powerUps)
            places[powerUp->getId()] = powerUp->getPosition();
        std::set<std::string> moved;
        for (const auto& [id, place] : places)
            if (m_places.count(id) > 0 && m_places[id] != place)
                moved.insert(id);
        if (moved.size() < places.size())
            for (const std::string& id : moved)
                ++m_pickUps[id.substr(0, id.find_first_of("0123456789"))];
        m_places = places;
    }
    int pickUps(const std::string& kind) const { return m_pickUps.count(kind) > 0 ? m_pickUps.at(kind) : 0; }

private:
    std::map<std::string, sf::Vector2f> m_places;
    std::map<std::string, int> m_pickUps;
};

nlohmann::json readJson(const std::filesystem::path& file)
{
    std::ifstream in(file);
    return nlohmann::json::parse(in, nullptr, false);
}

std::filesystem::path replaysFolder()
{
    return quagmoor_test::sourceDir() / "tests" / "replays";
}

/// The names of the recorded runs: each NAME.rec beside its NAME.json.
std::vector<std::string> recordedRuns()
{
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(replaysFolder(), error))
        if (entry.path().extension() == ".json")
            names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

class RecordedRun : public testing::TestWithParam<std::string>
{
};

} // namespace

TEST_P(RecordedRun, ReplaysToTheOutcomeItsRecordedRunEndedWith)
{
    const std::string name = GetParam();
    const nlohmann::json expected = readJson(replaysFolder() / (name + ".json"));
    ASSERT_TRUE(expected.is_object()) << name << ".json does not read";
    const nlohmann::json& outcome = expected.at("outcome");

    const std::string map = expected.value("map", std::string());
    // Every body keeps the angle 0, so Box2D's sinf and cosf see only 0, where every libm agrees exactly.
    int turnedBodies = 0;
    HeadlessRun replay(map.empty() ? std::filesystem::path()
                                   : replaysFolder() / std::filesystem::u8path(map));
    PickUpCounter counter;
    replay.setFrameObserver(
        [&](const fyr_gd::MainState&)
        {
            counter.afterFrame();
            for (const b2Body* body = fyr_gd::PhysicsManager::getWorld()->GetBodyList(); body != nullptr;
                 body = body->GetNext())
                turnedBodies += body->GetAngle() != 0.f || body->GetAngularVelocity() != 0.f;
        });
    quagmoor_test::StreamCapture quiet(sf::err());
    ASSERT_TRUE(replay.play(replaysFolder() / (name + ".rec"))) << replay.getError();
    const fyr_gd::RunOutcome& replayed = replay.getOutcome();
    EXPECT_EQ(replayed.points, outcome.at("points").get<int>());
    EXPECT_EQ(replayed.points, expected.at("score").get<int>()) << "the points the recorded run saved";
    EXPECT_EQ(replayed.health, outcome.at("health").get<int>());
    EXPECT_EQ(replayed.frames, outcome.at("frames").get<std::uint64_t>());
    EXPECT_EQ(replayed.endReason, outcome.at("end").get<std::string>());
    // The JSON holds the float's exact value as a double.
    EXPECT_EQ(replayed.playerPosition.x, outcome.at("position").at("x").get<float>());
    EXPECT_EQ(replayed.playerPosition.y, outcome.at("position").at("y").get<float>());
    EXPECT_EQ(replay.getMismatch(), "");
    EXPECT_EQ(replay.getNote(), "");
    EXPECT_EQ(turnedBodies, 0) << "frames times bodies that turned";
    for (const std::string& kind : expected.value("picks up", std::vector<std::string>{}))
        EXPECT_GT(counter.pickUps(kind), 0) << "no " << kind << " power-up picked up";
}

INSTANTIATE_TEST_SUITE_P(TestsReplays, RecordedRun, testing::ValuesIn(recordedRuns()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });
