/*
 * Finds the folders the game starts from. programFolder asks the system for the running program's
 * path, and enterGameFolder uses it to move into a folder that has "../assets" when the current
 * one has none. startFolder picks the base for relative command-line paths from the environment
 * variable, else the current folder, so it must run before enterGameFolder moves the current
 * folder.
 */
#include "app/GameFolder.h"

#include <cstdlib>
#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

namespace fyr_gd
{

bool enterGameFolder(const std::filesystem::path& programFolder)
{
    namespace fs = std::filesystem;
    std::error_code error;
    // The game is already in a working folder, or the program's folder is unknown: nothing moves.
    // With the error code, is_directory does not throw, and a failed check counts as false.
    if (programFolder.empty() || fs::is_directory("../assets", error))
        return false;
    fs::path gameFolder;
    if (fs::is_directory(programFolder / "assets", error) && fs::is_directory(programFolder / "bin", error))
        gameFolder = programFolder / "bin";
    else if (fs::is_directory(programFolder / ".." / "assets", error))
        gameFolder = programFolder;
    if (gameFolder.empty())
        return false;
    // A failed change is reported through error and the result, never as an exception.
    fs::current_path(gameFolder, error);
    return !error;
}

std::filesystem::path programFolder()
{
#ifdef _WIN32
    // Wide, so a folder named beyond the system's code page keeps its letters.
    wchar_t program[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, program, MAX_PATH);
    // Zero means failure, and a length of MAX_PATH means the name was cut off; either gives the
    // empty path.
    if (length == 0 || length >= MAX_PATH)
        return {};
    return std::filesystem::path(program).parent_path();
#else
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : program.parent_path();
#endif
}

std::filesystem::path startFolder()
{
    std::filesystem::path launcherFolder;
#ifdef _WIN32
    // Wide, so a folder named beyond the system's code page keeps its letters.
    const std::string name = START_FOLDER_VARIABLE;
    if (const wchar_t* value = _wgetenv(std::wstring(name.begin(), name.end()).c_str()))
        launcherFolder = value;
#else
    if (const char* value = std::getenv(START_FOLDER_VARIABLE))
        launcherFolder = value;
#endif
    // A relative or empty value is ignored, since it would depend on the folder the launcher had
    // entered.
    if (launcherFolder.is_absolute())
        return launcherFolder;
    std::error_code error;
    return std::filesystem::current_path(error);
}

} // namespace fyr_gd
