// A tileset's or image layer's transparent colour, as Tiled writes it in either format, reaches the map.
#include "level/Tileson.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace
{
// Both transparent colours of one map, read from its first tileset and its first layer, so each
// assertion compares one optional against a packed 0xrrggbb number or std::nullopt.
struct Keys
{
    std::optional<std::uint32_t> tileset;
    std::optional<std::uint32_t> imageLayer;
};

Keys keysOf(const tson::Map& map)
{
    // at(0) throws if the map has no tileset or no layer, so this is called only on maps that
    // parsed with both.
    return {map.getTilesets().at(0).getTransparentColour(), map.getLayers().at(0).getTransparentColour()};
}
} // namespace

TEST(TilesonColourKey, TheTransparentColourOfTilesetsAndImageLayersIsRead)
{
    // The TMX tileset writes its colour without '#', and the image layer writes it with '#' and
    // mixed case. Both come out in the same packed form; for example "#0A0b0c" gives 0x0a0b0c.
    const auto tmx = tson::Tileson{}.parseXml(R"(<map width="1" height="1" tilewidth="8" tileheight="8">
 <tileset firstgid="1" name="t" tilewidth="8" tileheight="8" tilecount="1" columns="1">
  <image source="t.png" trans="ff00ff" width="8" height="8"/></tileset>
 <imagelayer name="Background"><image source="sky.png" trans="#0A0b0c"/></imagelayer>
</map>)");
    ASSERT_EQ(tmx->getStatus(), tson::ParseStatus::OK) << tmx->getStatusMessage();
    EXPECT_EQ(keysOf(*tmx).tileset, 0xff00ffu);
    EXPECT_EQ(keysOf(*tmx).imageLayer, 0x0a0b0cu);

    const auto json = tson::Tileson{}.parseJson(R"({"width": 1, "height": 1, "tilewidth": 8, "tileheight": 8,
        "tilesets": [{"firstgid": 1, "name": "t", "tilecount": 1, "image": "t.png", "transparentcolor": "#123456"}],
        "layers": [{"name": "Background", "type": "imagelayer", "image": "sky.png"}]})");
    ASSERT_EQ(json->getStatus(), tson::ParseStatus::OK) << json->getStatusMessage();
    EXPECT_EQ(keysOf(*json).tileset, 0x123456u);
    // The JSON image layer has no transparentcolor, so its key stays empty rather than becoming
    // zero.
    EXPECT_EQ(keysOf(*json).imageLayer, std::nullopt);

    const auto bad = tson::Tileson{}.parseJson(R"({"width": 1, "height": 1, "tilewidth": 8, "tileheight": 8,
        "tilesets": [{"firstgid": 1, "name": "t", "tilecount": 1, "image": "t.png", "transparentcolor": "pink"}],
        "layers": []})");
    // A colour not written as #rrggbb fails the whole parse, and the message quotes both the key
    // and the offending text.
    EXPECT_EQ(bad->getStatus(), tson::ParseStatus::ParseError);
    EXPECT_NE(
        bad->getStatusMessage().find("\"transparentcolor\" is not a colour written as #rrggbb (\"pink\")"),
        std::string::npos)
        << bad->getStatusMessage();
}
