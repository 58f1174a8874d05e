// The main loop idles (at most ten frames a second) while the player is away or has paused, and runs free
// while a focused game is being played.

#include "core/Game.h"
#include "core/GameState.h"
#include "support/GameFrameAccess.h"

#include <gtest/gtest.h>

#include <memory>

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

    bool paused = false;
};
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
