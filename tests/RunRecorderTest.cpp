// A run recorded from the game loop's hooks replays without a window to exactly where it ended live.
#include "core/RunRecorder.h"
#include "core/HeadlessRun.h"
#include "core/InputManager.h"
#include "core/RecordingReader.h"
#include "gameplay/HealthComponent.h"
#include "gameplay/PointsComponent.h"
#include "screens/MainState.h"
#include "support/Recordings.h"
#include "support/ScreenTestSupport.h"
#include "support/StreamCapture.h"

#include <SFML/System/Err.hpp>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace fyr_gd;
using namespace quagmoor_test;
using K = sf::Keyboard;
using E = sf::Event;

namespace
{

/// The game loop's frame around a RunRecorder: events to the input and the recorder, the update, the end.
struct RecordedLoop
{
    RecordedLoop() : main(std::make_shared<MainState>(&screen.manager, &screen.game)), recorder("run.rec")
    {
        screen.manager.addState("MainState", main);
        screen.manager.addState("EndState", std::make_shared<RecordingState>());
        InputManager& input = InputManager::getInstance();
        for (const auto& [action, key] : std::vector<std::pair<const char*, K::Key>>{{"Exit", K::Escape},
                                                                                     {"up", K::W},
                                                                                     {"left", K::A},
                                                                                     {"down", K::S},
                                                                                     {"right", K::D},
                                                                                     {"space", K::Space}})
            input.bind(action, key, 0);
    }

    /// releaseAll: the window is made anew after the events, as for full screen.
    void frame(float deltaTime, const std::vector<sf::Event>& events = {}, bool releaseAll = false)
    {
        recorder.beginFrame(screen.manager, *main);
        for (const sf::Event& event : events)
        {
            InputManager::getInstance().process(event);
            recorder.addEvent(event);
        }
        if (releaseAll)
        {
            InputManager::getInstance().releaseAll();
            recorder.addReleaseAll();
        }
        InputManager::getInstance().update();
        screen.manager.update(deltaTime);
        recorder.endFrame(deltaTime, screen.manager);
    }

    StreamCapture quiet{sf::err()};
    ScreenRig screen;
    std::shared_ptr<MainState> main;
    RunRecorder recorder;
};

} // namespace

TEST(RunRecorder, ALiveRunReplaysToWhereItEnded)
{
    RecordedLoop loop;
    // Space goes down on the title screen, which asks for the run; it is still held when the run starts.
    loop.frame(0.02f, {keyEvent(E::KeyPressed, K::Space)});
    loop.screen.manager.setState("MainState");
    EXPECT_FALSE(loop.recorder.isRecording());
    loop.frame(0.1f, {keyEvent(E::KeyPressed, K::D)});
    EXPECT_TRUE(loop.recorder.isRecording()) << "from the frame that enters the run";
    // Frames of uneven length, as a real loop has them, with the walk changing and a dash.
    const std::vector<float> times = {0.016f, 0.017f, 0.0169f, 0.033f, 0.0071f, 0.02f};
    for (int i = 0; i < 300; ++i)
    {
        std::vector<sf::Event> events;
        if (i == 5)
            events.push_back(keyEvent(E::KeyReleased, K::Space));
        if (i == 60)
            events = {keyEvent(E::KeyPressed, K::S), keyEvent(E::KeyPressed, K::Space)};
        if (i == 61)
            events = {keyEvent(E::KeyReleased, K::Space), keyEvent(E::KeyReleased, K::D)};
        if (i == 150)
            events = {keyEvent(E::KeyPressed, K::A), focusEvent(E::LostFocus), focusEvent(E::GainedFocus),
                      keyEvent(E::KeyPressed, K::W)};
        if (i == 210)
            events = {keyEvent(E::KeyPressed, K::D)};
        // Full screen and back while A and W are held: they are let go without releases.
        loop.frame(times[static_cast<std::size_t>(i) % times.size()], events, i == 200 || i == 230);
    }
    loop.frame(0.016f, {keyEvent(E::KeyPressed, K::Escape)});
    EXPECT_FALSE(loop.recorder.isRecording()) << "the run asked to be left";

    const std::shared_ptr<GameObject> player = loop.main->getPlayer();
    ASSERT_TRUE(player);
    RunOutcome live;
    live.points = player->getComponent<PointsComponent>()->m_points;
    live.health = player->getComponent<HealthComponent>()->m_health;
    live.frames = 302;
    live.endReason = "escape";
    live.playerPosition = player->getPosition();
    loop.frame(0.016f);

    HeadlessRun replay;
    ASSERT_TRUE(replay.play(std::filesystem::path("run.rec"))) << replay.getError();
    EXPECT_EQ(replay.getOutcome().toJson(), live.toJson());
    EXPECT_EQ(replay.getOutcome().playerPosition, live.playerPosition) << "to the last bit";
}

TEST(RunRecorder, TheRecordingNamesTheSeedTheRunPlayedWithAndTheKeysHeldAtItsStart)
{
    RecordedLoop loop;
    loop.frame(0.02f, {keyEvent(E::KeyPressed, K::Space), keyEvent(E::KeyPressed, K::W)});
    loop.screen.manager.setState("MainState");
    loop.frame(0.02f);
    loop.frame(0.02f, {keyEvent(E::KeyPressed, K::Escape)});
    loop.frame(0.02f);

    RecordingReader reader;
    ASSERT_TRUE(reader.open(std::filesystem::path("run.rec"))) << reader.getError();
    EXPECT_EQ(reader.getHeader().seed, loop.main->getRunSeed());
    EXPECT_EQ(reader.getHeader().heldKeys, (std::vector<K::Key>{K::W, K::Space}));
    RecordedFrame frame;
    int frames = 0;
    while (reader.next(frame) == RecordingReader::Next::Frame)
        ++frames;
    EXPECT_EQ(frames, 2) << "the frame that entered the run and the frame of Escape";
}
