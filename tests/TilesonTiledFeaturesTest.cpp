// What the map reader keeps of Tiled's layer features: compressed tile data, groups, visibility, opacity,
// offsets and the tilesets' tile size, margin and spacing.
#include "level/Tileson.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using nlohmann::json;
using S = tson::ParseStatus;

namespace
{

/// A 2 x 2 map with one tile layer holding gids 0, 5, 2147483649 (1 flipped horizontally) and 6.
json mapWithData(const json& data, const std::string& compression)
{
    // Builds the tile layer; the data may be a JSON array of gids or a text string, and which kind
    // it is decides the encoding set below.
    json layer = {{"name", "Floor"}, {"type", "tilelayer"}, {"width", 2}, {"height", 2}, {"data", data}};
    // Only string data is marked base64, so array data is read as plain numbers and every string,
    // compressed or not, goes through base64 decoding.
    if (data.is_string())
        layer["encoding"] = "base64";
    // An empty compression leaves the key out, which is how the uncompressed base64 case is
    // written.
    if (!compression.empty())
        layer["compression"] = compression;
    // The map's tile size of 16 by 8 is what a tileset without its own tilewidth and tileheight is
    // expected to take; the single tileset starts at gid 1 and holds 10 tiles, gids 1 to 10.
    return {
        {"width", 2},
        {"height", 2},
        {"tilewidth", 16},
        {"tileheight", 8},
        {"tilesets", json::array({{{"firstgid", 1}, {"tilecount", 10}, {"name", "t"}, {"image", "t.png"}}})},
        {"layers", json::array({layer})}};
}

// Makes a fresh reader for each call, so no state carries between cases. Every caller dereferences
// the result even when the parse fails, so a refused map is still expected to come back, holding
// its status and message.
std::unique_ptr<tson::Map> read(const json& map)
{
    return tson::Tileson{}.parseJson(map.dump());
}

} // namespace

TEST(TilesonTiledFeatures, CompressedTileDataReadsLikeAnArrayAndBrokenDataIsRefused)
{
    // A valid payload decodes to these four 32-bit gids, 16 bytes for the 2 x 2 layer. The short
    // cases must report 12 bytes and the long ones 20, one tile off either way.
    const std::vector<std::uint32_t> cells{0, 5, 2147483649u, 6};
    // One row per payload: its compression, its base64 text, the status it must produce and, for
    // wrong lengths, a piece of the message.
    struct Case
    {
        const char* name;
        const char* compression;
        const char* data;
        S status;
        /// What the message says of the data's real length, if anything.
        const char* length;
    };
    // The cases cover each compression read right, each off by one tile in both directions, and
    // data that is not of the named kind or is cut off. Those last rows must fail decompression
    // rather than report a wrong length; the zlib payload labelled gzip is refused the same way.
    const std::vector<Case> cases{
        {"zlib", "zlib", "eJxjYGBgYAViRgaGBjYgDQAC7ACN", S::OK, ""},
        {"gzip", "gzip", "H4sIAAAAAAACA2NgYGBgBWJGBoYGNiANAJXTPywQAAAA", S::OK, ""},
        {"zstd", "zstd", "KLUv/QRYgQAAAAAAAAUAAAABAACABgAAAKm5IXY=", S::OK, ""},
        {"zlib one tile short", "zlib", "eJxjYGBgYAViRgaGBgAAuACH", S::MissingData, " has 12 bytes "},
        {"gzip one tile short", "gzip", "H4sIAAAAAAACA2NgYGBgBWJGBoYGAE4sMWYMAAAA", S::MissingData,
         " has 12 bytes "},
        {"zstd one tile short", "zstd", "KLUv/QRYYQAAAAAAAAUAAAABAACAIgFmag==", S::MissingData,
         " has 12 bytes "},
        {"zlib one tile long", "zlib", "eJxjYGBgYAViRgaGBjYgzQ7EAAU8AJQ=", S::MissingData, " has 20 bytes "},
        {"gzip one tile long", "gzip", "H4sIAAAAAAACA2NgYGBgBWJGBoYGNiDNDsQAhTvE0xQAAAA=", S::MissingData,
         " has 20 bytes "},
        {"zstd one tile long", "zstd", "KLUv/QRYoQAAAAAAAAUAAAABAACABgAAAAcAAADouWCD", S::MissingData,
         " has 20 bytes "},
        {"uncompressed one tile long", "", "AAAAAAUAAAABAACABgAAAAcAAAA=", S::MissingData, " has 20 bytes "},
        {"zlib that is not zlib", "zlib", "AAAAAAUAAAABAACABgAAAA==", S::DecompressionError, ""},
        {"gzip given zlib", "gzip", "eJxjYGBgYAViRgaGBjYgDQAC7ACN", S::DecompressionError, ""},
        {"zstd that is not zstd", "zstd", "AAAAAAUAAAABAACABgAAAA==", S::DecompressionError, ""},
        {"zlib cut short", "zlib", "eJxjYGBgYAViRgaG", S::DecompressionError, ""},
        {"zstd cut short", "zstd", "KLUv/QRYgQAAAAAAAAUAAAABAAC", S::DecompressionError, ""},
    };
    for (const Case& c : cases)
    {
        // Names the case in any failure, since one loop runs every row.
        SCOPED_TRACE(c.name);
        const auto map = read(mapWithData(c.data, c.compression));
        // ASSERT_EQ returns from the whole test, so a wrong status also skips the remaining cases;
        // the streamed message shows why it failed.
        ASSERT_EQ(map->getStatus(), c.status) << map->getStatusMessage();
        // Only a clean read is checked for its gids; a refused read must instead name the layer by
        // index and name in its message.
        if (c.status == S::OK)
            EXPECT_EQ(map->getLayers()[0].getData(), cells);
        else
            EXPECT_NE(map->getStatusMessage().find("layer 0 \"Floor\""), std::string::npos)
                << map->getStatusMessage();
        // An empty length piece is found at position 0 of any message, so this check only
        // constrains the MissingData rows, where the real byte count must appear.
        EXPECT_NE(map->getStatusMessage().find(c.length), std::string::npos) << map->getStatusMessage();
    }
}

TEST(TilesonTiledFeatures, GroupsKeepTheirLayersWithVisibilityOpacityAndOffset)
{
    // Plain array data, so no decoding is involved and the test is only about layer looks.
    json map = mapWithData(json::array({0, 1, 2, 3}), "");
    // A copy of the top-level layer, so the changes below go only to the copy nested in the group,
    // and layer 0 keeps every default.
    json inner = map["layers"][0];
    inner["visible"] = false;
    inner["opacity"] = 0.25;
    inner["offsetx"] = -3.5;
    inner["offsety"] = 2;
    // The group becomes layer 1 and holds two children: the changed tile layer and an empty,
    // hidden object layer.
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
    // Layer 0 has no visible, opacity or offset keys, so these lines check the defaults: shown,
    // fully opaque, no shift.
    const tson::Layer& plain = parsed->getLayers()[0];
    EXPECT_TRUE(plain.isVisible());
    EXPECT_EQ(plain.getOpacity(), 1.f);
    EXPECT_EQ(plain.getOffset().x, 0.f);
    const tson::Layer& group = parsed->getLayers()[1];
    // The group keeps its own opacity and offset, and the child is expected to keep its own values
    // too: 0.25 and -3.5, not values combined with the group's 0.5 and 4.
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
    // The nested tile layer still holds its four gids unchanged.
    EXPECT_EQ(tiles.getData(), (std::vector<std::uint32_t>{0, 1, 2, 3}));
    EXPECT_EQ(group.getLayers()[1].getType(), tson::LayerType::ObjectGroup);
    EXPECT_FALSE(group.getLayers()[1].isVisible());
}

TEST(TilesonTiledFeatures, TilesetsKeepTileSizeMarginAndSpacingAndTakeTheMapsTileSizeWithoutOne)
{
    // The first tileset gives no tile size, margin or spacing of its own.
    json map = mapWithData(json::array({0, 1, 2, 3}), "");
    // A second tileset that starts at gid 11, just past the first one's 10 gids, and sets all four
    // values itself.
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
    // Taken from the map's 16 by 8 because the tileset gives none; its margin defaults to 0.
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
    // Each key gets a value of the wrong JSON kind: a number where a bool belongs, text where
    // numbers belong. 1e30 is a number, yet it is still expected to be refused.
    const std::vector<std::pair<const char*, json>> cases{
        {"visible", 1}, {"opacity", "half"}, {"offsetx", "3"}, {"offsety", 1e30}};
    for (const auto& [key, value] : cases)
    {
        SCOPED_TRACE(key);
        json map = mapWithData(json::array({0, 1, 2, 3}), "");
        // Only one key is broken per map, so the ParseError belongs to that key alone.
        map["layers"][0][key] = value;
        EXPECT_EQ(read(map)->getStatus(), S::ParseError);
    }
}

namespace
{
/// The 2 x 2 map with an object layer of two tile objects, an image layer and an animated image collection.
json mapWithTileObjectsAndPictures()
{
    // Starts from the plain 2 x 2 map, whose tileset holds tiles 0 to 9 from gid 1.
    json map = mapWithData(json::array({0, 1, 2, 3}), "");
    // Tile 2 of that tileset gets a two-frame animation; the second frame's duration of 0 is the
    // one the animation test reads back as 1.
    map["tilesets"][0]["tiles"] = json::array(
        {{{"id", 2},
          {"animation",
           json::array({{{"tileid", 2}, {"duration", 100}}, {{"tileid", 3}, {"duration", 0}}})}}});
    // An image collection: columns 0 and a picture per tile instead of one sheet. Its tile ids are
    // 0 and 7 although its tilecount is 2. Tile 7 gives no picture size, has a non-ASCII UTF-8
    // file name and an animation that shows tile 0 of the same collection.
    map["tilesets"].push_back(
        {{"firstgid", 11},
         {"tilecount", 2},
         {"name", "props"},
         {"columns", 0},
         {"tiles",
          json::array({{{"id", 0}, {"image", "props/barrel.png"}, {"imagewidth", 24}, {"imageheight", 40}},
                       {{"id", 7},
                        {"image", "props/\xc3\x89"
                                  "b\xc3\xa8ne.png"},
                        {"animation", json::array({{{"tileid", 7}, {"duration", 50}},
                                                   {{"tileid", 0}, {"duration", 70}}})}}})}});
    // The object layer becomes layer 1. Its tile object's gid is expected to read as 11 with both
    // flip flags, which is the props collection's first gid; the second object is a hidden plain
    // object with no gid.
    map["layers"].push_back(
        {{"name", "Things"},
         {"type", "objectgroup"},
         {"objects",
          json::array(
              {{{"name", "Barrel"},
                {"x", 10},
                {"y", 40},
                {"width", 24},
                {"height", 40},
                {"gid", 3221225483u}},
               {{"name", "Hidden"}, {"x", 0}, {"y", 0}, {"width", 0}, {"height", 0}, {"visible", false}}})}});
    // Image layers 2 and 3: one with a relative non-ASCII path, and one with an empty image, which
    // must read as no picture.
    map["layers"].push_back(
        {{"name", "Sky"}, {"type", "imagelayer"}, {"image", "../sky/\xc3\xa9t\xc3\xa9.png"}});
    map["layers"].push_back({{"name", "Blank"}, {"type", "imagelayer"}, {"image", ""}});
    return map;
}
} // namespace

TEST(TilesonTiledFeatures, TileObjectsKeepTheirGidWithFlipsAndObjectsTheirVisibility)
{
    const auto parsed = read(mapWithTileObjectsAndPictures());
    ASSERT_EQ(parsed->getStatus(), S::OK) << parsed->getStatusMessage();
    // Layer 1 is the object layer built above.
    const std::vector<tson::Object>& objects = parsed->getLayers()[1].getObjects();
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects[0].getGid(), 11u | tson::FLIPPED_HORIZONTALLY | tson::FLIPPED_VERTICALLY);
    EXPECT_TRUE(objects[0].isVisible());
    // Masking off the flag bits leaves 11, the props collection's firstgid, so the lookup must
    // find the second tileset and not the first, which ends at gid 10.
    EXPECT_EQ(parsed->findTileset(objects[0].getGid() & ~tson::GID_FLAGS), &parsed->getTilesets()[1]);
    // An object without a gid reads as 0.
    EXPECT_EQ(objects[1].getGid(), 0u);
    EXPECT_FALSE(objects[1].isVisible());
}

TEST(TilesonTiledFeatures, ImageLayersKeepTheirPictureAsWrittenInUtf8)
{
    const auto parsed = read(mapWithTileObjectsAndPictures());
    ASSERT_EQ(parsed->getStatus(), S::OK) << parsed->getStatusMessage();
    const tson::Layer& sky = parsed->getLayers()[2];
    EXPECT_EQ(sky.getType(), tson::LayerType::ImageLayer);
    // u8path builds the expected path from UTF-8 bytes, so the comparison does not depend on the
    // platform's narrow encoding.
    EXPECT_EQ(sky.getImagePath(), std::filesystem::u8path("../sky/\xc3\xa9t\xc3\xa9.png"));
    EXPECT_TRUE(parsed->getLayers()[3].getImagePath().empty());
    // A tile layer has no picture at all.
    EXPECT_TRUE(parsed->getLayers()[0].getImagePath().empty());
}

TEST(TilesonTiledFeatures, TilesetsKeepAnimationsAndImageCollectionsByTileId)
{
    const auto parsed = read(mapWithTileObjectsAndPictures());
    ASSERT_EQ(parsed->getStatus(), S::OK) << parsed->getStatusMessage();
    const tson::Tileset& cut = parsed->getTilesets()[0];
    // The sheet-based tileset has no per-tile pictures; its only tile entry is the animated one,
    // keyed by tile id 2.
    EXPECT_TRUE(cut.getTileImages().empty());
    ASSERT_EQ(cut.getAnimations().size(), 1u);
    const std::vector<tson::Frame>& water = cut.getAnimations().at(2);
    ASSERT_EQ(water.size(), 2u);
    EXPECT_EQ(water[0].tileId, 2u);
    EXPECT_EQ(water[0].durationMs, 100);
    EXPECT_EQ(water[1].tileId, 3u);
    EXPECT_EQ(water[1].durationMs, 1) << "a frame of 0 ms lasts the shortest time the game can show";

    const tson::Tileset& props = parsed->getTilesets()[1];
    // A collection has no sheet image, only pictures by tile id.
    EXPECT_TRUE(props.getImagePath().empty());
    ASSERT_EQ(props.getTileImages().size(), 2u);
    const tson::TileImage& barrel = props.getTileImages().at(0);
    EXPECT_EQ(barrel.path, std::filesystem::path("props/barrel.png"));
    EXPECT_EQ(barrel.size.x, 24);
    EXPECT_EQ(barrel.size.y, 40);
    const tson::TileImage& ebony = props.getTileImages().at(7);
    EXPECT_EQ(ebony.path, std::filesystem::u8path("props/\xc3\x89"
                                                  "b\xc3\xa8ne.png"));
    // Tile 7 gave no imagewidth, so its size reads as 0.
    EXPECT_EQ(ebony.size.x, 0);
    ASSERT_EQ(props.getAnimations().at(7).size(), 2u);
    EXPECT_EQ(props.getAnimations().at(7)[1].tileId, 0u);
    EXPECT_EQ(props.getAnimations().at(7)[1].durationMs, 70);
}

TEST(TilesonTiledFeatures, BrokenTileObjectsAnimationsAndCollectionsAreRefused)
{
    // One mutation of the valid map per row, with the status it must cause.
    struct Case
    {
        const char* what;
        std::function<void(json&)> breakIt;
        S status;
    };
    // Worked numbers for the range rows: a tile id of 4294967285 in the collection, with firstgid
    // 11, gives 4294967296, one past the largest 32-bit gid. Tileid 10 is past the first tileset's
    // tiles 0 to 9, and tileid 3 is neither of the collection's ids 0 and 7.
    const std::vector<Case> cases{
        {"gid beyond 32 bits", [](json& m) { m["layers"][1]["objects"][0]["gid"] = 4294967296ull; },
         S::ParseError},
        {"negative gid", [](json& m) { m["layers"][1]["objects"][0]["gid"] = -1; }, S::ParseError},
        {"gid as text", [](json& m) { m["layers"][1]["objects"][0]["gid"] = "11"; }, S::ParseError},
        {"object visible as a number", [](json& m) { m["layers"][1]["objects"][1]["visible"] = 0; },
         S::ParseError},
        {"image layer picture as a number", [](json& m) { m["layers"][2]["image"] = 5; }, S::ParseError},
        {"tiles not an array", [](json& m) { m["tilesets"][0]["tiles"] = json::object(); }, S::ParseError},
        {"tile without id", [](json& m) { m["tilesets"][0]["tiles"][0].erase("id"); }, S::MissingData},
        {"tile id past the largest gid",
         [](json& m) { m["tilesets"][1]["tiles"][0]["id"] = 4294967295ull - 10; }, S::ParseError},
        {"negative frame duration",
         [](json& m) { m["tilesets"][0]["tiles"][0]["animation"][0]["duration"] = -1; }, S::ParseError},
        {"frame without duration",
         [](json& m) { m["tilesets"][0]["tiles"][0]["animation"][0].erase("duration"); }, S::MissingData},
        {"frame of a tile past the tileset",
         [](json& m) { m["tilesets"][0]["tiles"][0]["animation"][1]["tileid"] = 10; }, S::ParseError},
        {"frame of a tile the collection lacks",
         [](json& m) { m["tilesets"][1]["tiles"][1]["animation"][1]["tileid"] = 3; }, S::ParseError},
        {"animation not an array", [](json& m) { m["tilesets"][0]["tiles"][0]["animation"] = 3; },
         S::ParseError},
        {"tile picture as a number", [](json& m) { m["tilesets"][1]["tiles"][0]["image"] = 1; },
         S::ParseError},
        {"negative tile picture width", [](json& m) { m["tilesets"][1]["tiles"][0]["imagewidth"] = -24; },
         S::ParseError},
    };
    for (const Case& c : cases)
    {
        // A fresh map for each row, since breakIt changes it in place.
        json map = mapWithTileObjectsAndPictures();
        c.breakIt(map);
        const auto parsed = read(map);
        EXPECT_EQ(parsed->getStatus(), c.status) << c.what << ": " << parsed->getStatusMessage();
        // A refused map keeps neither tilesets nor layers, so no half-read model is left behind.
        EXPECT_TRUE(parsed->getTilesets().empty() && parsed->getLayers().empty()) << c.what;
    }
}
