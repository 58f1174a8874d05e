#include "core/Game.h"

int main()
{
    fyr_gd::Game game(800, 600, "Quagmoor");
    game.run();
    return 0;
}
