// A run recorded from the game loop's hooks replays without a window to exactly where it ended live.
#include "replay/RunRecorder.h"
#include "app/HeadlessRun.h"
#include "core/FileHash.h"
#include "gameplay/HealthComponent.h"
#include "gameplay/PointsComponent.h"
#include "input/Controls.h"
#include "input/InputManager.h"
#include "level/TileMapLoader.h"
#include "physics/PhysicsManager.h"
#include "physics/StillBodyGrid.h"
#include "replay/RecordingReader.h"
#include "screens/MainState.h"
#include "support/Recordings.h"
#include "support/ScreenTestSupport.h"
#include "support/StreamCapture.h"
#include "support/TestLevel.h"
#include "support/TextFile.h"

#include <SFML/System/Err.hpp>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <vector>

using namespace fyr_gd;
using namespace quagmoor_test;
using K = sf::Keyboard;
using E = sf::Event;

namespace
{

/// Pad 0 when plugged in, as the test sets it.
class TestPad : public IJoystickState
{
public:
    struct State
    {
        bool connected = false;
        float stickX = 0.f;
    };
    explicit TestPad(const State& state) : m_state(state) {}
    bool isConnected(unsigned int id) const override { return id == 0 && m_state.connected; }
    float axisPosition(unsigned int id, sf::Joystick::Axis axis) const override
    {
        return isConnected(id) && axis == sf::Joystick::X ? m_state.stickX : 0.f;
    }
    bool isButtonPressed(unsigned int, unsigned int) const override { return false; }

private:
    const State& m_state;
};

/// The game loop's frame around a RunRecorder: events to the input and the recorder, the update, the end.
struct RecordedLoop
{
    RecordedLoop() : main(std::make_shared<MainState>(&screen.manager, &screen.game)), recorder("run.rec")
    {
        screen.manager.addState("MainState", main);
        screen.manager.addState("EndState", std::make_shared<RecordingState>());
        InputManager& input = InputManager::getInstance();
        bindControls(input);
        input.setJoystickState(std::make_unique<TestPad>(pad));
    }

    /// releaseAll: the window is made anew after the events, as for full screen. A focusAwayEvent() stands
    /// for the game telling the state that the focus went to another window.
    void frame(float deltaTime, const std::vector<sf::Event>& events = {}, bool releaseAll = false)
    {
        recorder.beginFrame(screen.manager, *main);
        for (const sf::Event& event : events)
        {
            if (event.type == recording::FOCUS_AWAY_EVENT)
            {
                screen.manager.focusLost();
                recorder.addFocusAway();
                continue;
            }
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
        recorder.endFrame(deltaTime, screen.manager, *main);
    }

    /// How the run stands after frames frames, read from its player.
    RunOutcome outcome(std::uint64_t frames, const char* endReason) const
    {
        RunOutcome live;
        const std::shared_ptr<GameObject> player = main->getPlayer();
        EXPECT_TRUE(player);
        if (!player)
            return live;
        live.points = player->getComponent<PointsComponent>()->m_points;
        live.health = player->getComponent<HealthComponent>()->m_health;
        live.frames = frames;
        live.endReason = endReason;
        live.playerPosition = player->getPosition();
        return live;
    }

    StreamCapture quiet{sf::err()};
    /// The one pad the input reads when it is plugged in: its stick's x, nothing else pushed.
    TestPad::State pad;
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
    const RunOutcome live = loop.outcome(302, "escape");
    loop.frame(0.016f);

    HeadlessRun replay;
    ASSERT_TRUE(replay.play(std::filesystem::path("run.rec"))) << replay.getError();
    EXPECT_EQ(replay.getOutcome().toJson(), live.toJson());
    EXPECT_EQ(replay.getOutcome().playerPosition, live.playerPosition) << "to the last bit";
    EXPECT_EQ(replay.getMismatch(), "") << "the recording ends with the run's end";
}

TEST(RunRecorder, ARunAmongManyWallsReplaysToWhereItEnded)
{
    // A level of more walls than one keeps whole: most wait outside the physics world while the player is
    // far from them, and the wall across the player's way joins it only as the player comes near.
    InTestLevel level(0, -3000);
    nlohmann::json map = nlohmann::json::parse(levelMap(0, -3000));
    map["width"] = 300;
    map["height"] = 200;
    nlohmann::json walls = nlohmann::json::array();
    const auto wall = [&walls](int x, int y, int width, int height)
    {
        walls.push_back({{"id", walls.size() + 10},
                         {"name", "Wall"},
                         {"type", "Collider"},
                         {"x", x},
                         {"y", y},
                         {"width", width},
                         {"height", height}});
    };
    wall(2300, 0, 32, 6400);
    for (int i = 0; i < static_cast<int>(StillBodyGrid::WHOLE_LEVEL_BODIES) + 100; ++i)
        wall(i % 60 * 160, 1600 + i / 60 * 40, 16, 16);
    map["layers"].push_back({{"name", "Objects"}, {"type", "objectgroup"}, {"objects", walls}});
    writeText((std::filesystem::path("..") / "assets" / MAP_FILE_NAME).string(), map.dump());

    RecordedLoop loop;
    loop.screen.manager.setState("MainState");
    constexpr float FRAME = 1.0f / 60.0f;
    int fewestInWorld = PhysicsManager::getWorld()->GetBodyCount();
    std::uint64_t frames = 0;
    for (int i = 0; i < 600; ++i, ++frames)
    {
        std::vector<sf::Event> events;
        if (i == 0)
            events.push_back(keyEvent(E::KeyPressed, K::D));
        if (i % 120 == 30)
            events.push_back(keyEvent(E::KeyPressed, K::Space));
        if (i % 120 == 31)
            events.push_back(keyEvent(E::KeyReleased, K::Space));
        loop.frame(FRAME, events);
        fewestInWorld = std::min(fewestInWorld, PhysicsManager::getWorld()->GetBodyCount());
    }
    loop.frame(FRAME, {keyEvent(E::KeyPressed, K::Escape)});
    const RunOutcome live = loop.outcome(frames + 1, "escape");
    loop.frame(FRAME);
    EXPECT_LT(fewestInWorld, static_cast<int>(walls.size()) / 2) << "most walls waited outside the world";
    EXPECT_NEAR(live.playerPosition.x, 2300.0f - 32.0f, 2.0f) << "the wall across the way stopped the player";

    HeadlessRun replay;
    ASSERT_TRUE(replay.play(std::filesystem::path("run.rec"))) << replay.getError();
    EXPECT_EQ(replay.getOutcome().toJson(), live.toJson());
    EXPECT_EQ(replay.getOutcome().playerPosition, live.playerPosition) << "to the last bit";
}

TEST(RunRecorder, ARunPlayedWithOtherKeysReplaysWithThemWhateverKeysTheReplayingGameHas)
{
    RunOutcome live;
    {
        RecordedLoop loop;
        // Right on L, the dash on the left Shift.
        Bindings bindings;
        bindings.bindKey(Bindings::RIGHT, 0, K::L);
        bindings.bindKey(Bindings::DASH, 0, K::LShift);
        InputManager::getInstance().setBindings(bindings);
        loop.frame(0.02f);
        loop.screen.manager.setState("MainState");
        loop.frame(0.02f);
        ASSERT_TRUE(loop.recorder.isRecording());
        // Walking and dashing right into a knight, which hurts.
        for (int i = 0; i < 90; ++i)
        {
            std::vector<sf::Event> events;
            if (i == 0)
                events = {keyEvent(E::KeyPressed, K::L)};
            if (i == 30)
                events = {keyEvent(E::KeyPressed, K::LShift)};
            if (i == 32)
                events = {keyEvent(E::KeyReleased, K::LShift)};
            loop.frame(1.0f / 60.0f, events);
        }
        loop.frame(1.0f / 60.0f, {keyEvent(E::KeyPressed, K::Escape)});
        live = loop.outcome(92, "escape");
        EXPECT_GT(live.playerPosition.x, PLAYER_START.x + 1000.0f) << "L walked and Shift dashed right";
        // A heart on the way may make up for the hit, but never to the health the run began with.
        EXPECT_NE(live.health, 100) << "a knight was met";
        // The frame after the one that asked to leave ends the run: its power-ups and bodies go with it.
        loop.frame(1.0f / 60.0f);
    }
    // The live run's objects are gone, as they are from a replaying game, whose keys are the defaults, as a
    // player's game with other settings would have others.
    HeadlessRun replay;
    ASSERT_TRUE(replay.play(std::filesystem::path("run.rec"))) << replay.getError();
    EXPECT_EQ(replay.getOutcome().playerPosition, live.playerPosition) << "to the last bit";
    EXPECT_EQ(replay.getMismatch(), "");
}

TEST(RunRecorder, APadRunWithPausesReplaysToWhereItEnded)
{
    RecordedLoop loop;
    // The pad is plugged in before the run with the stick pushed a little, inside the dead zone.
    loop.pad = {true, 20.f};
    loop.frame(0.02f, {padEvent(E::JoystickConnected, 0)});
    loop.frame(0.02f, {joystickButtonEvent(E::JoystickButtonPressed, 0, 0)});
    loop.screen.manager.setState("MainState");
    loop.frame(0.02f, {joystickButtonEvent(E::JoystickButtonReleased, 0, 0)});
    ASSERT_TRUE(loop.recorder.isRecording());
    const std::vector<float> times = {0.016f, 0.017f, 0.0169f, 0.033f};
    std::uint64_t frames = 1;
    const auto play = [&](int count, std::vector<sf::Event> first = {})
    {
        for (int i = 0; i < count; ++i, ++frames)
            loop.frame(times[frames % times.size()], i == 0 ? first : std::vector<sf::Event>{});
    };
    play(40, {joystickMoveEvent(0, sf::Joystick::X, 90.f)});
    // A dash with A, then Start pauses and Start again resumes.
    play(2, {joystickButtonEvent(E::JoystickButtonPressed, 0, 0)});
    play(20, {joystickButtonEvent(E::JoystickButtonReleased, 0, 0)});
    play(1, {joystickButtonEvent(E::JoystickButtonPressed, 0, 7)});
    play(1, {joystickButtonEvent(E::JoystickButtonReleased, 0, 7)});
    EXPECT_TRUE(loop.main->isPaused());
    play(30, {joystickButtonEvent(E::JoystickButtonPressed, 0, 7)});
    play(30, {joystickButtonEvent(E::JoystickButtonReleased, 0, 7),
              joystickMoveEvent(0, sf::Joystick::Y, 100.f)});
    // The focus goes to another window; P brings the run back.
    play(25, {focusAwayEvent(), focusEvent(E::LostFocus)});
    EXPECT_TRUE(loop.main->isPaused());
    play(1, {focusEvent(E::GainedFocus), keyEvent(E::KeyPressed, K::P)});
    play(30, {keyEvent(E::KeyReleased, K::P)});
    // Pulled out and plugged in again with the stick pushed the other way, as the pad now reads.
    loop.pad.stickX = -100.f;
    const float xBeforeTurning = loop.main->getPlayer()->getPosition().x;
    play(1, {padEvent(E::JoystickDisconnected, 0)});
    play(40, {padEvent(E::JoystickConnected, 0)});
    play(1, {joystickButtonEvent(E::JoystickButtonPressed, 0, 1)});
    EXPECT_FALSE(loop.recorder.isRecording()) << "B asked to leave the run";
    const RunOutcome live = loop.outcome(frames, "escape");
    loop.frame(0.016f);
    EXPECT_LT(live.playerPosition.x, xBeforeTurning - 100.f) << "walked left at the end: " << live.toJson();

    RecordingReader reader;
    ASSERT_TRUE(reader.open(std::filesystem::path("run.rec"))) << reader.getError();
    EXPECT_EQ(describe({{0.f, reader.getHeader().pads}}),
              describe({{0.f,
                         {padEvent(E::JoystickConnected, 0), joystickMoveEvent(0, sf::Joystick::X, 20.f),
                          joystickButtonEvent(E::JoystickButtonPressed, 0, 0)}}}))
        << "the pad as the input had it when the run began";

    // A pad plugged in now is not played.
    loop.pad = {true, 100.f};
    HeadlessRun replay;
    ASSERT_TRUE(replay.play(std::filesystem::path("run.rec"))) << replay.getError();
    EXPECT_EQ(replay.getOutcome().toJson(), live.toJson());
    EXPECT_EQ(replay.getMismatch(), "");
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

TEST(RunRecorder, AReloadThatReadsStartsANewRecordingOfTheNewLevelWithTheSameSeed)
{
    InTestLevel level(0, -3000);
    const std::filesystem::path map = std::filesystem::path("..") / "assets" / MAP_FILE_NAME;
    RecordedLoop loop;
    loop.screen.manager.setState("MainState");
    constexpr float FRAME = 1.0f / 60.0f;
    loop.frame(FRAME, {keyEvent(E::KeyPressed, K::D)});
    for (int i = 0; i < 30; ++i)
        loop.frame(FRAME);
    const std::uint32_t seed = loop.main->getRunSeed();
    // The level edited while D is held: the knight stands elsewhere. F5 reads it.
    writeText(map.string(), levelMap(0, 1300));
    loop.frame(FRAME, {keyEvent(E::KeyPressed, K::F5)});
    ASSERT_TRUE(loop.recorder.isRecording());
    std::uint64_t frames = 0;
    for (int i = 0; i < 40; ++i, ++frames)
        loop.frame(FRAME, i == 0 ? std::vector<sf::Event>{keyEvent(E::KeyReleased, K::F5)}
                                 : std::vector<sf::Event>{});
    loop.frame(FRAME, {keyEvent(E::KeyPressed, K::Escape)});
    const RunOutcome live = loop.outcome(frames + 1, "escape");
    loop.frame(FRAME);

    RecordingReader reader;
    ASSERT_TRUE(reader.open(std::filesystem::path("run.rec"))) << reader.getError();
    ASSERT_FALSE(reader.getHeader().levelFiles.empty());
    EXPECT_EQ(reader.getHeader().levelFiles.front().hash, fnv1a64OfFile(map)) << "the new level's map";
    EXPECT_EQ(reader.getHeader().seed, seed) << "the reloaded run keeps its seed";
    EXPECT_EQ(reader.getHeader().heldKeys, (std::vector<K::Key>{K::D, K::F5}));
    HeadlessRun replay;
    ASSERT_TRUE(replay.play(std::filesystem::path("run.rec"))) << replay.getError();
    EXPECT_EQ(replay.getOutcome().toJson(), live.toJson());
    EXPECT_EQ(replay.getMismatch(), "");
}
