// Any pad steers the player through SFML's joystick events: the stick and the d-pad walk as W A S D do, the
// buttons work the actions of their keys, and keys and pads work together.

#include "app/Game.h"
#include "gameplay/PlayerMoveComponent.h"
#include "input/Controls.h"
#include "input/IJoystickState.h"
#include "input/InputManager.h"
#include "physics/PhysicsManager.h"
#include "support/GameFrameAccess.h"
#include "support/PhysicsObjects.h"
#include "support/ScreenTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace fyr_gd;
using Axis = sf::Joystick::Axis;
using Key = sf::Keyboard::Key;

namespace
{

// 1/64 s is a power of two, so the step is exact in float and each frame advances the player and
// the world by the same amount.
constexpr float FRAME = 1.f / 64.f;

/// The pads as the test sets them, read by the InputManager through FakeJoystickState.
struct FakePads
{
    // Indexed by pad id and value-initialised, so every pad starts unplugged until a test sets it.
    std::array<bool, sf::Joystick::Count> connected{};
    // Keyed by pad id and axis; an absent entry reads as 0, a centred stick.
    std::map<std::pair<unsigned int, Axis>, float> axes;
    std::map<std::pair<unsigned int, unsigned int>, bool> buttons;
};

// Reads through a reference to a FakePads, so changes a test makes to the pads after installing
// the reader show on its next read.
class FakeJoystickState : public IJoystickState
{
public:
    explicit FakeJoystickState(const FakePads& pads) : m_pads(pads) {}
    bool isConnected(unsigned int id) const override
    {
        // Ids at or past sf::Joystick::Count read as unplugged instead of indexing past the array.
        return id < sf::Joystick::Count && m_pads.connected[id];
    }
    float axisPosition(unsigned int id, Axis axis) const override
    {
        const auto it = m_pads.axes.find({id, axis});
        return it == m_pads.axes.end() ? 0.f : it->second;
    }
    bool isButtonPressed(unsigned int id, unsigned int button) const override
    {
        const auto it = m_pads.buttons.find({id, button});
        return it != m_pads.buttons.end() && it->second;
    }

private:
    const FakePads& m_pads;
};

sf::Event padConnected(unsigned int id, bool connected = true)
{
    sf::Event event;
    event.type = connected ? sf::Event::JoystickConnected : sf::Event::JoystickDisconnected;
    event.joystickConnect.joystickId = id;
    return event;
}

sf::Event stickMoved(unsigned int id, Axis axis, float position)
{
    sf::Event event;
    event.type = sf::Event::JoystickMoved;
    // Brace order follows SFML's move event: pad id, then axis, then position.
    event.joystickMove = {id, axis, position};
    return event;
}

sf::Event button(unsigned int id, unsigned int number, bool pressed)
{
    sf::Event event;
    event.type = pressed ? sf::Event::JoystickButtonPressed : sf::Event::JoystickButtonReleased;
    event.joystickButton = {id, number};
    return event;
}

sf::Event key(Key code, bool pressed)
{
    sf::Event event;
    event.type = pressed ? sf::Event::KeyPressed : sf::Event::KeyReleased;
    // Clears the modifier fields before the code is set, so the event carries only the key.
    event.key = {};
    event.key.code = code;
    return event;
}

/// The game's controls on an InputManager that reads the test's pads, events fed as the main loop feeds
/// them: through the game's own event handling.
struct PadRig
{
    PadRig()
    {
        // InputManager is one instance for the whole process, so each new rig replaces the
        // joystick reader and rebinds the controls on the same object earlier rigs used.
        InputManager::getInstance().setJoystickState(std::make_unique<FakeJoystickState>(pads));
        GameFrameAccess::prepare(game, std::make_shared<quagmoor_test::RecordingState>());
        bindControls(InputManager::getInstance());
    }

    /// The events, then the input's next frame.
    void frame(const std::vector<sf::Event>& events = {})
    {
        for (const sf::Event& event : events)
            EXPECT_TRUE(GameFrameAccess::handleEvent(game, event));
        // The input frame comes after the events, so pressed and released describe what changed
        // through this frame's events.
        InputManager::getInstance().update();
    }

    bool down(const std::string& action) const { return InputManager::getInstance().isKeyDown(action); }
    bool pressed(const std::string& action) const { return InputManager::getInstance().isKeyPressed(action); }
    bool released(const std::string& action) const
    {
        return InputManager::getInstance().isKeyReleased(action);
    }

    FakePads pads;
    Game game{800, 600, "Quagmoor"};
};

/// The player alone in the world, walked by whatever the rig's input holds.
struct WalkedPlayer
{
    WalkedPlayer()
    {
        physics.init();
        quagmoor_test::BoxDef box;
        box.id = "Player0";
        box.x = 2000.f;
        box.y = 2000.f;
        box.type = b2_dynamicBody;
        player = quagmoor_test::makeBoxObject(box);
        player->addComponent<PlayerMoveComponent>(*player->getComponent<RigidBodyComponent>(), 0);
        player->init();
    }
    ~WalkedPlayer()
    {
        // Released before physics.shutdown(), which the destructor body would otherwise run while
        // the player and its rigid body still exist.
        player.reset();
        physics.shutdown();
    }

    /// frames whole frames: the events in the first, then the input, the player and the world.
    sf::Vector2f walk(PadRig& rig, const std::vector<sf::Event>& events, int frames)
    {
        for (int i = 0; i < frames; ++i)
        {
            // Events go in the first frame only; later frames send none, so whatever the first
            // frame pressed stays held.
            rig.frame(i == 0 ? events : std::vector<sf::Event>{});
            // Input, then the player, then the world: the player reads this frame's input before
            // the physics step advances the world.
            player->update(FRAME);
            physics.update(FRAME);
        }
        return player->getPosition();
    }

    PhysicsManager physics;
    std::shared_ptr<GameObject> player;
};

/// Where the player alone in the world ends after frames whole frames with the events in the first (pad 0
/// plugged in before them, when asked).
sf::Vector2f walkAlone(const std::vector<sf::Event>& events, int frames, bool withPad)
{
    PadRig rig;
    // Set before the connect event below, so the input finds the pad plugged in when it reads it.
    rig.pads.connected[0] = withPad;
    WalkedPlayer walked;
    // The connect event gets a frame of its own with no player or physics step, so runs with and
    // without a pad walk the same number of frames.
    if (withPad)
        rig.frame({padConnected(0)});
    return walked.walk(rig, events, frames);
}

float distance(sf::Vector2f a, sf::Vector2f b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

#ifdef _WIN32
constexpr float POV_UP = 100.f;
#else
// The PovY value this test feeds for the d-pad pushed up has opposite signs on Windows and
// elsewhere; the case below expects it to walk as W on both.
constexpr float POV_UP = -100.f;
#endif

} // namespace

TEST(Gamepad, StickAndDPadWalkThePlayerAsFarAsTheKeysInTheSameFrames)
{
    struct Case
    {
        std::string what;
        std::vector<sf::Event> keys;
        std::vector<sf::Event> pad;
    };
    // A half push down (50) is expected to walk as far as S held, and 70 on both stick axes as far
    // as W and D together.
    const std::vector<Case> cases = {
        {"D / stick right", {key(Key::D, true)}, {stickMoved(0, Axis::X, 100.f)}},
        {"A / d-pad left", {key(Key::A, true)}, {stickMoved(0, Axis::PovX, -100.f)}},
        {"W / d-pad up", {key(Key::W, true)}, {stickMoved(0, Axis::PovY, POV_UP)}},
        {"S / stick half down", {key(Key::S, true)}, {stickMoved(0, Axis::Y, 50.f)}},
        {"W+D / stick up-right",
         {key(Key::W, true), key(Key::D, true)},
         {stickMoved(0, Axis::X, 70.f), stickMoved(0, Axis::Y, -70.f)}},
    };
    // The end point with no input at all, so each case first shows the keys really move the player
    // over 100 units in 32 frames.
    const sf::Vector2f stood = walkAlone({}, 32, false);
    for (const Case& c : cases)
    {
        const sf::Vector2f byKeys = walkAlone(c.keys, 32, false);
        const sf::Vector2f byPad = walkAlone(c.pad, 32, true);
        EXPECT_GT(distance(stood, byKeys), 100.f) << c.what;
        EXPECT_LE(distance(byKeys, byPad), 0.01f) << c.what << ": keys to (" << byKeys.x << ", " << byKeys.y
                                                  << "), pad to (" << byPad.x << ", " << byPad.y << ")";
    }
}

TEST(Gamepad, AStickPushInsideTheDeadZoneMovesNothing)
{
    // Pushes of magnitude up to 25, both signs, on the stick and the d-pad are all expected to
    // leave the player where the idle run with a pad left it.
    const std::vector<std::pair<Axis, float>> pushes = {
        {Axis::X, 24.f}, {Axis::X, -25.f}, {Axis::Y, 10.f}, {Axis::PovX, 20.f}, {Axis::PovY, -24.9f}};
    const sf::Vector2f stood = walkAlone({}, 32, true);
    for (const auto& [axis, position] : pushes)
    {
        const sf::Vector2f end = walkAlone({stickMoved(0, axis, position)}, 32, true);
        EXPECT_LE(distance(stood, end), 0.01f) << "axis " << axis << " at " << position;
    }
}

TEST(Gamepad, ButtonsWorkTheActionsOfTheirKeys)
{
    struct Case
    {
        unsigned int button;
        std::vector<std::string> actions;
    };
    // Button 0 presses two actions at once; the rest each press one, with 1 and 6 both Exit and 2
    // and 3 both Replay.
    const std::vector<Case> cases = {
        {0, {"Select", "space"}}, {1, {"Exit"}},   {6, {"Exit"}},
        {7, {"Pause"}},           {2, {"Replay"}}, {3, {"Replay"}},
    };
    // Includes up and debugdraw, which no button presses, so each case also checks that no other
    // action fires.
    const std::vector<std::string> all = {"Select", "space", "Exit", "Pause", "Replay", "up", "debugdraw"};
    for (const Case& c : cases)
    {
        PadRig rig;
        rig.frame({padConnected(0)});
        rig.frame({button(0, c.button, true)});
        for (const std::string& action : all)
        {
            const bool expected = std::find(c.actions.begin(), c.actions.end(), action) != c.actions.end();
            EXPECT_EQ(rig.pressed(action), expected) << "button " << c.button << ", " << action;
        }
        rig.frame({button(0, c.button, false)});
        EXPECT_EQ(rig.released(c.actions.front()), true) << "button " << c.button;
    }
}

TEST(Gamepad, APadPluggedInMidRunIsReadAsItIsAndFollowsItsEvents)
{
    PadRig rig;
    WalkedPlayer walked;
    // Eight idle frames give the start point and show nothing is held before the pad arrives.
    const sf::Vector2f start = walked.walk(rig, {}, 8);
    EXPECT_FALSE(rig.down("right"));

    // The pad comes with its stick already pushed right and A held: no move or press event for those.
    rig.pads.connected[1] = true;
    rig.pads.axes[{1, Axis::X}] = 100.f;
    rig.pads.buttons[{1, 0}] = true;
    rig.frame({padConnected(1)});
    // No move or button event came, so down and pressed here show that the pad's current axes and
    // buttons are read when it connects.
    EXPECT_TRUE(rig.down("right"));
    EXPECT_TRUE(rig.pressed("space"));
    const sf::Vector2f walking = walked.walk(rig, {}, 8);
    EXPECT_GT(walking.x, start.x);

    rig.frame({stickMoved(1, Axis::X, 0.f), button(1, 0, false)});
    EXPECT_FALSE(rig.down("right"));
    EXPECT_TRUE(rig.released("space"));

    rig.frame({stickMoved(1, Axis::X, -100.f)});
    EXPECT_TRUE(rig.down("left"));
    // The pad reads as unplugged before its disconnect event is handled.
    rig.pads.connected[1] = false;
    rig.frame({padConnected(1, false)});
    EXPECT_FALSE(rig.down("left")) << "a pad pulled out lets go of what it held";
}

// No rig and no connect event: pad 3 is plugged in with its stick down before the input's first
// update, and that update alone is expected to find it.
TEST(Gamepad, PadsConnectedBeforeTheFirstFrameAreRead)
{
    FakePads pads;
    pads.connected[3] = true;
    pads.axes[{3, Axis::Y}] = 100.f;
    InputManager& input = InputManager::getInstance();
    bindControls(input);
    input.setJoystickState(std::make_unique<FakeJoystickState>(pads));
    input.update();
    EXPECT_TRUE(input.isKeyDown("down"));
}

TEST(Gamepad, TwoPadsBothSteerThePlayer)
{
    PadRig rig;
    // Sets pads 0 and 1 and value-initialises the rest of the array to unplugged.
    rig.pads.connected = {true, true};
    rig.frame({padConnected(0), padConnected(1)});
    rig.frame({stickMoved(0, Axis::X, 100.f), stickMoved(1, Axis::Y, -100.f)});
    EXPECT_TRUE(rig.down("right"));
    EXPECT_TRUE(rig.down("up"));

    // One pad holds A; the other's press of A is no new press, and its release no release.
    rig.frame({button(0, 0, true)});
    EXPECT_TRUE(rig.pressed("space"));
    rig.frame({button(1, 0, true)});
    // Pad 0 already holds space, so pad 1 pressing it makes no new press.
    EXPECT_FALSE(rig.pressed("space"));
    rig.frame({button(0, 0, false)});
    EXPECT_TRUE(rig.down("space"));
    // Pad 1 still holds it, so space stays down with no release until both pads have let go.
    EXPECT_FALSE(rig.released("space"));
    rig.frame({button(1, 0, false)});
    EXPECT_TRUE(rig.released("space"));
}

TEST(Gamepad, KeyboardAndPadWorkTogetherInTheSameFrame)
{
    // The key gives the right half and pad 0's stick the up half of one diagonal.
    const sf::Vector2f together = walkAlone({key(Key::D, true), stickMoved(0, Axis::Y, -100.f)}, 32, true);
    const sf::Vector2f diagonal = walkAlone({key(Key::D, true), key(Key::W, true)}, 32, false);
    EXPECT_LE(distance(together, diagonal), 0.01f) << "D and the stick up walk as W+D";

    // The key holds the dash action while the pad presses and lets go of it: one press, no release.
    PadRig rig;
    rig.pads.connected[0] = true;
    rig.frame({padConnected(0), key(Key::Space, true)});
    EXPECT_TRUE(rig.pressed("space"));
    rig.frame({button(0, 0, true)});
    rig.frame({button(0, 0, false)});
    EXPECT_TRUE(rig.down("space"));
    // The key still holds space, so the pad letting go does not release it.
    EXPECT_FALSE(rig.released("space"));
}
