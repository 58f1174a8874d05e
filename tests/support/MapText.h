#pragma once

#include "level/TiledMap.h"

#include <memory>
#include <string>

namespace quagmoor_test
{

/// Reads a 40 x 30 map of 32 px tiles, without tilesets, whose "layers" array is layersJson. Fails the
/// test when the text is not a usable map.
std::unique_ptr<tson::Map> readMap(const std::string& layersJson);

/// A map with one object layer named layerName holding objectsJson (the items of its "objects" array).
std::unique_ptr<tson::Map> readObjectLayer(const std::string& objectsJson,
                                           const std::string& layerName = "Objects");

} // namespace quagmoor_test
