// Tilesets kept in their own files (.tsx, .tsj) and object templates (.tx, .tj), referred to from maps of
// either format, with paths relative to the file that names them.
#include "level/Tileson.h"
#include "support/MapDescription.h"
#include "support/TextFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using quagmoor_test::describeMap;
using quagmoor_test::writeFileAtUtf8Path;
using S = tson::ParseStatus;

namespace
{

/// The tilesets and templates that the level in "level/" uses, from folders beside the map's.
void writeLevelFiles()
{
    // Each path inside these files is relative to the file that holds it. ground.tsx sits in
    // tilesets/, so its image "../img/ground.png" is img/ground.png to the map. Tile 2 animates
    // through two frames of 100 and 150 ms.
    writeFileAtUtf8Path("level/tilesets/ground.tsx", R"(<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.8" tiledversion="1.8.2" name="ground" tilewidth="8" tileheight="8" tilecount="10" columns="5">
 <image source="../img/ground.png" width="40" height="16"/>
 <tile id="2">
  <animation><frame tileid="2" duration="100"/><frame tileid="3" duration="150"/></animation>
 </tile>
</tileset>
)");
    // props.tsj is an image collection: it has columns 0 and no tileset image, and each tile has
    // its own image. Its tile ids are 0 and 5 although tilecount is 2, and tile 5's image is
    // absolute.
    writeFileAtUtf8Path("level/tilesets/props.tsj",
                        R"({"type": "tileset", "name": "props", "tilewidth": 24, "tileheight": 40,
 "tilecount": 2, "columns": 0, "tiles": [
  {"id": 0, "image": "../img/props/barrel.png", "imagewidth": 24, "imageheight": 40},
  {"id": 5, "image": "/opt/shared/cup.png", "imagewidth": 8, "imageheight": 8}]})");
    // Only crate.tj refers to crates.tsx; the map does not. Reading that template must therefore
    // add this tileset to the map.
    writeFileAtUtf8Path("level/crates/crates.tsx",
                        R"(<tileset name="crates" tilewidth="16" tileheight="16" tilecount="4" columns="2">
 <image source="crates.png" width="32" height="32"/>
</tileset>
)");
    // The barrel template has its own tileset entry at firstgid 1, so its gid 1 is props tile 0.
    // Its file property is relative to templates/.
    writeFileAtUtf8Path("level/templates/barrel.tx", R"(<?xml version="1.0" encoding="UTF-8"?>
<template>
 <tileset firstgid="1" source="../tilesets/props.tsj"/>
 <object name="Barrel" type="Prop" gid="1" width="24" height="40">
  <properties>
   <property name="Hp" type="int" value="3"/>
   <property name="Label" value="barrel"/>
   <property name="Sound" type="file" value="../sounds/roll.ogg"/>
  </properties>
 </object>
</template>
)");
    // The template's gid carries the horizontal flip flag over gid 8. With firstgid 7, that is
    // tile 1 of crates.
    writeFileAtUtf8Path("level/templates/crate.tj", R"({"type": "template",
 "tileset": {"firstgid": 7, "source": "../crates/crates.tsx"},
 "object": {"name": "Crate", "type": "Prop", "gid": 2147483656, "width": 16, "height": 16, "rotation": 0,
            "visible": true}})");
    // zone.tj has no tileset or gid. It is hidden, has class Trigger, a size of 30 by 20 and one
    // string property; instances 4 and 5 each override part of it.
    writeFileAtUtf8Path("level/templates/zone.tj", R"({"type": "template",
 "object": {"name": "Zone", "class": "Trigger", "width": 30, "height": 20, "visible": false,
            "properties": [{"name": "Kind", "type": "string", "value": "exit"}]}})");
}

// Object 1 overrides the name and Hp and adds Extra. Object 2 gives its own gid, the flip flag
// over gid 16, which is props tile 5. Object 4 sets type, both sides and visibility, and object 5
// sets only its width.
const char* const LEVEL_TMX = R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.8" orientation="orthogonal" width="2" height="1" tilewidth="8" tileheight="8" infinite="0">
 <tileset firstgid="1" source="tilesets/ground.tsx"/>
 <tileset firstgid="11" source="tilesets/props.tsj"/>
 <layer id="1" name="Floor" width="2" height="1"><data encoding="csv">3,11</data></layer>
 <objectgroup id="2" name="Things">
  <object id="1" template="templates/barrel.tx" name="Big barrel" x="5" y="6">
   <properties>
    <property name="Hp" type="int" value="5"/>
    <property name="Extra" type="bool" value="true"/>
   </properties>
  </object>
  <object id="2" template="templates/barrel.tx" gid="2147483664" x="7" y="8"/>
  <object id="3" template="templates/crate.tj" x="9" y="10"/>
  <object id="4" template="templates/zone.tj" type="Exit" x="1" y="2" width="50" height="60" visible="1"/>
  <object id="5" template="templates/zone.tj" x="3" y="4" width="50"/>
 </objectgroup>
</map>
)";

// The same level as LEVEL_TMX, object for object, so the two can be compared after parsing.
const char* const LEVEL_TMJ = R"({"type": "map", "width": 2, "height": 1, "tilewidth": 8, "tileheight": 8,
 "infinite": false,
 "tilesets": [{"firstgid": 1, "source": "tilesets/ground.tsx"}, {"firstgid": 11, "source": "tilesets/props.tsj"}],
 "layers": [
  {"name": "Floor", "type": "tilelayer", "width": 2, "height": 1, "data": [3, 11]},
  {"name": "Things", "type": "objectgroup", "objects": [
   {"id": 1, "template": "templates/barrel.tx", "name": "Big barrel", "x": 5, "y": 6,
    "properties": [{"name": "Hp", "type": "int", "value": 5}, {"name": "Extra", "type": "bool", "value": true}]},
   {"id": 2, "template": "templates/barrel.tx", "gid": 2147483664, "x": 7, "y": 8},
   {"id": 3, "template": "templates/crate.tj", "x": 9, "y": 10},
   {"id": 4, "template": "templates/zone.tj", "type": "Exit", "x": 1, "y": 2, "width": 50, "height": 60,
    "visible": true},
   {"id": 5, "template": "templates/zone.tj", "x": 3, "y": 4, "width": 50}]}]})";

// Rewrites every shared file before writing the map under level/, so each call starts from the
// same files. The map is parsed by path, so relative references resolve from level/.
std::unique_ptr<tson::Map> readLevel(const char* name, const char* text)
{
    writeLevelFiles();
    writeFileAtUtf8Path(std::string("level/") + name, text);
    return tson::Tileson{}.parse(fs::path("level") / name);
}

} // namespace

TEST(TilesonExternalFiles, TilesetFilesGiveTheirTilesWithPathsRelativeToTheMap)
{
    for (const char* name : {"level.tmx", "level.tmj"})
    {
        // Tags any failure inside the loop with the file name being read.
        SCOPED_TRACE(name);
        const auto map = readLevel(name, name[7] == 'x' ? LEVEL_TMX : LEVEL_TMJ);
        ASSERT_EQ(map->getStatus(), S::OK) << map->getStatusMessage();
        // Guards the [0] and [1] accesses below.
        ASSERT_GE(map->getTilesets().size(), 2u);
        const tson::Tileset& ground = map->getTilesets()[0];
        EXPECT_EQ(ground.getName(), "ground");
        EXPECT_EQ(ground.getFirstgid(), 1u);
        EXPECT_EQ(ground.getTileCount(), 10u);
        // The tileset's "../img/ground.png", taken from level/tilesets/, is stored relative to the
        // map's folder.
        EXPECT_EQ(ground.getImagePath(), fs::path("img/ground.png"));
        EXPECT_EQ(ground.getAnimations().at(2)[1].durationMs, 150);
        const tson::Tileset& props = map->getTilesets()[1];
        // The external file has no firstgid; the map's reference supplies 11.
        EXPECT_EQ(props.getFirstgid(), 11u) << "the map gives the firstgid";
        EXPECT_TRUE(props.getImagePath().empty());
        EXPECT_EQ(props.getTileImages().at(0).path, fs::path("img/props/barrel.png"));
        EXPECT_EQ(props.getTileImages().at(5).path, fs::path("/opt/shared/cup.png"))
            << "absolute stays absolute";
        // findTileset returns a pointer into the map's own list, so the lookup of gid 11 is
        // checked by address.
        EXPECT_EQ(map->findTileset(11), &props);
    }
}

TEST(TilesonExternalFiles, TemplateInstancesTakeTheTemplatesValuesUnderTheirOwn)
{
    for (const char* name : {"level.tmx", "level.tmj"})
    {
        SCOPED_TRACE(name);
        const auto map = readLevel(name, name[7] == 'x' ? LEVEL_TMX : LEVEL_TMJ);
        ASSERT_EQ(map->getStatus(), S::OK) << map->getStatusMessage();
        // Layer 0 is Floor; the objects live in layer 1.
        const std::vector<tson::Object>& objects = map->getLayers()[1].getObjects();
        ASSERT_EQ(objects.size(), 5u);

        const tson::Object& big = objects[0];
        EXPECT_EQ(big.getName(), "Big barrel");
        EXPECT_EQ(big.getType(), "Prop");
        EXPECT_EQ(big.getPosition().x, 5);
        EXPECT_EQ(big.getSize().y, 40);
        EXPECT_EQ(big.getGid(), 11u) << "the template's tileset is the map's props tileset";
        const std::vector<tson::Property>& properties = big.getProperties().get();
        // The template gives Hp, Label and Sound, and the instance gives Hp and Extra. Joined by
        // name they make four properties, sorted as Extra, Hp, Label, Sound, and the instance's Hp
        // of 5 replaces the template's 3.
        ASSERT_EQ(properties.size(), 4u) << "merged by name and listed by name, as Tiled lists them";
        EXPECT_EQ(properties[0].getName(), "Extra");
        EXPECT_EQ(properties[1].getName(), "Hp");
        EXPECT_EQ(properties[1].getValue<int>(), 5);
        EXPECT_EQ(properties[2].getValue<std::string>(), "barrel");
        // "../sounds/roll.ogg", taken from level/templates/, is level/sounds/roll.ogg, which is
        // sounds/roll.ogg from the map's folder.
        EXPECT_EQ(properties[3].getValue<std::string>(), "sounds/roll.ogg") << "relative to the map's folder";

        // The instance's gid replaces the template's gid, while the name still comes from the
        // template.
        EXPECT_EQ(objects[1].getGid(), 16u | tson::FLIPPED_HORIZONTALLY) << "the instance's own tile";
        EXPECT_EQ(objects[1].getName(), "Barrel");

        const tson::Object& crate = objects[2];
        EXPECT_EQ(crate.getName(), "Crate");
        ASSERT_EQ(map->getTilesets().size(), 3u) << "a template's tileset that the map lacks joins it";
        const tson::Tileset& crates = map->getTilesets()[2];
        EXPECT_EQ(crates.getName(), "crates");
        // Props starts at 11 and its highest tile id is 5, so its gids run from 11 to 16. Crates
        // is appended after it at 17, although props' tilecount is only 2.
        EXPECT_EQ(crates.getFirstgid(), 17u) << "past the props collection, whose ids reach 5";
        EXPECT_EQ(crates.getImagePath(), fs::path("crates/crates.png"));
        // crate.tj's gid 8 with firstgid 7 is local tile 1. In the map that is 17 + 1 = 18, with
        // the flip flag carried over.
        EXPECT_EQ(crate.getGid(), 18u | tson::FLIPPED_HORIZONTALLY) << "tile 1 of crates, flip kept";

        const tson::Object& exit = objects[3];
        // Object 4 gives type Exit, 50 by 60 and visibility, and each of these replaces the
        // template's Trigger, 30 by 20 and hidden. The Kind property still comes from the
        // template.
        EXPECT_EQ(exit.getType(), "Exit") << "the instance's type replaces the template's class";
        EXPECT_EQ(exit.getSize().x, 50);
        EXPECT_EQ(exit.getSize().y, 60);
        EXPECT_TRUE(exit.isVisible());
        EXPECT_EQ(exit.getProperties().getProperty("Kind")->getValue<std::string>(), "exit");
        const tson::Object& zone = objects[4];
        EXPECT_EQ(zone.getType(), "Trigger");
        EXPECT_FALSE(zone.isVisible());
        // Object 5 gives only a width, so the template's 30 by 20 stays whole.
        EXPECT_EQ(zone.getSize().x, 30) << "Tiled takes a size only when both width and height are given";
        EXPECT_EQ(zone.getSize().y, 20);
    }
}

TEST(TilesonExternalFiles, BothFormatsOfTheSameLevelReadTheSame)
{
    // Both texts refer to the same files under level/, so any difference between how the two
    // formats are read shows up as unequal descriptions.
    EXPECT_EQ(describeMap(*readLevel("level.tmx", LEVEL_TMX)),
              describeMap(*readLevel("level.tmj", LEVEL_TMJ)));
}

TEST(TilesonExternalFiles, AbsoluteParentAndAccentedPathsAreFollowed)
{
    // "Ébène/carte.tmx" refers to a tileset in an accented folder beside it, to one above it with "..", and
    // to one by its absolute path; each tileset's image is relative to the tileset.
    const std::string ebene = "\xc3\x89"
                              "b\xc3\xa8ne";
    // Paths are built from UTF-8 bytes and turned into paths with fs::u8path, so the accented
    // names reach the file system unchanged.
    const std::string ete = "\xc3\xa9t\xc3\xa9";
    writeFileAtUtf8Path(
        ebene + "/tuiles/" + ete + ".tsx", R"(<tileset name=")" + ete +
                                               R"(" tilewidth="8" tileheight="8" tilecount="1" columns="1">
 <image source="../images/)" + ete + R"(.png" width="8" height="8"/></tileset>)");
    writeFileAtUtf8Path("commun/sol.tsj", R"({"name": "sol", "tilewidth": 8, "tileheight": 8, "tilecount": 1,
                                    "image": "sol.png"})");
    // Made absolute from the working directory, and outside the map's folder, so the map can reach
    // it only by its absolute path. It is written into the map with generic_u8string, which uses
    // forward slashes.
    const fs::path absolute = fs::absolute(fs::u8path("loin/" + ete + ".tsj"));
    // Its image "../loin/x.png" leaves loin/ and comes back in, so after normalisation it is x.png
    // beside the tileset.
    writeFileAtUtf8Path(absolute.u8string(), R"({"name": "loin", "tilecount": 1, "image": "../loin/x.png"})");
    writeFileAtUtf8Path(ebene + "/carte.tmx", R"(<map width="1" height="1" tilewidth="8" tileheight="8">
 <tileset firstgid="1" source="tuiles/)" + ete + R"(.tsx"/>
 <tileset firstgid="2" source="../commun/sol.tsj"/>
 <tileset firstgid="3" source=")" + absolute.generic_u8string() +
                                                  R"("/>
 <layer name="Floor" width="1" height="1"><data encoding="csv">3</data></layer>
</map>)");
    const auto map = tson::Tileson{}.parse(fs::u8path(ebene + "/carte.tmx"));
    ASSERT_EQ(map->getStatus(), S::OK) << map->getStatusMessage();
    ASSERT_EQ(map->getTilesets().size(), 3u);
    EXPECT_EQ(map->getTilesets()[0].getName(), ete);
    // The image is relative to tuiles/, so from the map it is tuiles/../images/été.png; both sides
    // are compared after lexically_normal.
    EXPECT_EQ(map->getTilesets()[0].getImagePath(),
              fs::u8path("tuiles/../images/" + ete + ".png").lexically_normal());
    // sol.tsj is one folder above the map's, so its image sol.png becomes ../commun/sol.png from
    // the map.
    EXPECT_EQ(map->getTilesets()[1].getImagePath(), fs::path("../commun/sol.png").lexically_normal());
    EXPECT_EQ(map->getTilesets()[2].getImagePath(), (absolute.parent_path() / "x.png").lexically_normal());
    // A tileset reached by an absolute path keeps an absolute image path.
    EXPECT_TRUE(map->getTilesets()[2].getImagePath().is_absolute());
}
