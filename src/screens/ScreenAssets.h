#pragma once

namespace fyr_gd
{

/// The font of the title screen, the end screen and the HUD.
constexpr const char* SCREEN_FONT_FILE = "../assets/ARCADECLASSIC.TTF";
/// The music of the title and end screens.
constexpr const char* MENU_MUSIC_FILE = "../assets/Musik/Menu.ogg";

} // namespace fyr_gd
