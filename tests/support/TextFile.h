#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace quagmoor_test
{

/// The whole content of a text file; empty when it cannot be read.
inline std::string readText(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

/// Replaces the file's content by text.
inline void writeText(const std::string& path, const std::string& text)
{
    std::ofstream(path) << text;
}

/// Writes text to the file at a path given in UTF-8 (as Tiled's files write paths), making its folders.
inline void writeFileAtUtf8Path(const std::string& path, const std::string& text)
{
    const std::filesystem::path file = std::filesystem::u8path(path);
    if (file.has_parent_path())
        std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

} // namespace quagmoor_test
