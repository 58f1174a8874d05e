// What the map reader keeps of Tiled's layer features: compressed tile data, groups, visibility, opacity,
// offsets and the tilesets' tile size, margin and spacing.
#include "level/Tileson.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

using nlohmann::json;
using S = tson::ParseStatus;

namespace
{

/// A 2 x 2 map with one tile layer holding gids 0, 5, 2147483649 (1 flipped horizontally) and 6.
json mapWithData(const json& data, const std::string& compression)
{
    json layer = {{"name", "Floor"}, {"type", "tilelayer"}, {"width", 2}, {"height", 2}, {"data", data}};
    if (data.is_string())
        layer["encoding"] = "base64";
    if (!compression.empty())
        layer["compression"] = compression;
    return {
        {"width", 2},
        {"height", 2},
        {"tilewidth", 16},
        {"tileheight", 8},
        {"tilesets", json::array({{{"firstgid", 1}, {"tilecount", 10}, {"name", "t"}, {"image", "t.png"}}})},
        {"layers", json::array({layer})}};
}

std::unique_ptr<tson::Map> read(const json& map)
{
    return tson::Tileson{}.parseJson(map.dump());
}

} // namespace

TEST(TilesonTiledFeatures, CompressedTileDataReadsLikeAnArrayAndBrokenDataIsRefused)
{
    const std::vector<std::uint32_t> cells{0, 5, 2147483649u, 6};
    struct Case
    {
        const char* name;
        const char* compression;
        const char* data;
        S status;
    };
    const std::vector<Case> cases{
        {"zlib", "zlib", "eJxjYGBgYAViRgaGBjYgDQAC7ACN", S::OK},
        {"gzip", "gzip", "H4sIAAAAAAACA2NgYGBgBWJGBoYGNiANAJXTPywQAAAA", S::OK},
        {"zstd", "zstd", "KLUv/QRYgQAAAAAAAAUAAAABAACABgAAAKm5IXY=", S::OK},
        {"zlib one tile short", "zlib", "eJxjYGBgYAViRgaGBgAAuACH", S::MissingData},
        {"gzip one tile short", "gzip", "H4sIAAAAAAACA2NgYGBgBWJGBoYGAE4sMWYMAAAA", S::MissingData},
        {"zstd one tile short", "zstd", "KLUv/QRYYQAAAAAAAAUAAAABAACAIgFmag==", S::MissingData},
        {"zlib one tile long", "zlib", "eJxjYGBgYAViRgaGBjYgzQ7EAAU8AJQ=", S::MissingData},
        {"gzip one tile long", "gzip", "H4sIAAAAAAACA2NgYGBgBWJGBoYGNiDNDsQAhTvE0xQAAAA=", S::MissingData},
        {"zstd one tile long", "zstd", "KLUv/QRYoQAAAAAAAAUAAAABAACABgAAAAcAAADouWCD", S::MissingData},
        {"zlib that is not zlib", "zlib", "AAAAAAUAAAABAACABgAAAA==", S::DecompressionError},
        {"gzip given zlib", "gzip", "eJxjYGBgYAViRgaGBjYgDQAC7ACN", S::DecompressionError},
        {"zstd that is not zstd", "zstd", "AAAAAAUAAAABAACABgAAAA==", S::DecompressionError},
        {"zlib cut short", "zlib", "eJxjYGBgYAViRgaG", S::DecompressionError},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto map = read(mapWithData(c.data, c.compression));
        ASSERT_EQ(map->getStatus(), c.status) << map->getStatusMessage();
        if (c.status == S::OK)
            EXPECT_EQ(map->getLayers()[0].getData(), cells);
        else
            EXPECT_NE(map->getStatusMessage().find("layer 0 \"Floor\""), std::string::npos)
                << map->getStatusMessage();
    }
}

TEST(TilesonTiledFeatures, GroupsKeepTheirLayersWithVisibilityOpacityAndOffset)
{
    json map = mapWithData(json::array({0, 1, 2, 3}), "");
    json inner = map["layers"][0];
    inner["visible"] = false;
    inner["opacity"] = 0.25;
    inner["offsetx"] = -3.5;
    inner["offsety"] = 2;
    map["layers"].push_back({{"name", "Scenery"},
                             {"type", "group"},
                             {"opacity", 0.5},
                             {"offsetx", 4},
                             {"layers", json::array({inner,
                                                     {{"name", "Things"},
                                                      {"type", "objectgroup"},
                                                      {"visible", false},
                                                      {"objects", json::array()}}})}});
    const auto parsed = read(map);
    ASSERT_EQ(parsed->getStatus(), S::OK) << parsed->getStatusMessage();
    const tson::Layer& plain = parsed->getLayers()[0];
    EXPECT_TRUE(plain.isVisible());
    EXPECT_EQ(plain.getOpacity(), 1.f);
    EXPECT_EQ(plain.getOffset().x, 0.f);
    const tson::Layer& group = parsed->getLayers()[1];
    EXPECT_EQ(group.getType(), tson::LayerType::Group);
    EXPECT_EQ(group.getOpacity(), 0.5f);
    EXPECT_EQ(group.getOffset().x, 4.f);
    ASSERT_EQ(group.getLayers().size(), 2u);
    const tson::Layer& tiles = group.getLayers()[0];
    EXPECT_EQ(tiles.getName(), "Floor");
    EXPECT_FALSE(tiles.isVisible());
    EXPECT_EQ(tiles.getOpacity(), 0.25f);
    EXPECT_EQ(tiles.getOffset().x, -3.5f);
    EXPECT_EQ(tiles.getOffset().y, 2.f);
    EXPECT_EQ(tiles.getData(), (std::vector<std::uint32_t>{0, 1, 2, 3}));
    EXPECT_EQ(group.getLayers()[1].getType(), tson::LayerType::ObjectGroup);
    EXPECT_FALSE(group.getLayers()[1].isVisible());
}

TEST(TilesonTiledFeatures, TilesetsKeepTileSizeMarginAndSpacingAndTakeTheMapsTileSizeWithoutOne)
{
    json map = mapWithData(json::array({0, 1, 2, 3}), "");
    map["tilesets"].push_back({{"firstgid", 11},
                               {"tilecount", 4},
                               {"name", "spaced"},
                               {"image", "s.png"},
                               {"tilewidth", 12},
                               {"tileheight", 20},
                               {"margin", 3},
                               {"spacing", 1}});
    const auto parsed = read(map);
    ASSERT_EQ(parsed->getStatus(), S::OK) << parsed->getStatusMessage();
    const tson::Tileset& plain = parsed->getTilesets()[0];
    EXPECT_EQ(plain.getTileSize().x, 16);
    EXPECT_EQ(plain.getTileSize().y, 8);
    EXPECT_EQ(plain.getMargin(), 0);
    const tson::Tileset& spaced = parsed->getTilesets()[1];
    EXPECT_EQ(spaced.getTileSize().x, 12);
    EXPECT_EQ(spaced.getTileSize().y, 20);
    EXPECT_EQ(spaced.getMargin(), 3);
    EXPECT_EQ(spaced.getSpacing(), 1);
}

TEST(TilesonTiledFeatures, LayerLooksOfTheWrongKindAreRefused)
{
    const std::vector<std::pair<const char*, json>> cases{
        {"visible", 1}, {"opacity", "half"}, {"offsetx", "3"}, {"offsety", 1e30}};
    for (const auto& [key, value] : cases)
    {
        SCOPED_TRACE(key);
        json map = mapWithData(json::array({0, 1, 2, 3}), "");
        map["layers"][0][key] = value;
        EXPECT_EQ(read(map)->getStatus(), S::ParseError);
    }
}
