#pragma once

#include <string>

namespace quagmoor_test
{

/// Writes a width x height PNG (opaque white) named fileName into the test's work folder and returns its
/// path, for components that load a sprite or a sprite sheet.
std::string writeSpriteSheet(const std::string& fileName, unsigned width, unsigned height);

} // namespace quagmoor_test
