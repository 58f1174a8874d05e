#include "core/GameFolder.h"

namespace fyr_gd
{

bool enterGameFolder(const std::filesystem::path& programFolder)
{
    namespace fs = std::filesystem;
    std::error_code error;
    if (fs::is_directory("../assets", error))
        return false;
    if (!fs::is_directory(programFolder / "assets", error) || !fs::is_directory(programFolder / "bin", error))
        return false;
    fs::current_path(programFolder / "bin", error);
    return !error;
}

} // namespace fyr_gd
