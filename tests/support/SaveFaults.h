#pragma once

#include <filesystem>
#include <string>
#include <vector>

#ifndef _WIN32
#include <csignal>
#include <optional>
#include <sys/resource.h>
#endif

namespace quagmoor_test
{

/// The temporary files a save of target leaves beside it ("<name>.<number>.tmp" in its folder).
inline std::vector<std::filesystem::path> temporaryFilesOf(const std::filesystem::path& target)
{
    namespace fs = std::filesystem;
    std::vector<fs::path> found;
    const std::string prefix = target.filename().string() + ".";
    std::error_code error;
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error))
    {
        const std::string name = entry->path().filename().string();
        if (name.size() > prefix.size() + 4 && name.compare(0, prefix.size(), prefix) == 0 &&
            name.compare(name.size() - 4, 4, ".tmp") == 0)
            found.push_back(entry->path());
    }
    return found;
}

#ifndef _WIN32
/// Limits the size of files this process writes to bytes (a write beyond fails instead of raising SIGXFSZ),
/// or lifts the limit again with no value: a save cut short as on a full disk, which even root cannot
/// write past.
inline void limitFileSize(std::optional<rlim_t> bytes)
{
    static rlimit s_old{};
    if (bytes)
    {
        getrlimit(RLIMIT_FSIZE, &s_old);
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limited{*bytes, s_old.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    else
    {
        setrlimit(RLIMIT_FSIZE, &s_old);
        std::signal(SIGXFSZ, SIG_DFL);
    }
}
#endif

} // namespace quagmoor_test
