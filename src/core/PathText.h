#pragma once

#include <filesystem>
#include <string>

namespace fyr_gd
{

/// A path as the game's messages show it: folders separated by '/' on every system, in UTF-8 (also for a
/// Windows path of wide characters).
inline std::string pathText(const std::filesystem::path& path)
{
    return path.generic_u8string();
}

} // namespace fyr_gd
