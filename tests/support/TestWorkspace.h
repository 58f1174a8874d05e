#pragma once

#include <filesystem>

namespace quagmoor_test
{

/// The repository the tests were built from (holds assets/, tests/fixtures, ...).
std::filesystem::path sourceDir();

/// The temporary working folder this test process runs in; its parent holds an "assets" link to the
/// repository's assets, so the game's "../assets/..." paths resolve as they do from bin/.
std::filesystem::path workDir();

} // namespace quagmoor_test
