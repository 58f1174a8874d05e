// Tiled's XML maps (TMX) read into the same model as the JSON maps, with the same checks.
#include "level/Tileson.h"
#include "support/MapDescription.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <string>
#include <vector>

using nlohmann::json;
using quagmoor_test::describeMap;
using S = tson::ParseStatus;

namespace
{

/// A map with every feature the game reads, as Tiled 1.8 writes it in XML; tiledJsonMap() is the same map
/// in JSON.
const char* const TMX_MAP = R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.8" tiledversion="1.8.2" orientation="orthogonal" renderorder="right-down" width="2" height="2"
     tilewidth="16" tileheight="8" infinite="0" nextlayerid="12" nextobjectid="4">
 <tileset firstgid="1" name="ground" tilewidth="16" tileheight="8" tilecount="10" columns="5" margin="2" spacing="1">
  <image source="tiles/ground.png" width="86" height="20"/>
  <tile id="3">
   <animation>
    <frame tileid="3" duration="120"/>
    <frame tileid="4" duration="0"/>
   </animation>
  </tile>
 </tileset>
 <tileset firstgid="11" name="props" tilewidth="24" tileheight="40" tilecount="2" columns="0">
  <grid orientation="orthogonal" width="1" height="1"/>
  <tile id="0"><image width="24" height="40" source="props/barrel.png"/></tile>
  <tile id="4"><image width="8" height="8" source="props/cup.png"/></tile>
 </tileset>
 <layer id="1" name="Csv" width="2" height="2">
  <data encoding="csv">
0,5,
2147483649,6
</data>
 </layer>
 <layer id="2" name="Base64" width="2" height="2" visible="0" opacity="0.5" offsetx="-3.5" offsety="2">
  <data encoding="base64">
   AAAAAAUAAAABAACABgAAAA==
  </data>
 </layer>
 <objectgroup id="3" name="Things">
  <object id="1" name="Player0" type="Sprite" x="100.75" y="200" width="32" height="31.9">
   <properties>
    <property name="AnimationSpeed" type="float" value="0.25"/>
    <property name="Columns" type="int" value="4"/>
    <property name="Door" type="object" value="3"/>
    <property name="Note">first line
second line</property>
    <property name="Shape" type="class" propertytype="Box">
     <properties>
      <property name="inner" type="class" propertytype="In">
       <properties>
        <property name="on" type="bool" value="true"/>
       </properties>
      </property>
      <property name="size" type="int" value="3"/>
     </properties>
    </property>
    <property name="Solid" type="bool" value="true"/>
    <property name="Sound" type="file" value="../sounds/step.ogg"/>
    <property name="Texture" value="hero.png"/>
    <property name="Tint" type="color" value="#ff00ff00"/>
   </properties>
  </object>
  <object id="2" name="Barrel" gid="3221225483" x="10" y="40" width="24" height="40" visible="0"/>
  <object id="3" name="Wall" class="Collider" x="-4" y="0"/>
 </objectgroup>
 <imagelayer id="4" name="Sky" offsetx="5">
  <image source="../sky/&#xe9;t&#xe9;.png" width="10" height="10"/>
 </imagelayer>
 <group id="5" name="Scenery" opacity="0.5" offsetx="4">
  <layer id="6" name="Zlib" width="2" height="2">
   <data encoding="base64" compression="zlib">eJxjYGBgYAViRgaGBjYgDQAC7ACN</data>
  </layer>
  <group id="7" name="Inner" visible="0">
   <layer id="8" name="Gzip" width="2" height="2">
    <data encoding="base64" compression="gzip">H4sIAAAAAAACA2NgYGBgBWJGBoYGNiANAJXTPywQAAAA</data>
   </layer>
   <layer id="9" name="Zstd" width="2" height="2">
    <data encoding="base64" compression="zstd">KLUv/QRYgQAAAAAAAAUAAAABAACABgAAAKm5IXY=</data>
   </layer>
  </group>
  <imagelayer id="10" name="Empty"/>
 </group>
 <layer id="11" name="Elements" width="2" height="2">
  <data>
   <tile/>
   <tile gid="5"/>
   <tile gid="2147483649"/>
   <tile gid="6"/>
  </data>
 </layer>
</map>
)";

// Builds by hand the JSON counterpart of TMX_MAP, key for key, so the two parses can be compared
// through describeMap.
json tiledJsonMap()
{
    // Every tile layer of the XML map decodes to these four gids, whatever its encoding or
    // compression, so the JSON gives them all as one plain array.
    const json cells = {0, 5, 2147483649u, 6};
    // Makes a tile layer from the shared gids; update merges the extra keys over the base and
    // replaces any key already present.
    auto tiles = [&cells](const char* name, json extra = json::object())
    {
        json layer = {{"name", name}, {"type", "tilelayer"}, {"width", 2}, {"height", 2}, {"data", cells}};
        layer.update(extra);
        return layer;
    };
    // Properties in the XML's order. Where the XML gives no type, as for Note and Texture, the
    // JSON says string, and the class Shape is a nested object value instead of child property
    // elements.
    const json properties =
        json::array({{{"name", "AnimationSpeed"}, {"type", "float"}, {"value", 0.25}},
                     {{"name", "Columns"}, {"type", "int"}, {"value", 4}},
                     {{"name", "Door"}, {"type", "object"}, {"value", 3}},
                     {{"name", "Note"}, {"type", "string"}, {"value", "first line\nsecond line"}},
                     {{"name", "Shape"},
                      {"type", "class"},
                      {"propertytype", "Box"},
                      {"value", {{"inner", {{"on", true}}}, {"size", 3}}}},
                     {{"name", "Solid"}, {"type", "bool"}, {"value", true}},
                     {{"name", "Sound"}, {"type", "file"}, {"value", "../sounds/step.ogg"}},
                     {{"name", "Texture"}, {"type", "string"}, {"value", "hero.png"}},
                     {{"name", "Tint"}, {"type", "color"}, {"value", "#ff00ff00"}}});
    // Attributes that the XML leaves out are written here with their defaults: the Wall object's
    // width and height as 0, the Empty image layer's image as an empty string. The props
    // collection has no columns key here, although the XML says columns 0.
    return {
        {"width", 2},
        {"height", 2},
        {"tilewidth", 16},
        {"tileheight", 8},
        {"infinite", false},
        {"tilesets",
         {{{"firstgid", 1},
           {"name", "ground"},
           {"tilewidth", 16},
           {"tileheight", 8},
           {"tilecount", 10},
           {"margin", 2},
           {"spacing", 1},
           {"image", "tiles/ground.png"},
           {"tiles",
            {{{"id", 3},
              {"animation", {{{"tileid", 3}, {"duration", 120}}, {{"tileid", 4}, {"duration", 0}}}}}}}},
          {{"firstgid", 11},
           {"name", "props"},
           {"tilewidth", 24},
           {"tileheight", 40},
           {"tilecount", 2},
           {"tiles",
            {{{"id", 0}, {"image", "props/barrel.png"}, {"imagewidth", 24}, {"imageheight", 40}},
             {{"id", 4}, {"image", "props/cup.png"}, {"imagewidth", 8}, {"imageheight", 8}}}}}}},
        {"layers",
         {tiles("Csv"),
          tiles("Base64", {{"visible", false}, {"opacity", 0.5}, {"offsetx", -3.5}, {"offsety", 2}}),
          {{"name", "Things"},
           {"type", "objectgroup"},
           {"objects",
            {{{"name", "Player0"},
              {"type", "Sprite"},
              {"x", 100.75},
              {"y", 200},
              {"width", 32},
              {"height", 31.9},
              {"properties", properties}},
             {{"name", "Barrel"},
              {"gid", 3221225483u},
              {"x", 10},
              {"y", 40},
              {"width", 24},
              {"height", 40},
              {"visible", false}},
             {{"name", "Wall"}, {"class", "Collider"}, {"x", -4}, {"y", 0}, {"width", 0}, {"height", 0}}}}},
          {{"name", "Sky"},
           {"type", "imagelayer"},
           {"offsetx", 5},
           {"image", "../sky/\xc3\xa9t\xc3\xa9.png"}},
          {{"name", "Scenery"},
           {"type", "group"},
           {"opacity", 0.5},
           {"offsetx", 4},
           {"layers",
            {tiles("Zlib"),
             {{"name", "Inner"},
              {"type", "group"},
              {"visible", false},
              {"layers", {tiles("Gzip"), tiles("Zstd")}}},
             {{"name", "Empty"}, {"type", "imagelayer"}, {"image", ""}}}}},
          tiles("Elements")}}};
}

// Removes everything from the first occurrence of from through the end of the first to found at or
// after it. When from equals to, as it does below, only that one tag is taken out. from must occur
// in text.
std::string withoutPart(std::string text, const std::string& from, const std::string& to)
{
    const std::size_t start = text.find(from);
    return text.erase(start, text.find(to, start) + to.size() - start);
}

} // namespace

// Both models are turned into describeMap's text, so any difference between the XML read and the
// JSON read shows up in one comparison.
TEST(TilesonTmx, ReadsEveryFeatureAsTheSameMapInJsonReads)
{
    const auto tmx = tson::Tileson{}.parseXml(TMX_MAP);
    ASSERT_EQ(tmx->getStatus(), S::OK) << tmx->getStatusMessage();
    EXPECT_EQ(describeMap(*tmx), describeMap(*tson::Tileson{}.parseJson(tiledJsonMap().dump())));
}

TEST(TilesonTmx, KeepsWhatOnlyXmlWritesItsOwnWay)
{
    const auto map = tson::Tileson{}.parseXml(TMX_MAP);
    ASSERT_EQ(map->getStatus(), S::OK) << map->getStatusMessage();
    // 0x80000001 is the same number as the 2147483649 written in the map.
    const std::vector<std::uint32_t> cells{0, 5, 0x80000001u, 6};
    const std::vector<tson::Layer>& layers = map->getLayers();
    // Six top-level layers: Csv, Base64, Things, Sky, the Scenery group and Elements; the group's
    // children sit inside it, not in this list.
    ASSERT_EQ(layers.size(), 6u);
    EXPECT_EQ(layers[0].getData(), cells) << "CSV";
    EXPECT_EQ(layers[5].getData(), cells) << "<tile> elements";
    EXPECT_FALSE(layers[1].isVisible());
    EXPECT_EQ(layers[1].getOffset().x, -3.5f);

    // The XML-only forms of properties: multi-line text in the element body, and a class given as
    // nested property elements, which must come back as compact JSON text. An object reference is
    // kept as the text "3".
    const tson::PropertyCollection& properties = layers[2].getObjects()[0].getProperties();
    EXPECT_EQ(properties.getProperty("Note")->getValue<std::string>(), "first line\nsecond line");
    EXPECT_EQ(properties.getProperty("Shape")->getType(), tson::Type::Class);
    EXPECT_EQ(properties.getProperty("Shape")->getValue<std::string>(), R"({"inner":{"on":true},"size":3})");
    EXPECT_EQ(properties.getProperty("Door")->getValue<std::string>(), "3");
    EXPECT_EQ(properties.getProperty("Columns")->getValue<int>(), 4);
    // Texture has no type attribute, so it defaults to string.
    EXPECT_EQ(properties.getProperty("Texture")->getType(), tson::Type::String);

    const tson::Object& barrel = layers[2].getObjects()[1];
    EXPECT_EQ(barrel.getGid(), 11u | tson::FLIPPED_HORIZONTALLY | tson::FLIPPED_VERTICALLY);
    EXPECT_FALSE(barrel.isVisible());
    const tson::Object& wall = layers[2].getObjects()[2];
    EXPECT_EQ(wall.getType(), "Collider") << "Tiled 1.9 writes class= where 1.8 writes type=";
    // Wall has no width attribute, so its size is 0.
    EXPECT_EQ(wall.getSize().x, 0);

    EXPECT_EQ(layers[3].getImagePath(), std::filesystem::u8path("../sky/\xc3\xa9t\xc3\xa9.png"));
    // The cup's size comes from the width of 8 on its image element.
    EXPECT_EQ(map->getTilesets()[1].getTileImages().at(4).size.x, 8);
    // The 0 ms frame again reads as 1.
    EXPECT_EQ(map->getTilesets()[0].getAnimations().at(3)[1].durationMs, 1);
    // Scenery, then its Inner group, then Inner's second layer, Zstd: layers nested two groups
    // deep keep their place.
    EXPECT_EQ(layers[4].getLayers()[1].getLayers()[1].getName(), "Zstd");
}

TEST(TilesonTmx, TheFormatIsTakenFromTheContentNotTheName)
{
    // XML is written under a JSON extension and JSON under a TMX one, both in the working
    // directory. The JSON starts with a newline and spaces, so detection has to look past leading
    // whitespace.
    std::ofstream("xml.tmj") << TMX_MAP;
    std::ofstream("json.tmx") << "\n  " << tiledJsonMap().dump(1);
    const auto xml = tson::Tileson{}.parse("xml.tmj");
    const auto fromJson = tson::Tileson{}.parse("json.tmx");
    ASSERT_EQ(xml->getStatus(), S::OK) << xml->getStatusMessage();
    ASSERT_EQ(fromJson->getStatus(), S::OK) << fromJson->getStatusMessage();
    // Both files hold the same map, so the two models must match.
    EXPECT_EQ(describeMap(*xml), describeMap(*fromJson));
}

TEST(TilesonTmx, BrokenMapsAreRefusedWithTheSameChecksAsJson)
{
    // Each case replaces the first occurrence of from in TMX_MAP with to, then expects a status
    // and a piece of the message.
    struct Case
    {
        const char* what;
        std::string from;
        std::string to;
        S status;
        const char* said;
    };
    // Each from text occurs first where the case means it. width="32" first appears on Player0,
    // tilecount="10" on the ground tileset, and the visible-then-opacity pair only on the Base64
    // layer. The CSV rows turn 4 tiles into 3 or 5, and removing one tile element leaves Elements
    // with 3.
    const std::vector<Case> cases{
        {"unknown encoding", R"(<data encoding="csv">)", R"(<data encoding="hex">)", S::ParseError,
         "layer 0 \"Csv\": tile data encoded as \"hex\" is not supported"},
        {"unknown compression", R"(compression="zlib")", R"(compression="lzma")", S::DecompressionError,
         "tile data compressed with lzma is not supported"},
        {"CSV one tile short", "0,5,\n2147483649,6", "0,5,\n2147483649", S::MissingData, "has 3 tiles"},
        {"CSV one tile long", "0,5,\n2147483649,6", "0,5,\n2147483649,6,7", S::MissingData, "has 5 tiles"},
        {"CSV with a letter", "0,5,\n2147483649,6", "0,5,\nx,6", S::ParseError,
         "tile 2 of the CSV data is not a 32-bit unsigned number"},
        {"CSV beyond 32 bits", "0,5,\n2147483649,6", "0,5,\n4294967296,6", S::ParseError, "tile 2"},
        {"CSV ending in a comma", "0,5,\n2147483649,6", "0,5,\n2147483649,6,", S::ParseError,
         "ends with a comma"},
        {"CSV without commas", "0,5,\n2147483649,6", "0 5 2147483649 6", S::ParseError,
         "where a comma should"},
        {"base64 one tile short", "AAAAAAUAAAABAACABgAAAA==", "AAAAAAUAAAABAACA", S::MissingData,
         "has 12 bytes"},
        {"too few <tile> elements", "<tile gid=\"6\"/>", "", S::MissingData, "\"Elements\" has 3 tiles"},
        {"visible neither 0 nor 1", R"(visible="0" opacity)", R"(visible="yes" opacity)", S::ParseError,
         "\"visible\" is not true or false"},
        {"width not a number", R"(width="2" height="2"
     tilewidth)",
         R"(width="two" height="2"
     tilewidth)",
         S::ParseError, "map: \"width\" is not a whole number"},
        {"negative tile count", R"(tilecount="10")", R"(tilecount="-10")", S::ParseError,
         "\"tilecount\" is out of range"},
        {"object of negative width", R"(width="32")", R"(width="-32")", S::ParseError,
         "\"width\" is negative"},
        {"int property of text", R"(type="int" value="4")", R"(type="int" value="four")", S::ParseError,
         "property \"Columns\": the value does not fit its type"},
        {"bool property of a number", R"(type="bool" value="true"/>
    <property name="Sound")",
         R"(type="bool" value="1"/>
    <property name="Sound")",
         S::ParseError, "property \"Solid\": the value does not fit its type"},
        {"frame of a missing tile", R"(tileid="4")", R"(tileid="10")", S::ParseError, "shows tile 10"},
        {"infinite map", R"(infinite="0")", R"(infinite="1")", S::ParseError, "untick \"Infinite\""},
        {"chunked data", R"(<data encoding="csv">)",
         R"(<data encoding="csv"><chunk x="0" y="0" width="2" height="2"/>)", S::ParseError,
         "chunked (infinite) tile data is not supported"},
        {"a tileset instead of a map", "<map version", "<tileset version", S::ParseError, "not a map"},
        {"no Tiled file", "<map version", "<svg version", S::ParseError, "holds <svg>"},
    };
    for (const Case& c : cases)
    {
        std::string text = TMX_MAP;
        const std::size_t at = text.find(c.from);
        // A from text that no longer matches the map fails the case, instead of silently testing
        // an unchanged map.
        ASSERT_NE(at, std::string::npos) << c.what;
        text.replace(at, c.from.size(), c.to);
        // rfind at 0 is a starts-with test. When the root tag is renamed to tileset or svg, its
        // closing </map> is swapped for the matching closing tag, so the XML stays well formed and
        // the refusal is about the root's kind.
        if (c.to.rfind("<tileset", 0) == 0 || c.to.rfind("<svg", 0) == 0)
            text = withoutPart(text, "</map>", "</map>") +
                   (c.to.rfind("<svg", 0) == 0 ? "</svg>" : "</tileset>");
        const auto map = tson::Tileson{}.parseXml(text);
        EXPECT_EQ(map->getStatus(), c.status) << c.what << ": " << map->getStatusMessage();
        EXPECT_NE(map->getStatusMessage().find(c.said), std::string::npos)
            << c.what << ": " << map->getStatusMessage();
        // As with JSON, a refused map keeps no layers or tilesets.
        EXPECT_TRUE(map->getLayers().empty() && map->getTilesets().empty()) << c.what;
    }
}

TEST(TilesonTmx, GroupsNestedDeeperThanTheLimitAreRefused)
{
    // One level past the reader's limit.
    const int depth = tson::Tileson::MAX_DEPTH + 1;
    std::string groups;
    for (int i = 0; i < depth; ++i)
        groups += "<group name=\"g\">";
    for (int i = 0; i < depth; ++i)
        groups += "</group>";
    // A map with no tilesets whose only content is the empty nested groups; the message must name
    // the nesting as the reason.
    const std::string text = R"(<map width="1" height="1" tilewidth="8" tileheight="8">)" + groups + "</map>";
    const auto map = tson::Tileson{}.parseXml(text);
    EXPECT_EQ(map->getStatus(), S::ParseError);
    EXPECT_NE(map->getStatusMessage().find("nests deeper than"), std::string::npos)
        << map->getStatusMessage();
}
