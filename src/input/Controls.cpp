#include "input/Controls.h"

#include "input/InputManager.h"

namespace fyr_gd
{

namespace
{
/// The buttons of the common pad layout, as SFML numbers them for an XInput pad on Windows and for such
/// pads under the Linux kernel.
constexpr unsigned int PAD_A = 0;
constexpr unsigned int PAD_B = 1;
constexpr unsigned int PAD_X = 2;
constexpr unsigned int PAD_Y = 3;
constexpr unsigned int PAD_BACK = 6;
constexpr unsigned int PAD_START = 7;
} // namespace

void bindControls(InputManager& input)
{
    input.bind("Exit", sf::Keyboard::Escape, 0);
    input.bind("Select", sf::Keyboard::Space, 0);
    input.bind("Replay", sf::Keyboard::R, 0);
    input.bind("up", sf::Keyboard::W, 0);
    input.bind("left", sf::Keyboard::A, 0);
    input.bind("down", sf::Keyboard::S, 0);
    input.bind("right", sf::Keyboard::D, 0);
    input.bind("space", sf::Keyboard::Space, 0);
    input.bind("debugdraw", sf::Keyboard::F1, 0);
    input.bind("Pause", sf::Keyboard::P, 0);
    input.bind("reload", sf::Keyboard::F5, 0);
    input.bind(MENU_UP_ACTION, sf::Keyboard::Up, 0);
    input.bind(MENU_DOWN_ACTION, sf::Keyboard::Down, 0);
    input.bind(MENU_CHOOSE_ACTION, sf::Keyboard::Enter, 0);
    input.bind(MENU_LEFT_ACTION, sf::Keyboard::Left, 0);
    input.bind(MENU_RIGHT_ACTION, sf::Keyboard::Right, 0);

    // Every pad steers the one player.
    input.bindButton("Select", PAD_A);
    input.bindButton("space", PAD_A);
    input.bindButton("Exit", PAD_B);
    input.bindButton("Exit", PAD_BACK);
    input.bindButton("Pause", PAD_START);
    input.bindButton("Replay", PAD_X);
    input.bindButton("Replay", PAD_Y);
    input.bindAxis("left", sf::Joystick::X, -1.f);
    input.bindAxis("right", sf::Joystick::X, 1.f);
    input.bindAxis("up", sf::Joystick::Y, -1.f);
    input.bindAxis("down", sf::Joystick::Y, 1.f);
    input.bindAxis("left", sf::Joystick::PovX, -1.f);
    input.bindAxis("right", sf::Joystick::PovX, 1.f);
    input.bindAxis("up", sf::Joystick::PovY, SFML_POV_UP);
    input.bindAxis("down", sf::Joystick::PovY, -SFML_POV_UP);
}

} // namespace fyr_gd
