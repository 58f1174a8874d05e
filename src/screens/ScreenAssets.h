#pragma once

namespace fyr_gd
{

/// The font of the title screen, the end screen and the HUD.
constexpr const char* SCREEN_FONT_FILE = "../assets/ARCADECLASSIC.TTF";
/// The font of messages and paths, which have every letter a file name may have.
constexpr const char* MESSAGE_FONT_FILE = "../assets/consolab.ttf";
/// The picture behind the title screen and the level list.
constexpr const char* TITLE_PICTURE_FILE = "../assets/Screens/Test.jpg";
/// The music of the title and end screens.
constexpr const char* MENU_MUSIC_FILE = "../assets/Musik/Menu.ogg";

} // namespace fyr_gd
