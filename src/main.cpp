#include "core/Game.h"

#ifdef _WIN32
#include "core/GameFolder.h"

#include <windows.h>
#endif

int main()
{
#ifdef _WIN32
    // Started by a double-click in the unpacked zip: play in its bin/ folder beside assets/.
    wchar_t program[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, program, MAX_PATH);
    if (length > 0 && length < MAX_PATH)
        fyr_gd::enterGameFolder(std::filesystem::path(program).parent_path());
#endif
    fyr_gd::Game game(800, 600, "Quagmoor");
    game.run();
    return 0;
}
