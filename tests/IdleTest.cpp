// The main loop idles (at most ten frames a second) while the player is away or has paused, and runs free
// while a focused game is being played.

#include "app/Game.h"
#include "app/IdleWait.h"
#include "screens/GameState.h"
#include "support/GameFrameAccess.h"

#include <SFML/System/Clock.hpp>
#include <SFML/System/Sleep.hpp>
#include <SFML/Window/Window.hpp>
#include <gtest/gtest.h>

#include <memory>

#ifdef _WIN32
#include <windows.h>
#else
#include <ctime>
#endif

using namespace fyr_gd;

namespace
{
/// A screen that is paused when the test says so.
class PausableState : public GameState
{
public:
    PausableState() : GameState(nullptr, nullptr) {}
    void update(float) override {}
    void draw() override {}
    bool isPaused() const override { return paused; }
    bool isPlaying() const override { return playing; }

    bool paused = false;
    bool playing = false;
};

/// Processor time the calling thread has used, in seconds.
double threadCpuSeconds()
{
#ifdef _WIN32
    FILETIME created, exited, kernel, user;
    GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user);
    const auto ticks = [](const FILETIME& time)
    { return (static_cast<unsigned long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime; };
    return static_cast<double>(ticks(kernel) + ticks(user)) / 1e7;
#else
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
#endif
}

/// Empties the window's queue of the events its opening caused.
/// Takes the events a new window gets until none has come for half a second: a loaded machine (and Wine
/// more than X) delivers the window's first focus and size events late.
void drainEvents(sf::Window& window)
{
    sf::Event event;
    const sf::Clock total;
    for (sf::Clock quiet;
         quiet.getElapsedTime() < sf::milliseconds(500) && total.getElapsedTime() < sf::seconds(10);
         sf::sleep(sf::milliseconds(5)))
        while (window.pollEvent(event))
            quiet.restart();
}
} // namespace

TEST(Idle, TheLoopIdlesWhenTheStateIsPausedOrTheWindowHasLostTheFocus)
{
    Game game(800, 600, "Quagmoor");
    auto state = std::make_shared<PausableState>();
    GameFrameAccess::prepare(game, state);
    // A window takes the focus as it opens, also one of another test running beside this one on the same
    // display: the game's window is opened anew until it has kept the focus through the check.
    bool focusedAndPlayed = false;
    for (int attempt = 0; attempt < 10 && !focusedAndPlayed; ++attempt)
    {
        game.getWindow().create(sf::VideoMode(800, 600), "Quagmoor");
        GameFrameAccess::update(game);
        focusedAndPlayed = game.getWindow().hasFocus() && !GameFrameAccess::isIdle(game);
    }
    EXPECT_TRUE(focusedAndPlayed) << "a focused game being played idles";

    state->paused = true;
    EXPECT_TRUE(GameFrameAccess::isIdle(game)) << "paused";
    state->paused = false;

    sf::Window other(sf::VideoMode(100, 100), "Other program");
    EXPECT_TRUE(GameFrameAccess::isIdle(game)) << "another window has the focus";
}

TEST(Idle, ARunBeingPlayedNeverIdlesEvenWithoutTheFocus)
{
    // A pad's Start resumes a run whose window lacks the focus: it must then run at full speed.
    Game game(800, 600, "Quagmoor");
    auto state = std::make_shared<PausableState>();
    GameFrameAccess::prepare(game, state);
    game.getWindow().create(sf::VideoMode(800, 600), "Quagmoor");
    GameFrameAccess::update(game);
    sf::Window other(sf::VideoMode(100, 100), "Other program");
    ASSERT_FALSE(game.getWindow().hasFocus());

    state->playing = true;
    EXPECT_FALSE(GameFrameAccess::isIdle(game)) << "a run being played";
    state->paused = true;
    EXPECT_TRUE(GameFrameAccess::isIdle(game)) << "a paused run";
    state->paused = false;
    state->playing = false;
    EXPECT_TRUE(GameFrameAccess::isIdle(game)) << "a screen without the focus";
}

TEST(IdleWait, AnEventEndsTheWaitAndIsTheFramesFirstEvent)
{
    sf::Window window(sf::VideoMode(200, 150), "Quagmoor");
    drainEvents(window);
    IdleWait wait;
    // The X server answers a resize with an event of its own, whatever has the focus.
    window.setSize(sf::Vector2u(300, 200));
    const sf::Clock clock;
    wait.wait(window, sf::seconds(20));
    EXPECT_LT(clock.getElapsedTime().asSeconds(), 10.f) << "the wait did not end on the event";

    // The event that ended the wait is handed out first, and none is lost; under Wine a late focus event
    // may come before the resize.
    sf::Event event;
    ASSERT_TRUE(wait.pollEvent(window, event));
    bool resized = event.type == sf::Event::Resized;
    for (const sf::Clock polling; !resized && polling.getElapsedTime() < sf::seconds(10);
         sf::sleep(sf::milliseconds(5)))
        while (!resized && wait.pollEvent(window, event))
            resized = event.type == sf::Event::Resized;
    EXPECT_TRUE(resized);
}

TEST(IdleWait, WithoutAnEventItWaitsTheWholeTimeWithoutKeepingACoreBusy)
{
    sf::Window window(sf::VideoMode(200, 150), "Quagmoor");
    IdleWait wait;
    double cpu = 0.0;
    float waited = 0.f;
    // Wine may still deliver one of a new window's events late: a wait that such an event ended early is
    // right to end, and is tried again.
    for (int attempt = 0; attempt < 5; ++attempt)
    {
        drainEvents(window);
        const double cpuBefore = threadCpuSeconds();
        const sf::Clock clock;
        wait.wait(window, sf::milliseconds(400));
        waited = clock.getElapsedTime().asSeconds();
        cpu = threadCpuSeconds() - cpuBefore;
        sf::Event late;
        if (waited >= 0.4f || !wait.pollEvent(window, late))
            break;
    }
    EXPECT_GE(waited, 0.4f);
    // A wait that polled without sleeping would use the whole 0.4 s.
    EXPECT_LT(cpu, 0.1) << "processor seconds used while waiting " << waited << " s";
    sf::Event event;
    EXPECT_FALSE(wait.pollEvent(window, event)) << "an event no window sent";
}
