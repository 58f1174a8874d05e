// The keys and pad buttons a player binds to the game's actions: a key works one action only, so binding it
// elsewhere swaps, and no action is ever left without a key; the settings file keeps them by name.

#include "input/Bindings.h"
#include "app/Settings.h"
#include "core/PathText.h"
#include "input/InputManager.h"
#include "input/KeyNames.h"
#include "support/StreamCapture.h"
#include "support/TestWorkspace.h"
#include "support/TextFile.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <iostream>
#include <string>
#include <vector>

using fyr_gd::Bindings;
using K = sf::Keyboard;
namespace fs = std::filesystem;

namespace
{
using Action = Bindings::Index;

/// The keys of every action, "W Up | S Down | ...", and the buttons after a slash: "Space / A".
std::string describe(const Bindings& bindings)
{
    // Actions are joined by " | ". Each action's set key slots come first, separated by spaces,
    // with empty slots skipped. If the action has pad buttons, " /" and their names follow.
    std::string text;
    for (std::size_t i = 0; i < Bindings::actions().size(); ++i)
    {
        text += i == 0 ? "" : " | ";
        const Bindings::Binding& binding = bindings.get(i);
        for (const auto& key : binding.keys)
            if (key)
                text += (text.empty() || text.back() == ' ' ? "" : " ") + fyr_gd::keyName(*key);
        if (!binding.buttons.empty())
            text += " /";
        for (const unsigned int button : binding.buttons)
            text += " " + fyr_gd::buttonName(button);
    }
    return text;
}

// The default bindings: Space is Dash's only key with its second slot empty, and F1 has no pad
// button.
const std::string DEFAULTS = "W Up | S Down | A Left | D Right | Space / A | P / Start | R / X Y | F1";

fs::path settingsFile()
{
    return quagmoor_test::workDir() / "settings.json";
}
} // namespace

TEST(Bindings, TheDefaultsBindWasdAndTheArrowsAndThePadsFaceButtons)
{
    EXPECT_EQ(describe(Bindings()), DEFAULTS);
}

TEST(Bindings, AKeyBoundElsewhereIsSwappedAndNoActionIsLeftWithoutAKey)
{
    struct Case
    {
        const char* what;
        Action action;
        std::size_t slot;
        sf::Keyboard::Key key;
        std::string bindings;
        std::string said;
    };
    // Each case starts from the defaults. For example, binding W to Right's slot 0 moves Right's
    // displaced D into the slot W held for Up. Binding Up into Dash's empty slot takes it from Up,
    // which keeps W. P is refused, because Pause would have nothing left.
    const std::vector<Case> cases = {
        {"a free key replaces the first", Bindings::RIGHT, 0, K::L,
         "W Up | S Down | A Left | L Right | Space / A | P / Start | R / X Y | F1", ""},
        {"a free key into an empty slot", Bindings::DASH, 1, K::LShift,
         "W Up | S Down | A Left | D Right | Space LShift / A | P / Start | R / X Y | F1", ""},
        {"another action's key swaps", Bindings::RIGHT, 0, K::W,
         "D Up | S Down | A Left | W Right | Space / A | P / Start | R / X Y | F1",
         "W was Up's: Up now has D"},
        {"the action's own other key swaps its slots", Bindings::RIGHT, 0, K::Right,
         "W Up | S Down | A Left | Right D | Space / A | P / Start | R / X Y | F1", ""},
        {"a second key taken from an action with two", Bindings::DASH, 1, K::Up,
         "W | S Down | A Left | D Right | Space Up / A | P / Start | R / X Y | F1",
         "Up was Up's: Up keeps its other key"},
        {"an action's only key cannot be taken into an empty slot", Bindings::DASH, 1, K::P, DEFAULTS,
         "P is Pause's only key: give Pause another first"},
        {"a key the game keeps for itself", Bindings::DASH, 0, K::M, DEFAULTS,
         "M mutes the sound: choose another key"},
        {"Escape", Bindings::UP, 0, K::Escape, DEFAULTS, "Escape goes back: choose another key"},
        {"the same key again", Bindings::UP, 0, K::W, DEFAULTS, ""},
    };
    for (const Case& c : cases)
    {
        Bindings bindings;
        // bindKey returns the message for the player, or an empty string when there is nothing to
        // say.
        EXPECT_EQ(bindings.bindKey(c.action, c.slot, c.key), c.said) << c.what;
        EXPECT_EQ(describe(bindings), c.bindings) << c.what;
    }
}

TEST(Bindings, APadButtonBoundElsewhereIsSwappedAndTheBackButtonsStay)
{
    struct Case
    {
        const char* what;
        Action action;
        unsigned int button;
        std::string bindings;
        std::string said;
    };
    // In these cases the pad button numbers show as 0 A, 1 B, 2 X, 4 LB and 7 Start. Taking X from
    // an action that has X and Y leaves it Y and says nothing.
    const std::vector<Case> cases = {
        {"a free button", Bindings::DEBUG_VIEW, 4,
         "W Up | S Down | A Left | D Right | Space / A | P / Start | R / X Y | F1 / LB", ""},
        {"the only button of another action swaps", Bindings::PAUSE, 0,
         "W Up | S Down | A Left | D Right | Space / Start | P / A | R / X Y | F1",
         "pad A was Dash's: Dash now has pad Start"},
        {"one of two buttons of another action", Bindings::DASH, 2,
         "W Up | S Down | A Left | D Right | Space / X | P / Start | R / Y | F1", ""},
        {"taken by an action that had none", Bindings::DEBUG_VIEW, 7,
         "W Up | S Down | A Left | D Right | Space / A | P | R / X Y | F1 / Start",
         "pad Start was Pause's: Pause has no pad button now"},
        {"B goes back", Bindings::DASH, 1, DEFAULTS, "pad B goes back: choose another button"},
    };
    for (const Case& c : cases)
    {
        Bindings bindings;
        EXPECT_EQ(bindings.bindButton(c.action, c.button), c.said) << c.what;
        EXPECT_EQ(describe(bindings), c.bindings) << c.what;
    }
}

TEST(Bindings, ClearingEmptiesASlotButNeverAnActionsLastKey)
{
    Bindings bindings;
    // The first clear removes W and leaves Up its arrow key. The second clear of slot 0 is refused
    // with a message, and the Up arrow stays.
    EXPECT_EQ(bindings.clear(Bindings::UP, 0), "");
    EXPECT_EQ(bindings.clear(Bindings::UP, 0), "Up needs a key");
    // Slot index KEY_SLOTS stands for the pad buttons, so Dash loses "/ A" and keeps Space.
    EXPECT_EQ(bindings.clear(Bindings::DASH, Bindings::KEY_SLOTS), "");
    EXPECT_EQ(describe(bindings), "Up | S Down | A Left | D Right | Space | P / Start | R / X Y | F1");
}

TEST(Bindings, EveryKeyOfAnActionWorksItInTheInputAndOthersNoLonger)
{
    fyr_gd::InputManager input;
    Bindings bindings;
    bindings.bindKey(Bindings::RIGHT, 0, K::L);
    input.setBindings(bindings);
    // Each event is followed by an update, so the pressed and released states move on by one
    // frame.
    const auto press = [&input](sf::Keyboard::Key key, bool down)
    {
        sf::Event event{};
        event.type = down ? sf::Event::KeyPressed : sf::Event::KeyReleased;
        event.key.code = key;
        input.process(event);
        input.update();
    };
    for (const sf::Keyboard::Key key : {K::L, K::Right})
    {
        press(key, true);
        EXPECT_TRUE(input.isKeyDown("right")) << fyr_gd::keyName(key);
        press(key, false);
        EXPECT_TRUE(input.isKeyReleased("right")) << fyr_gd::keyName(key);
    }
    // D was replaced by L in Right's slot 0, so pressing it no longer walks right.
    press(K::D, true);
    EXPECT_FALSE(input.isKeyDown("right")) << "D no longer walks right";
    EXPECT_TRUE(input.getBindings() == bindings);
}

TEST(Bindings, TheSettingsKeepThemByNameAndAWrongActionKeepsItsDefaultsWithALine)
{
    Bindings changed;
    changed.bindKey(Bindings::RIGHT, 0, K::L);
    changed.bindButton(Bindings::DEBUG_VIEW, 4);
    {
        fyr_gd::Settings settings(settingsFile());
        settings.setBindings(changed);
        ASSERT_TRUE(settings.save());
    }
    const nlohmann::json saved = nlohmann::json::parse(quagmoor_test::readText(settingsFile().string()));
    // Keys are saved by name in slot order. The members are sorted alphabetically in the output,
    // so "buttons" comes before "keys".
    EXPECT_EQ(saved["controls"]["right"].dump(), R"({"buttons":[],"keys":["L","Right"]})");
    EXPECT_EQ(saved["controls"]["debug"].dump(), R"({"buttons":["LB"],"keys":["F1"]})");
    {
        fyr_gd::Settings settings(settingsFile());
        // Reloading the file that was just saved must give equal bindings and print nothing.
        quagmoor_test::StreamCapture err(std::cerr);
        settings.load();
        EXPECT_TRUE(settings.getBindings() == changed);
        EXPECT_EQ(err.text(), "");
    }

    struct Case
    {
        const char* what;
        std::string controls;
        std::string bindings;
        std::string line;
    };
    // Each case rewrites the file with a volume of 40 and one broken controls entry. The faulty
    // action keeps its defaults, while a valid entry such as dash: J still applies.
    const std::vector<Case> cases = {
        {"an unknown action", R"({"jump": {"keys": ["J"]}, "dash": {"keys": ["J"]}})",
         "W Up | S Down | A Left | D Right | J | P / Start | R / X Y | F1",
         "names an action the game does not have: \"jump\""},
        {"an unknown key", R"({"right": {"keys": ["Hyper"]}, "dash": {"keys": ["J"]}})",
         "W Up | S Down | A Left | D Right | J | P / Start | R / X Y | F1",
         "gives \"right\" a key the game does not know: \"Hyper\"; it keeps its default keys"},
        {"a key the game keeps", R"({"right": {"keys": ["M"]}})", DEFAULTS,
         "gives \"right\" M, which mutes the sound; it keeps its default keys"},
        {"a key two actions have", R"({"dash": {"keys": ["L"]}, "right": {"keys": ["L"]}})",
         "W Up | S Down | A Left | L | Space / A | P / Start | R / X Y | F1",
         "gives \"dash\" L, which \"right\" has; it keeps its default keys"},
        {"no key", R"({"up": {"keys": []}})", DEFAULTS, "gives \"up\" no key; it keeps its default keys"},
        {"an unknown button", R"({"pause": {"keys": ["P"], "buttons": ["Z"]}})", DEFAULTS,
         "gives \"pause\" a pad button the game does not know: \"Z\"; it keeps its default keys"},
        {"not an object", R"({"up": "W"})", DEFAULTS,
         "gives \"up\" no list of keys; it keeps its default keys"},
    };
    for (const Case& c : cases)
    {
        quagmoor_test::writeText(settingsFile().string(),
                                 R"({"volume": 40, "controls": )" + c.controls + "}");
        fyr_gd::Settings settings(settingsFile());
        quagmoor_test::StreamCapture err(std::cerr);
        settings.load();
        EXPECT_EQ(describe(settings.getBindings()), c.bindings) << c.what;
        EXPECT_EQ(settings.getVolume(), 40) << c.what << ": the other settings stand";
        // Exactly one line is expected, starting with the program name and the file's path.
        EXPECT_EQ(err.text(),
                  "quagmoor: the settings file " + fyr_gd::pathText(settingsFile()) + " " + c.line + "\n")
            << c.what;
    }
}
