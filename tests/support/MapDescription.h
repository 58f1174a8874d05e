#pragma once

#include "level/TiledMap.h"

#include <string>

namespace quagmoor_test
{

/// Every field of the map model, one thing per line, so that two maps compare as text and a failing test
/// shows where they differ. Paths are shown lexically normal, with '/' between folders.
std::string describeMap(const tson::Map& map);

} // namespace quagmoor_test
