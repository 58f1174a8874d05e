/*
 * Sets up player 0's input. The fixed keys of the menus and the window go under their action
 * names, the changeable actions get a default Bindings, and pad buttons and axes go on top.
 * fixedKeyUse and fixedButtonUse name the keys and buttons a player may not bind; Bindings asks
 * them on every rebind and every read.
 */
#include "input/Controls.h"

#include "input/InputManager.h"

namespace fyr_gd
{

void bindControls(InputManager& input)
{
    input.bind("Exit", sf::Keyboard::Escape, 0);
    input.bind("Select", sf::Keyboard::Space, 0);
    input.bind("reload", sf::Keyboard::F5, 0);
    input.bind(MENU_UP_ACTION, sf::Keyboard::Up, 0);
    input.bind(MENU_DOWN_ACTION, sf::Keyboard::Down, 0);
    input.bind(MENU_CHOOSE_ACTION, sf::Keyboard::Enter, 0);
    input.bind(MENU_LEFT_ACTION, sf::Keyboard::Left, 0);
    input.bind(MENU_RIGHT_ACTION, sf::Keyboard::Right, 0);
    // setBindings replaces the changeable actions' keys and button lists only, so the axes and the
    // Select and Exit buttons added below stay when it is called again.
    input.setBindings(Bindings());

    // Every pad steers the one player.
    input.bindButton("Select", PAD_A);
    input.bindButton("Exit", PAD_B);
    input.bindButton("Exit", PAD_BACK);
    // Axis positions run -100 .. 100, and the direction picks the end that counts.
    input.bindAxis("left", sf::Joystick::X, -1.f);
    input.bindAxis("right", sf::Joystick::X, 1.f);
    input.bindAxis("up", sf::Joystick::Y, -1.f);
    input.bindAxis("down", sf::Joystick::Y, 1.f);
    input.bindAxis("left", sf::Joystick::PovX, -1.f);
    input.bindAxis("right", sf::Joystick::PovX, 1.f);
    input.bindAxis("up", sf::Joystick::PovY, SFML_POV_UP);
    input.bindAxis("down", sf::Joystick::PovY, -SFML_POV_UP);
}

const char* fixedKeyUse(sf::Keyboard::Key key)
{
    // The keys the game reads whatever the bindings say: the window's and the sound's, and the menus'.
    switch (key)
    {
    // Each text ends sentences such as "<key>, which goes back".
    case sf::Keyboard::Escape:
        return "goes back";
    case sf::Keyboard::Enter:
        return "chooses in the menus";
    case sf::Keyboard::F5:
        return "loads the level anew";
    case sf::Keyboard::F11:
        return "switches full screen";
    case sf::Keyboard::M:
        return "mutes the sound";
    case sf::Keyboard::Hyphen:
    case sf::Keyboard::Subtract:
    case sf::Keyboard::Equal:
    case sf::Keyboard::Add:
        return "changes the volume";
    default:
        return nullptr;
    }
}

const char* fixedButtonUse(unsigned int button)
{
    // Only B and Back, both bound to "Exit" above, are fixed; A selects too but may still be
    // bound.
    return button == PAD_B || button == PAD_BACK ? "goes back" : nullptr;
}

} // namespace fyr_gd
