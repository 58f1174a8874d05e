/*
 * Exercises the JSON side of the map reader. smallMap builds a valid two-by-two map as Tiled
 * writes it, and read serialises it with dump and hands the text to a fresh Tileson. Most tests
 * change one part of that map before reading it. The tests check sizes, layers, tilesets, objects,
 * typed properties, base64 tile data and reading from a file. They also check that every broken
 * map or non-map text ends with a non-OK status, a non-empty message and, for broken maps, no
 * layers and no tilesets.
 */
#include "level/Tileson.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <functional>
#include <string>

using nlohmann::json;

namespace
{

/// A 2 x 2 map with one tile layer, one object layer and one tileset, as Tiled writes it.
json smallMap()
{
    // The property order matters: the broken-map cases change properties by index, where 1 is
    // Columns, 2 AnimationSpeed, 3 Solid and 4 Tint. The Floor gid 2147483649 keeps its high flag
    // bit, read back as 0x80000001. The Wall object uses "class" where Player0 uses "type".
    return json::parse(R"({
      "width": 2, "height": 2, "tilewidth": 16, "tileheight": 8, "orientation": "orthogonal", "infinite": false,
      "tilesets": [
        {"firstgid": 1, "tilecount": 10, "name": "ground", "image": "tiles/ground.png", "columns": 4},
        {"firstgid": 11, "tilecount": 4, "name": "walls", "image": "walls.png"}
      ],
      "layers": [
        {"name": "Floor", "type": "tilelayer", "width": 2, "height": 2, "data": [0, 5, 2147483649, 6],
         "visible": true, "opacity": 1},
        {"name": "Objects", "type": "objectgroup", "objects": [
          {"name": "Player0", "type": "Sprite", "x": 100.75, "y": 200, "width": 32, "height": 31.9,
           "properties": [
             {"name": "Texture", "type": "string", "value": "hero.png"},
             {"name": "Columns", "type": "int", "value": 4},
             {"name": "AnimationSpeed", "type": "float", "value": 0.25},
             {"name": "Solid", "type": "bool", "value": true},
             {"name": "Tint", "type": "color", "value": "#ff00ff00"}
           ]},
          {"name": "Wall", "class": "Collider", "x": -4, "y": 0, "width": 10, "height": 20}
        ]}
      ]
    })");
}

// A new Tileson for each read, so no state carries over between parses.
std::unique_ptr<tson::Map> read(const json& map)
{
    return tson::Tileson{}.parseJson(map.dump());
}

/// The small map whose first object carries a class property nested far deeper than any real map.
std::string deeplyNestedProperty()
{
    json map = smallMap();
    // Replaces Tint, property 4, with a class property whose value is a placeholder.
    map["layers"][1]["objects"][0]["properties"][4] = {{"name", "Deep"}, {"type", "class"}, {"value", "@"}};
    std::string text = map.dump();
    // The quoted placeholder is three characters in the dumped text. Swapping it for 300000
    // opening and closing brackets puts nesting deeper than the plain 200000 case inside a
    // property value.
    text.replace(text.find("\"@\""), 3, std::string(300000, '[') + std::string(300000, ']'));
    return text;
}

} // namespace

TEST(Tileson, ReadsSizesLayersTilesetsAndObjectsInFileOrder)
{
    const auto map = read(smallMap());
    ASSERT_EQ(map->getStatus(), tson::ParseStatus::OK) << map->getStatusMessage();
    // getSize counts tiles, while getTileSize below counts pixels.
    EXPECT_EQ(map->getSize().x, 2);
    EXPECT_EQ(map->getSize().y, 2);
    EXPECT_EQ(map->getTileSize().x, 16);
    EXPECT_EQ(map->getTileSize().y, 8);

    ASSERT_EQ(map->getTilesets().size(), 2u);
    const tson::Tileset& walls = map->getTilesets()[1];
    EXPECT_EQ(walls.getFirstgid(), 11u);
    EXPECT_EQ(walls.getTileCount(), 4u);
    EXPECT_EQ(walls.getName(), "walls");
    EXPECT_EQ(map->getTilesets()[0].getImagePath(), std::filesystem::path("tiles/ground.png"));

    ASSERT_EQ(map->getLayers().size(), 2u);
    const tson::Layer& floor = map->getLayers()[0];
    EXPECT_EQ(floor.getName(), "Floor");
    EXPECT_EQ(floor.getType(), tson::LayerType::TileLayer);
    EXPECT_EQ(floor.getSize().x, 2);
    // The flag bit of the third cell survives reading.
    EXPECT_EQ(floor.getData(), (std::vector<std::uint32_t>{0, 5, 0x80000001u, 6}));
    EXPECT_TRUE(floor.getObjects().empty());

    const tson::Layer& objects = map->getLayers()[1];
    EXPECT_EQ(objects.getType(), tson::LayerType::ObjectGroup);
    // An object group has neither a size nor tile data.
    EXPECT_EQ(objects.getSize().x, 0);
    EXPECT_TRUE(objects.getData().empty());
    ASSERT_EQ(objects.getObjects().size(), 2u);
    const tson::Object& player = objects.getObjects()[0];
    EXPECT_EQ(player.getName(), "Player0");
    EXPECT_EQ(player.getType(), "Sprite");
    // Fractions are dropped: 100.75 becomes 100 and, below, 31.9 becomes 31.
    EXPECT_EQ(player.getPosition().x, 100);
    EXPECT_EQ(player.getPosition().y, 200);
    EXPECT_EQ(player.getSize().y, 31);
    // The Wall object's "class" key is read as its type.
    EXPECT_EQ(objects.getObjects()[1].getType(), "Collider");
    EXPECT_EQ(objects.getObjects()[1].getPosition().x, -4);
}

TEST(Tileson, KeepsCustomPropertiesWithTheirTypes)
{
    const auto map = read(smallMap());
    ASSERT_EQ(map->getStatus(), tson::ParseStatus::OK) << map->getStatusMessage();
    const tson::PropertyCollection& properties = map->getLayers()[1].getObjects()[0].getProperties();
    ASSERT_EQ(properties.get().size(), 5u);

    const tson::Property* texture = properties.getProperty("Texture");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getType(), tson::Type::String);
    EXPECT_EQ(texture->getValue<std::string>(), "hero.png");
    EXPECT_EQ(properties.getProperty("Columns")->getType(), tson::Type::Int);
    EXPECT_EQ(properties.getProperty("Columns")->getValue<int>(), 4);
    // Asking an int property for a string gives an empty string, not "4".
    EXPECT_EQ(properties.getProperty("Columns")->getValue<std::string>(), "");
    EXPECT_EQ(properties.getProperty("AnimationSpeed")->getType(), tson::Type::Float);
    EXPECT_FLOAT_EQ(properties.getProperty("AnimationSpeed")->getValue<float>(), 0.25f);
    EXPECT_EQ(properties.getProperty("Solid")->getType(), tson::Type::Boolean);
    EXPECT_TRUE(properties.getProperty("Solid")->getValue<bool>());
    EXPECT_EQ(properties.getProperty("Tint")->getType(), tson::Type::Color);
    // An absent name gives nullptr, so callers must check before dereferencing.
    EXPECT_EQ(properties.getProperty("Rows"), nullptr);
}

TEST(Tileson, KeepsAClassPropertyValueAsItsJsonText)
{
    json map = smallMap();
    const json value = {{"inner", {{"list", {1, 2}}}}};
    map["layers"][1]["objects"][0]["properties"][4] = {
        {"name", "Shape"}, {"type", "class"}, {"value", value}};
    const auto parsed = read(map);
    ASSERT_EQ(parsed->getStatus(), tson::ParseStatus::OK) << parsed->getStatusMessage();
    const tson::Property* shape = parsed->getLayers()[1].getObjects()[0].getProperties().getProperty("Shape");
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->getType(), tson::Type::Class);
    // A class property keeps its value as JSON text, equal here to nlohmann's compact dump of the
    // same value.
    EXPECT_EQ(shape->getValue<std::string>(), value.dump());
}

TEST(Tileson, ReadsUncompressedBase64TileDataLikeAnArray)
{
    json map = smallMap();
    map["layers"][0]["encoding"] = "base64";
    map["layers"][0]["data"] = "AAAAAAUAAAABAACABgAAAA==";
    const auto parsed = read(map);
    ASSERT_EQ(parsed->getStatus(), tson::ParseStatus::OK) << parsed->getStatusMessage();
    // The base64 text must give exactly the same cells as smallMap's array.
    EXPECT_EQ(parsed->getLayers()[0].getData(), read(smallMap())->getLayers()[0].getData());
}

TEST(Tileson, ReadsAMapFile)
{
    // Written to the working directory with indentation, so parse reads a multi-line file.
    std::ofstream("small.tmj") << smallMap().dump(2);
    const auto map = tson::Tileson{}.parse("small.tmj");
    ASSERT_EQ(map->getStatus(), tson::ParseStatus::OK) << map->getStatusMessage();
    EXPECT_EQ(map->getLayers()[0].getName(), "Floor");
}

TEST(Tileson, AMissingFileIsReportedAsNotFound)
{
    // The message must name the missing file, and the map is left without layers.
    const auto map = tson::Tileson{}.parse("../assets/no-such-map.tmj");
    EXPECT_EQ(map->getStatus(), tson::ParseStatus::FileNotFound);
    EXPECT_NE(map->getStatusMessage().find("no-such-map.tmj"), std::string::npos);
    EXPECT_TRUE(map->getLayers().empty());
}

TEST(Tileson, BrokenMapsGiveAStatusAndAReasonAndNoLevel)
{
    struct Case
    {
        const char* what;
        std::function<void(json&)> breakIt;
        tson::ParseStatus status;
    };
    using S = tson::ParseStatus;
    // Each case names one change to smallMap and the status it must give. Absent keys give
    // MissingData; wrong types or out-of-range values give ParseError; unknown compression or bad
    // base64 give DecompressionError; an unwritten tileset file gives FileNotFound. For example,
    // in "gids past 32 bits", firstgid 11 plus 4294967295 tiles ends at gid 4294967305, past 2^32
    // − 1.
    const Case cases[] = {
        {"no width", [](json& m) { m.erase("width"); }, S::MissingData},
        {"width as text", [](json& m) { m["width"] = "2"; }, S::ParseError},
        {"negative height", [](json& m) { m["height"] = -1; }, S::ParseError},
        {"zero tile width", [](json& m) { m["tilewidth"] = 0; }, S::ParseError},
        {"huge map", [](json& m) { m["width"] = m["height"] = 1 << 13; }, S::ParseError},
        {"width beyond 64 bits", [](json& m) { m["width"] = json::parse("18446744073709551615"); },
         S::ParseError},
        {"no layers", [](json& m) { m.erase("layers"); }, S::MissingData},
        {"layers not an array", [](json& m) { m["layers"] = 3; }, S::ParseError},
        {"layer not an object", [](json& m) { m["layers"][0] = 7; }, S::ParseError},
        {"layer without name", [](json& m) { m["layers"][0].erase("name"); }, S::MissingData},
        {"too few tiles",
         [](json& m) {
             // A two-by-two layer needs exactly four gids. Three gids here, or five below, both
             // give MissingData.
             m["layers"][0]["data"] = {1, 2, 3};
         },
         S::MissingData},
        {"too many tiles",
         [](json& m) {
             m["layers"][0]["data"] = {1, 2, 3, 4, 5};
         },
         S::MissingData},
        {"negative gid", [](json& m) { m["layers"][0]["data"][1] = -5; }, S::ParseError},
        {"gid beyond 32 bits", [](json& m) { m["layers"][0]["data"][1] = 4294967296ull; }, S::ParseError},
        {"gid as text", [](json& m) { m["layers"][0]["data"][1] = "5"; }, S::ParseError},
        {"no tile data", [](json& m) { m["layers"][0].erase("data"); }, S::MissingData},
        {"layer beyond the cell limit",
         [](json& m)
         {
             // 4096 × 8192 = 33,554,432 cells in one layer, refused even though the map itself is
             // only two by two.
             m["layers"][0]["width"] = 1 << 12;
             m["layers"][0]["height"] = 1 << 13;
         },
         S::ParseError},
        {"negative layer width", [](json& m) { m["layers"][0]["width"] = -2; }, S::ParseError},
        {"data compressed in a way Tiled does not write",
         [](json& m)
         {
             m["layers"][0]["encoding"] = "base64";
             // A compression name Tiled does not use is a DecompressionError, not a ParseError.
             m["layers"][0]["compression"] = "lzma";
             m["layers"][0]["data"] = "eJxjYGBgAAAABAAB";
         },
         S::DecompressionError},
        {"base64 with a bad letter",
         [](json& m)
         {
             m["layers"][0]["encoding"] = "base64";
             // '*' lies outside the base64 alphabet.
             m["layers"][0]["data"] = "AAAA*AUAAAABAACABgAAAA==";
         },
         S::DecompressionError},
        {"base64 one tile short",
         [](json& m)
         {
             m["layers"][0]["encoding"] = "base64";
             // Base64 data that is too short for the layer gives MissingData, as a short array
             // does, rather than DecompressionError.
             m["layers"][0]["data"] = "AAAAAAUAAAAAAAAA";
         },
         S::MissingData},
        {"text data without base64", [](json& m) { m["layers"][0]["data"] = "AAAA"; }, S::ParseError},
        {"chunked data", [](json& m) { m["layers"][0]["chunks"] = json::array(); }, S::ParseError},
        {"infinite map", [](json& m) { m["infinite"] = true; }, S::ParseError},
        {"infinite as a number", [](json& m) { m["infinite"] = 1; }, S::ParseError},
        {"tileset without firstgid", [](json& m) { m["tilesets"][0].erase("firstgid"); }, S::MissingData},
        {"firstgid 0", [](json& m) { m["tilesets"][0]["firstgid"] = 0; }, S::ParseError},
        {"gids past 32 bits", [](json& m) { m["tilesets"][1]["tilecount"] = 4294967295ull; }, S::ParseError},
        {"missing tileset file",
         [](json& m) {
             // The second tileset becomes a reference to w.tsj, which is never written.
             m["tilesets"][1] = {{"firstgid", 11}, {"source", "w.tsj"}};
         },
         S::FileNotFound},
        {"objects not an array", [](json& m) { m["layers"][1]["objects"] = json::object(); }, S::ParseError},
        {"object without x", [](json& m) { m["layers"][1]["objects"][0].erase("x"); }, S::MissingData},
        {"negative object width", [](json& m) { m["layers"][1]["objects"][0]["width"] = -3; }, S::ParseError},
        {"object far outside int", [](json& m) { m["layers"][1]["objects"][0]["y"] = 1e300; }, S::ParseError},
        {"int property with text",
         [](json& m) { m["layers"][1]["objects"][0]["properties"][1]["value"] = "4"; }, S::ParseError},
        {"int property beyond int",
         [](json& m) { m["layers"][1]["objects"][0]["properties"][1]["value"] = 1ll << 40; }, S::ParseError},
        {"float property beyond float",
         [](json& m) { m["layers"][1]["objects"][0]["properties"][2]["value"] = -1e300; }, S::ParseError},
        {"bool property with a number",
         [](json& m) { m["layers"][1]["objects"][0]["properties"][3]["value"] = 1; }, S::ParseError},
        {"property without value",
         [](json& m) { m["layers"][1]["objects"][0]["properties"][0].erase("value"); }, S::MissingData},
        {"map is an array",
         [](json& m) {
             // The top-level value is not an object at all.
             m = json::array({1, 2});
         },
         S::ParseError},
    };
    for (const Case& c : cases)
    {
        // A fresh map for each case, so only one thing is broken at a time.
        json broken = smallMap();
        c.breakIt(broken);
        const auto map = read(broken);
        EXPECT_EQ(map->getStatus(), c.status) << c.what << ": " << map->getStatusMessage();
        EXPECT_FALSE(map->getStatusMessage().empty()) << c.what;
        // A failed read leaves no partial level: neither layers nor tilesets.
        EXPECT_TRUE(map->getLayers().empty() && map->getTilesets().empty()) << c.what;
    }
}

TEST(Tileson, TextThatIsNotAMapNeverCrashes)
{
    // Empty, truncated, null, array-shaped, cut-off, non-UTF-8, two-document and deeply nested
    // texts. None of them may parse as a map.
    const std::string texts[] = {"",
                                 "{",
                                 "null",
                                 "[]",
                                 "{\"width\":2,",
                                 "\xff\xfe{}",
                                 "{\"a\":1}{}",
                                 std::string(200000, '[') + std::string(200000, ']'),
                                 deeplyNestedProperty()};
    for (const std::string& text : texts)
    {
        const auto map = tson::Tileson{}.parseJson(text);
        // Only the first 20 characters go into the failure message, since some texts run to
        // hundreds of thousands of characters.
        EXPECT_NE(map->getStatus(), tson::ParseStatus::OK) << text.substr(0, 20);
        EXPECT_FALSE(map->getStatusMessage().empty());
    }
}
