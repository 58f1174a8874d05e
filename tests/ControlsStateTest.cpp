// The Controls screen through its frames, as keys and a pad drive it: the d-pad and A choose a cell, the
// next pad button or key is bound there, Escape cancels a wait without leaving, and leaving hands the
// bindings over once.

#include "screens/ControlsState.h"
#include "input/Controls.h"
#include "input/InputManager.h"
#include "input/NoJoystickState.h"
#include "screens/IOptions.h"
#include "support/ScreenTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using fyr_gd::Bindings;
using fyr_gd::ControlsState;
using fyr_gd::InputManager;
using quagmoor_test::ScreenRig;
using K = sf::Keyboard;

namespace
{
/// Options that keep what the screen hands over.
class KeptOptions : public fyr_gd::IOptions
{
public:
    int getVolume() const override { return 100; }
    void setVolume(int) override {}
    int getMusicVolume() const override { return 100; }
    void setMusicVolume(int) override {}
    int getEffectsVolume() const override { return 100; }
    void setEffectsVolume(int) override {}
    bool isMuted() const override { return false; }
    void setMuted(bool) override {}
    bool isFullScreen() const override { return false; }
    void setFullScreen(bool) override {}
    void resetToDefaults() override {}
    const Bindings& getBindings() const override { return m_bindings; }
    void setBindings(const Bindings& bindings) override
    {
        m_bindings = bindings;
        ++m_handedOver;
    }

    Bindings m_bindings;
    int m_handedOver = 0;
};

struct ControlsRig
{
    ControlsRig()
    {
        InputManager& input = InputManager::getInstance();
        input.setJoystickState(std::make_unique<fyr_gd::NoJoystickState>());
        fyr_gd::bindControls(input);
        controls = std::make_shared<ControlsState>(&rig.manager, &rig.game, options);
        menu = rig.enter("ControlsState", controls, "MenuState");
    }

    /// One frame with these events, then one without, so every press is new and let go.
    void frame(const std::vector<sf::Event>& events)
    {
        InputManager& input = InputManager::getInstance();
        for (const sf::Event& event : events)
            input.process(event);
        input.update();
        rig.manager.update(0.016f);
    }

    void key(K::Key code)
    {
        sf::Event event{};
        event.type = sf::Event::KeyPressed;
        event.key.code = code;
        frame({event});
        event.type = sf::Event::KeyReleased;
        frame({event});
    }

    void button(unsigned int number)
    {
        sf::Event event{};
        event.type = sf::Event::JoystickButtonPressed;
        event.joystickButton = {0, number};
        frame({event});
        event.type = sf::Event::JoystickButtonReleased;
        frame({event});
    }

    /// The d-pad pushed along axis to position and let go.
    void dPad(sf::Joystick::Axis axis, float position)
    {
        sf::Event event{};
        event.type = sf::Event::JoystickMoved;
        event.joystickMove = {0, axis, position};
        frame({event});
        event.joystickMove.position = 0.f;
        frame({event});
    }

    ScreenRig rig;
    KeptOptions options;
    std::shared_ptr<ControlsState> controls;
    std::shared_ptr<quagmoor_test::RecordingState> menu;
};
} // namespace

TEST(ControlsState, ThePadsDPadAndAChooseACellAndThePadButtonPressedNextIsBoundThere)
{
    ControlsRig rig;
    // Down to Dash (the fifth row), right to its pad cell, A to wait.
    for (int i = 0; i < 4; ++i)
        rig.dPad(sf::Joystick::PovY, -100.f * fyr_gd::SFML_POV_UP);
    for (int i = 0; i < 2; ++i)
        rig.dPad(sf::Joystick::PovX, 100.f);
    rig.button(fyr_gd::PAD_A);
    ASSERT_TRUE(rig.controls->isWaiting()) << rig.controls->getMessage();
    EXPECT_EQ(rig.controls->getMessage(), "Press a pad button for Dash (Escape cancels)");
    rig.button(fyr_gd::PAD_Y);
    EXPECT_FALSE(rig.controls->isWaiting());
    EXPECT_EQ(rig.controls->getBindings().get(Bindings::DASH).buttons,
              std::vector<unsigned int>{fyr_gd::PAD_Y});
    EXPECT_EQ(rig.controls->getBindings().get(Bindings::RESTART).buttons,
              std::vector<unsigned int>{fyr_gd::PAD_X})
        << "Restart keeps its other button";
    EXPECT_EQ(rig.options.m_handedOver, 0) << "nothing is applied while the screen shows";
}

TEST(ControlsState, EscapeCancelsAWaitWithoutLeavingAndLeavingHandsTheBindingsOverOnce)
{
    ControlsRig rig;
    rig.key(K::Enter);
    ASSERT_TRUE(rig.controls->isWaiting());
    rig.key(K::Escape);
    EXPECT_FALSE(rig.controls->isWaiting());
    EXPECT_EQ(rig.controls->getMessage(), "Up stays as it was");
    EXPECT_EQ(rig.menu->m_inits, 0) << "the screen is still there";

    rig.key(K::Enter);
    rig.key(K::I);
    EXPECT_EQ(rig.controls->getMessage(), "Up now has I");
    // Delete empties the second key.
    rig.key(K::Right);
    rig.key(K::Delete);
    EXPECT_FALSE(rig.controls->getBindings().get(Bindings::UP).keys[1]);
    rig.key(K::Escape);
    EXPECT_EQ(rig.menu->m_inits, 1);
    EXPECT_EQ(rig.options.m_handedOver, 1);
    EXPECT_EQ(rig.options.m_bindings.get(Bindings::UP).keys[0], K::I);
}
