/*
 * Builds small Tiled maps from JSON text for tests: readObjectLayer wraps object items into a
 * one-layer "layers" array and passes it to readMap, which splices it into a fixed 40 x 30
 * orthogonal map of 32 px tiles and parses that with Tileson.
 */
#include "support/MapText.h"

#include "level/Tileson.h"

#include <gtest/gtest.h>

namespace quagmoor_test
{

std::unique_ptr<tson::Map> readMap(const std::string& layersJson)
{
    auto map = tson::Tileson{}.parseJson(R"({"width": 40, "height": 30, "tilewidth": 32, "tileheight": 32,
        "orientation": "orthogonal", "infinite": false, "tilesets": [], "layers": )" +
                                         layersJson + "}");
    // A bad parse marks the test failed with Tileson's message, but the map is still returned to
    // the caller.
    EXPECT_EQ(map->getStatus(), tson::ParseStatus::OK) << map->getStatusMessage();
    return map;
}

std::unique_ptr<tson::Map> readObjectLayer(const std::string& objectsJson, const std::string& layerName)
{
    return readMap(R"([{"name": ")" + layerName + R"(", "type": "objectgroup", "objects": [)" + objectsJson +
                   "]}]");
}

} // namespace quagmoor_test
