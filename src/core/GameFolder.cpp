/*
 * Folder helpers that never throw: each filesystem call takes a std::error_code, and a failure
 * becomes false, an empty path or no action. startFolder reads the current folder, so it must run
 * before enterGameFolder moves it.
 */
#include "core/GameFolder.h"

#include <cstdlib>
#include <string>

namespace fyr_gd
{

bool enterGameFolder(const std::filesystem::path& programFolder)
{
    namespace fs = std::filesystem;
    std::error_code error;
    // When ../assets already exists, the current folder is taken as the working one and left
    // alone.
    if (fs::is_directory("../assets", error))
        return false;
    if (!fs::is_directory(programFolder / "assets", error) || !fs::is_directory(programFolder / "bin", error))
        return false;
    fs::current_path(programFolder / "bin", error);
    return !error;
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
    if (launcherFolder.is_absolute())
        return launcherFolder;
    std::error_code error;
    // On failure this returns an empty path.
    return std::filesystem::current_path(error);
}

void removeLink(const std::filesystem::path& path)
{
    std::error_code error;
    if (std::filesystem::is_symlink(path, error))
        std::filesystem::remove(path, error);
}

} // namespace fyr_gd
