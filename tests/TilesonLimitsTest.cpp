// How the map reader treats cells that hold only flips, maps too large to keep in memory, tile data longer
// than its layer and infinite maps.
#include "level/Tileson.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

using nlohmann::json;
using S = tson::ParseStatus;

namespace
{

json mapWithLayers(const json& layers)
{
    return {
        {"width", 2},
        {"height", 2},
        {"tilewidth", 16},
        {"tileheight", 16},
        {"tilesets", json::array({{{"firstgid", 1}, {"tilecount", 4}, {"name", "t"}, {"image", "t.png"}}})},
        {"layers", layers}};
}

json tileLayer(int width, int height, const json& data, const std::string& compression = "")
{
    json layer = {
        {"name", "Floor"}, {"type", "tilelayer"}, {"width", width}, {"height", height}, {"data", data}};
    if (data.is_string())
        layer["encoding"] = "base64";
    if (!compression.empty())
        layer["compression"] = compression;
    return layer;
}

std::unique_ptr<tson::Map> read(const json& map)
{
    return tson::Tileson{}.parseJson(map.dump());
}

std::string base64(const std::vector<std::uint8_t>& bytes)
{
    static const char DIGITS[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); i += 3)
    {
        const std::uint32_t group = std::uint32_t{bytes[i]} << 16 |
                                    (i + 1 < bytes.size() ? std::uint32_t{bytes[i + 1]} << 8 : 0u) |
                                    (i + 2 < bytes.size() ? std::uint32_t{bytes[i + 2]} : 0u);
        for (std::size_t digit = 0; digit < 4; ++digit)
            text += i + digit <= bytes.size() ? DIGITS[(group >> (18 - 6 * digit)) & 63u] : '=';
    }
    return text;
}

/// A zstd frame of zero bytes made of raw-length (RLE) blocks of 128 KiB: a few bytes per block, so a small
/// text decompresses to as much data as a test needs.
std::vector<std::uint8_t> zstdZeros(std::size_t blocks)
{
    // Magic number, a frame header without content size or checksum, a window of 2^17 bytes.
    std::vector<std::uint8_t> frame{0x28, 0xb5, 0x2f, 0xfd, 0x00, (17 - 10) << 3};
    constexpr std::uint32_t BLOCK_BYTES = 1u << 17;
    for (std::size_t i = 0; i < blocks; ++i)
    {
        const std::uint32_t header = (BLOCK_BYTES << 3) | (1u << 1) | (i + 1 == blocks ? 1u : 0u);
        frame.insert(frame.end(), {static_cast<std::uint8_t>(header), static_cast<std::uint8_t>(header >> 8),
                                   static_cast<std::uint8_t>(header >> 16), 0x00});
    }
    return frame;
}

} // namespace

TEST(TilesonLimits, ACellWithFlipsButNoTileIsEmpty)
{
    const std::uint32_t flippedNothing = tson::FLIPPED_HORIZONTALLY | tson::FLIPPED_ANTI_DIAGONALLY;
    const std::uint32_t flippedTile = tson::FLIPPED_VERTICALLY | 3u;
    const std::vector<std::uint32_t> expected{0, flippedTile, 0, 4};
    const std::vector<std::uint8_t> bytes{0, 0, 0, 0xa0, 3, 0, 0, 0x40, 0, 0, 0, 0x10, 4, 0, 0, 0};
    struct Case
    {
        const char* what;
        json layer;
    };
    const std::vector<Case> cases{
        {"array",
         tileLayer(2, 2, json::array({flippedNothing, flippedTile, tson::ROTATED_HEXAGONAL_120, 4}))},
        {"base64", tileLayer(2, 2, base64(bytes))},
    };
    for (const Case& c : cases)
    {
        json map = mapWithLayers(json::array({c.layer}));
        map["layers"].push_back(
            {{"name", "Things"},
             {"type", "objectgroup"},
             {"objects",
              json::array({{{"x", 0}, {"y", 0}, {"width", 0}, {"height", 0}, {"gid", flippedNothing}}})}});
        const auto parsed = read(map);
        ASSERT_EQ(parsed->getStatus(), S::OK) << c.what << ": " << parsed->getStatusMessage();
        EXPECT_EQ(parsed->getLayers()[0].getData(), expected) << c.what;
        EXPECT_EQ(parsed->getLayers()[1].getObjects()[0].getGid(), 0u) << c.what;
    }
}

TEST(TilesonLimits, MapsWhoseLayersTogetherPassTheCellBudgetAreRefusedBeforeAnyLayerIsDecoded)
{
    // Each layer alone is allowed; their cells together are not. The data decompress to far more than the
    // machine should spend on them, and the last layer's is not even zstd: the budget must speak first.
    constexpr int SIDE = 4096;
    static_assert(std::int64_t{SIDE} * SIDE <= tson::Tileson::MAX_CELLS);
    const std::string manyZeros = base64(zstdZeros(512));
    struct Case
    {
        const char* what;
        int layers;
        bool inGroups;
    };
    const std::vector<Case> cases{
        {"nine layers", 9, false}, {"two hundred layers", 200, false}, {"nine layers in groups", 9, true}};
    for (const Case& c : cases)
    {
        json layers = json::array();
        for (int i = 0; i < c.layers; ++i)
        {
            json layer = tileLayer(SIDE, SIDE, i + 1 == c.layers ? std::string("AAAA") : manyZeros, "zstd");
            layers.push_back(c.inGroups ? json{{"name", "Group"}, {"type", "group"}, {"layers", {layer}}}
                                        : layer);
        }
        const auto map = read(mapWithLayers(layers));
        EXPECT_EQ(map->getStatus(), S::ParseError) << c.what;
        EXPECT_NE(map->getStatusMessage().find(std::to_string(tson::Tileson::MAX_MAP_CELLS)),
                  std::string::npos)
            << c.what << ": " << map->getStatusMessage();
        EXPECT_TRUE(map->getLayers().empty()) << c.what;
    }
}

TEST(TilesonLimits, DataFarLongerThanItsLayerIsCountedOnlyUpToALimit)
{
    // 2100 blocks of 128 KiB: past the counting limit of 256 MiB, none of it kept.
    const auto map = read(mapWithLayers(json::array({tileLayer(2, 2, base64(zstdZeros(2100)), "zstd")})));
    EXPECT_EQ(map->getStatus(), S::MissingData);
    EXPECT_NE(map->getStatusMessage().find("has more than 268435456 bytes"), std::string::npos)
        << map->getStatusMessage();

    const auto exact = read(mapWithLayers(json::array({tileLayer(2, 2, base64(zstdZeros(3)), "zstd")})));
    EXPECT_NE(exact->getStatusMessage().find("has 393216 bytes"), std::string::npos)
        << exact->getStatusMessage();
}

TEST(TilesonLimits, AnInfiniteMapIsRefusedWithHowToTurnItOffInTiled)
{
    json map = mapWithLayers(json::array({tileLayer(2, 2, json::array({1, 2, 3, 4}))}));
    map["infinite"] = true;
    const auto parsed = read(map);
    EXPECT_EQ(parsed->getStatus(), S::ParseError);
    EXPECT_NE(parsed->getStatusMessage().find("untick \"Infinite\" in Map > Map Properties..."),
              std::string::npos)
        << parsed->getStatusMessage();
}
