#pragma once

#include <filesystem>

namespace quagmoor_test
{

/// The repository the tests were built from (holds assets/, tests/fixtures, ...).
std::filesystem::path sourceDir();

/// The temporary working folder this test process runs in; its parent holds an "assets" link to the
/// repository's assets, so the game's "../assets/..." paths resolve as they do from bin/.
std::filesystem::path workDir();

/// Makes `link` show the file or folder `target`: a symbolic link on Linux, a copy on Windows, where
/// symbolic links need rights a player's account lacks (and the C++ library there makes none).
void linkOrCopy(const std::filesystem::path& target, const std::filesystem::path& link);

} // namespace quagmoor_test
