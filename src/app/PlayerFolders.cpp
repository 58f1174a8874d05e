#include "app/PlayerFolders.h"

#include <cstdlib>

namespace fyr_gd
{

namespace
{
/// The variable's value as a path; empty when unset or empty.
std::filesystem::path environmentPath([[maybe_unused]] const char* name,
                                      [[maybe_unused]] const wchar_t* wideName)
{
#ifdef _WIN32
    // The wide environment keeps every letter of a user name; the narrow one has only the code page's.
    const wchar_t* value = _wgetenv(wideName);
    return value == nullptr ? std::filesystem::path() : std::filesystem::path(value);
#else
    const char* value = std::getenv(name);
    return value == nullptr ? std::filesystem::path() : std::filesystem::path(value);
#endif
}

#ifdef _WIN32
std::filesystem::path gameFolder()
{
    const std::filesystem::path appData = environmentPath("APPDATA", L"APPDATA");
    if (appData.empty() || !appData.is_absolute())
        return {};
    return appData / "Quagmoor";
}
#else
/// The XDG folder of variable, or HOME's fallback below the home, with quagmoor/ appended.
std::filesystem::path xdgFolder(const char* variable, const std::filesystem::path& fallback)
{
    std::filesystem::path folder = environmentPath(variable, nullptr);
    if (folder.empty() || !folder.is_absolute())
    {
        const std::filesystem::path home = environmentPath("HOME", nullptr);
        if (home.empty() || !home.is_absolute())
            return {};
        folder = home / fallback;
    }
    return folder / "quagmoor";
}
#endif
} // namespace

std::filesystem::path configFolder()
{
#ifdef _WIN32
    return gameFolder();
#else
    return xdgFolder("XDG_CONFIG_HOME", ".config");
#endif
}

std::filesystem::path levelsFolder()
{
#ifdef _WIN32
    const std::filesystem::path folder = gameFolder();
#else
    const std::filesystem::path folder =
        xdgFolder("XDG_DATA_HOME", std::filesystem::path(".local") / "share");
#endif
    return folder.empty() ? folder : folder / "levels";
}

} // namespace fyr_gd
