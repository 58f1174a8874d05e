// M mutes, - and + step the master volume on every screen, and the listener scales all sound by it.

#include "app/SoundVolume.h"
#include "app/Game.h"
#include "support/GameFrameAccess.h"
#include "support/ScreenTestSupport.h"

#include <SFML/Audio/Listener.hpp>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace fyr_gd;

namespace
{
// Selects which SoundVolume call change() makes.
enum class Change
{
    Louder,
    Quieter,
    Mute
};

void change(SoundVolume& volume, Change what)
{
    if (what == Change::Louder)
        volume.louder();
    else if (what == Change::Quieter)
        volume.quieter();
    else
        volume.toggleMute();
}
} // namespace

// The volume starts clamped to 0 to 100, so 150 becomes 100, and -5 becomes 0 before Louder gives
// 10. Each step is 10, and any step ends the mute. Muting keeps the volume number but sets the
// listener to 0.
TEST(SoundVolume, StepsStayWithinZeroAndAHundredAndAChangeOfVolumeEndsTheMute)
{
    struct Case
    {
        int start;
        bool startMuted;
        std::vector<Change> changes;
        int volume;
        bool muted;
        std::string shown;
        float listener;
    };
    const std::vector<Case> cases = {
        {100, false, {Change::Quieter}, 90, false, "Volume 90 %", 90.f},
        {100, false, {Change::Louder}, 100, false, "Volume 100 %", 100.f},
        {10, false, {Change::Quieter, Change::Quieter}, 0, false, "Volume 0 %", 0.f},
        {70, false, {Change::Mute}, 70, true, "Muted", 0.f},
        {70, false, {Change::Mute, Change::Mute}, 70, false, "Volume 70 %", 70.f},
        {70, true, {Change::Louder}, 80, false, "Volume 80 %", 80.f},
        {150, false, {}, 100, false, "Volume 100 %", 100.f},
        {-5, false, {Change::Louder}, 10, false, "Volume 10 %", 10.f},
    };
    for (const Case& c : cases)
    {
        SoundVolume volume(c.start, c.startMuted);
        for (const Change what : c.changes)
            change(volume, what);
        // The listener's global volume is only read after apply() sets it.
        volume.apply();
        const std::string when =
            "from " + std::to_string(c.start) + " after " + std::to_string(c.changes.size());
        EXPECT_EQ(volume.volume(), c.volume) << when;
        EXPECT_EQ(volume.isMuted(), c.muted) << when;
        EXPECT_EQ(volume.describe(), c.shown) << when;
        EXPECT_EQ(sf::Listener::getGlobalVolume(), c.listener) << when;
    }
}

// Volume keys act on press: Hyphen and Subtract make it quieter, Equal and Add make it louder, and
// a Hyphen release does nothing. M acts only on release. Stepping while muted unmutes, as in the
// Subtract row after "Muted". The notice repeats the last change.
TEST(SoundVolume, SoundKeysChangeTheListenersVolumeOnEveryScreenAndSayWhatTheyDid)
{
    struct Case
    {
        sf::Event::EventType type;
        sf::Keyboard::Key key;
        float listener;
        std::string notice;
    };
    // One game through every case: each row starts where the row before it left the sound.
    const std::vector<Case> cases = {
        {sf::Event::KeyPressed, sf::Keyboard::Hyphen, 90.f, "Volume 90 %"},
        {sf::Event::KeyReleased, sf::Keyboard::Hyphen, 90.f, "Volume 90 %"},
        {sf::Event::KeyPressed, sf::Keyboard::Subtract, 80.f, "Volume 80 %"},
        {sf::Event::KeyPressed, sf::Keyboard::Equal, 90.f, "Volume 90 %"},
        {sf::Event::KeyPressed, sf::Keyboard::Add, 100.f, "Volume 100 %"},
        {sf::Event::KeyPressed, sf::Keyboard::M, 100.f, "Volume 100 %"},
        {sf::Event::KeyReleased, sf::Keyboard::M, 0.f, "Muted"},
        {sf::Event::KeyPressed, sf::Keyboard::Subtract, 90.f, "Volume 90 %"},
        {sf::Event::KeyReleased, sf::Keyboard::M, 0.f, "Muted"},
        {sf::Event::KeyReleased, sf::Keyboard::M, 90.f, "Volume 90 %"},
    };
    Game game(800, 600, "Quagmoor");
    auto screen = std::make_shared<quagmoor_test::RecordingState>();
    GameFrameAccess::prepare(game, screen);
    GameFrameAccess::update(game);
    // M is also bound as "mute" in InputManager. isKeyDown must stay false for it, because the
    // game takes sound keys for itself.
    InputManager::getInstance().bind("mute", sf::Keyboard::M);
    for (std::size_t i = 0; i < cases.size(); ++i)
    {
        const Case& c = cases[i];
        sf::Event event;
        event.type = c.type;
        event.key = {};
        event.key.code = c.key;
        // handleEvent must return true for every sound-key event.
        EXPECT_TRUE(GameFrameAccess::handleEvent(game, event));
        GameFrameAccess::update(game);
        EXPECT_EQ(sf::Listener::getGlobalVolume(), c.listener) << "row " << i;
        EXPECT_EQ(GameFrameAccess::notice(game), c.notice) << "row " << i;
        EXPECT_FALSE(InputManager::getInstance().isKeyDown("mute")) << "the sound keys are the game's own";
    }
}
