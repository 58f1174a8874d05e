#pragma once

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

} // namespace quagmoor_test
