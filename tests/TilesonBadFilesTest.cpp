// Maps whose own file, or a tileset or template file they name, cannot be used: each is refused with a
// message that names every file involved and, for a syntax error, the line and column.
#include "level/Tileson.h"
#include "support/TextFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using quagmoor_test::writeFileAtUtf8Path;
using S = tson::ParseStatus;

namespace
{

/// A 1 x 1 TMX map with the given tileset references and objects.
std::string tmxMap(const std::string& tilesets, const std::string& objects = "")
{
    // The map is one cell of 8 x 8 pixels. The tileset text goes before the layers, so the tile
    // layer "Floor" is layer 0 and the object group "Things" is layer 1, the indices the expected
    // messages name. Its CSV data "0" leaves the one cell empty.
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<map width="1" height="1" tilewidth="8" tileheight="8">
)" + tilesets +
           R"(
 <layer name="Floor" width="1" height="1"><data encoding="csv">0</data></layer>
 <objectgroup name="Things">)" +
           objects + R"(</objectgroup>
</map>
)";
}

// One 8 x 8 tile whose image is named relative to the tileset file; the last test expects that
// path back unchanged.
const char* const GOOD_TILESET = R"(<tileset name="t" tilewidth="8" tileheight="8" tilecount="1" columns="1">
 <image source="t.png" width="8" height="8"/></tileset>)";

/// text with its first from replaced by to.
std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    // The text must contain from: otherwise find gives npos and std::string::replace throws
    // std::out_of_range instead of writing a map.
    return text.replace(text.find(from), from.size(), to);
}

/// Layers of 4096 x 4096 cells each, which the map's cell budget allows only eight of.
std::string bigLayers(int count)
{
    // Each layer declares 4096 x 4096 = 16,777,216 cells, so nine layers pass the budget that
    // eight fill.
    std::string text;
    for (int i = 0; i < count; ++i)
        text += R"(<layer name="Big" width="4096" height="4096"><data encoding="base64">AAAA</data></layer>)";
    return text;
}

} // namespace

// Every case writes its files under maps/ and parses the map. It then checks the status, every
// expected part of the message, and that nothing of the map was kept.
TEST(TilesonBadFiles, EachFaultIsRefusedWithAMessageNamingTheFilesAndWhere)
{
    // The expected message must show this absolute path as written, not joined to the map's
    // folder.
    const std::string absoluteMissing = fs::absolute("elsewhere/none.tsx").generic_u8string();
    // The literal is split because a hex escape takes every hex digit after it: "\x89b" would be
    // read as a single escape.
    const std::string ebene = "\xc3\x89"
                              "b\xc3\xa8ne";
    struct Case
    {
        // Printed with every failing expectation, so it is clear which case failed.
        const char* what;
        /// Writes the files; the map is maps/level.tmx unless it writes maps/level.tmj.
        std::function<void()> write;
        S status;
        // Each part must occur somewhere in the status message, which may say more. The broken
        // tileset case, for example, leaves the parser's own wording after "3:1: " open.
        std::vector<std::string> said;
    };
    const std::vector<Case> cases{
        {"missing tileset file",
         [] {
             // A relative tileset source is looked for beside the map, so the message names
             // maps/tilesets/none.tsx.
             writeFileAtUtf8Path("maps/level.tmx",
                                 tmxMap(R"(<tileset firstgid="1" source="tilesets/none.tsx"/>)"));
         },
         S::FileNotFound,
         {"maps/level.tmx: tileset 0 refers to \"tilesets/none.tsx\": no tileset file at "
          "maps/tilesets/none.tsx"}},
        {"tileset file with an XML syntax error",
         []
         {
             writeFileAtUtf8Path("maps/tilesets/broken.tsx",
                                 "<tileset name=\"t\">\n <image source=\"t.png\"\n</tileset>");
             writeFileAtUtf8Path("maps/level.tmx",
                                 tmxMap(R"(<tileset firstgid="1" source="tilesets/broken.tsx"/>)"));
         },
         S::ParseError,
         {"maps/level.tmx: tileset 0 refers to \"tilesets/broken.tsx\": maps/tilesets/broken.tsx:3:1: "}},
        {"tileset file that Tiled cannot have written",
         []
         {
             // Well-formed JSON whose tile count is negative: refused as out of range, not as a
             // syntax error.
             writeFileAtUtf8Path("maps/tilesets/bad.tsj", R"({"name": "t", "tilecount": -1})");
             writeFileAtUtf8Path("maps/level.tmx",
                                 tmxMap(R"(<tileset firstgid="1" source="tilesets/bad.tsj"/>)"));
         },
         S::ParseError,
         {"maps/level.tmx: tileset 0 refers to \"tilesets/bad.tsj\": maps/tilesets/bad.tsj: the tileset: "
          "\"tilecount\" is out of range (-1)"}},
        {"tileset file that is a template",
         []
         {
             // A template given as a tileset source: the message names the template file and what
             // it is.
             writeFileAtUtf8Path("maps/t.tx", "<template><object width=\"1\" height=\"1\"/></template>");
             writeFileAtUtf8Path("maps/level.tmx", tmxMap(R"(<tileset firstgid="1" source="t.tx"/>)"));
         },
         S::ParseError,
         {"maps/t.tx: the file is a \"template\", not a tileset"}},
        {"missing template file",
         []
         {
             // The object lies in "Things", so the message says layer 1 and the object's ID.
             writeFileAtUtf8Path("maps/level.tmx",
                                 tmxMap("", R"(<object id="1" template="templates/none.tx" x="1" y="1"/>)"));
         },
         S::FileNotFound,
         {"maps/level.tmx: layer 1 \"Things\", object (ID 1) uses template \"templates/none.tx\": no "
          "template "
          "file at "
          "maps/templates/none.tx"}},
        {"template file with a JSON syntax error",
         []
         {
             writeFileAtUtf8Path("maps/templates/broken.tj",
                                 "{\"type\": \"template\",\n \"object\": {\"name\": }}");
             writeFileAtUtf8Path(
                 "maps/level.tmx",
                 tmxMap("", R"(<object id="1" template="templates/broken.tj" x="1" y="1"/>)"));
         },
         S::ParseError,
         {"maps/level.tmx: layer 1 \"Things\", object (ID 1) uses template \"templates/broken.tj\": "
          "maps/templates/broken.tj:2:21: syntax error while parsing value - unexpected '}'"}},
        {"template that refers to itself",
         []
         {
             // A template whose object names the template itself is refused, not followed.
             writeFileAtUtf8Path("maps/self.tx",
                                 R"(<template><object template="self.tx" width="1" height="1"/></template>)");
             writeFileAtUtf8Path("maps/level.tmx",
                                 tmxMap("", R"(<object id="1" template="self.tx" x="1" y="1"/>)"));
         },
         S::ParseError,
         {"uses template \"self.tx\": maps/self.tx: the template's object uses a template itself"}},
        {"template whose tileset file is missing",
         []
         {
             // The template's tileset is looked for beside the template, at
             // maps/templates/none.tsx, not beside the map.
             writeFileAtUtf8Path("maps/templates/tile.tx",
                                 R"(<template><tileset firstgid="1" source="none.tsx"/>
                                                    <object gid="1" width="8" height="8"/></template>)");
             writeFileAtUtf8Path("maps/level.tmx",
                                 tmxMap("", R"(<object id="1" template="templates/tile.tx" x="1" y="1"/>)"));
         },
         S::FileNotFound,
         {"maps/level.tmx: layer 1 \"Things\", object (ID 1) uses template \"templates/tile.tx\": "
          "maps/templates/tile.tx: "
          "the template's tileset \"none.tsx\": no tileset file at maps/templates/none.tsx"}},
        {"template with a tile but no tileset",
         []
         {
             // The object shows tile 3 but the template has no tileset to take it from:
             // MissingData, not a parse error.
             writeFileAtUtf8Path("maps/tile.tj", R"({"object": {"gid": 3, "width": 8, "height": 8}})");
             writeFileAtUtf8Path("maps/level.tmx",
                                 tmxMap("", R"(<object id="1" template="tile.tj" x="1" y="1"/>)"));
         },
         S::MissingData,
         {"maps/tile.tj: the template, whose object shows a tile, has no \"tileset\""}},
        {"missing tileset at an absolute path",
         [absoluteMissing]
         {
             writeFileAtUtf8Path("maps/level.tmx",
                                 tmxMap(R"(<tileset firstgid="1" source=")" + absoluteMissing + R"("/>)"));
         },
         S::FileNotFound,
         {"no tileset file at " + absoluteMissing}},
        {"missing tileset above the map's folder",
         [] {
             // The path is reported without collapsing "..": maps/../shared/none.tsx.
             writeFileAtUtf8Path("maps/level.tmx",
                                 tmxMap(R"(<tileset firstgid="1" source="../shared/none.tsx"/>)"));
         },
         S::FileNotFound,
         {"no tileset file at maps/../shared/none.tsx"}},
        {"missing tileset in an accented folder",
         [ebene]
         {
             // The accented folder name must appear in the message byte for byte, as UTF-8.
             writeFileAtUtf8Path("maps/level.tmx",
                                 tmxMap(R"(<tileset firstgid="1" source=")" + ebene + R"(/none.tsx"/>)"));
         },
         S::FileNotFound,
         {"no tileset file at maps/" + ebene + "/none.tsx"}},
        {"map with an XML syntax error",
         []
         {
             writeFileAtUtf8Path("maps/level.tmx",
                                 "<?xml version=\"1.0\"?>\n<map width=\"1\">\n <layer name=\"a\">\n  "
                                 "<data>\n </layr>\n</map>");
         },
         S::ParseError,
         {"maps/level.tmx:5:4: Start-end tags mismatch"}},
        {"map with a JSON syntax error",
         [] { writeFileAtUtf8Path("maps/level.tmj", "{\n  \"width\": 2,\n  \"h\xc3\xa9ight\": x\n}"); },
         S::ParseError,
         {"maps/level.tmj:3:13: syntax error while parsing value - invalid literal"}},
        {"map past the cell budget",
         [] {
             // The nine big layers go before "Floor". The expected text takes the limit from
             // MAX_MAP_CELLS, so it follows any change to it.
             writeFileAtUtf8Path("maps/level.tmx", replaced(tmxMap(""), " <layer", bigLayers(9) + " <layer"));
         },
         S::ParseError,
         {"more than the " + std::to_string(tson::Tileson::MAX_MAP_CELLS) + " a map may have"}},
        {"template fault in a named object",
         []
         {
             // The second object is the faulty one, and the message names it by both name and ID.
             writeFileAtUtf8Path(
                 "maps/level.tmx",
                 tmxMap("",
                        R"(<object id="1" x="0" y="0"/><object id="7" name="Knight" template="gone.tx"/>)"));
         },
         S::FileNotFound,
         {"maps/level.tmx: layer 1 \"Things\", object \"Knight\" (ID 7) uses template \"gone.tx\": no "
          "template file at maps/gone.tx"}},
        {"empty map file",
         [] { writeFileAtUtf8Path("maps/level.tmx", ""); },
         S::ParseError,
         {"maps/level.tmx: the file is empty"}},
        {"map file of blank lines",
         [] { writeFileAtUtf8Path("maps/level.tmj", "\n  \r\n"); },
         S::ParseError,
         {"maps/level.tmj: the file is empty"}},
        {"empty tileset file",
         []
         {
             // An empty tileset is reported through the map that refers to it, like the other
             // tileset faults.
             writeFileAtUtf8Path("maps/t.tsx", "");
             writeFileAtUtf8Path("maps/level.tmx", tmxMap(R"(<tileset firstgid="1" source="t.tsx"/>)"));
         },
         S::ParseError,
         {"maps/level.tmx: tileset 0 refers to \"t.tsx\": maps/t.tsx: the file is empty"}},
        {"isometric map",
         [] {
             // The orientation attribute is put into the map element itself.
             writeFileAtUtf8Path("maps/level.tmx",
                                 replaced(tmxMap(""), "<map ", "<map orientation=\"isometric\" "));
         },
         S::ParseError,
         {"the map is isometric; the game draws orthogonal maps only"}},
        {"staggered map",
         [] {
             writeFileAtUtf8Path("maps/level.tmx",
                                 replaced(tmxMap(""), "<map ", "<map orientation=\"staggered\" "));
         },
         S::ParseError,
         {"the map is staggered; the game draws orthogonal maps only"}},
        {"hexagonal map in JSON",
         []
         {
             // The same orientation check applies to a JSON map with no layers or tilesets.
             writeFileAtUtf8Path("maps/level.tmj",
                                 R"({"orientation": "hexagonal", "width": 1, "height": 1, "tilewidth": 8,
                                     "tileheight": 8, "tilesets": [], "layers": []})");
         },
         S::ParseError,
         {"the map is hexagonal; the game draws orthogonal maps only"}},
        {"tile data in an unknown encoding",
         [] {
             writeFileAtUtf8Path("maps/level.tmx",
                                 replaced(tmxMap(""), "encoding=\"csv\"", "encoding=\"hex\""));
         },
         S::ParseError,
         {"layer 0 \"Floor\": tile data encoded as \"hex\" is not supported"}},
        {"tile data with an unknown compression",
         []
         {
             // An unknown compression gets its own status, DecompressionError, unlike an unknown
             // encoding.
             writeFileAtUtf8Path("maps/level.tmx",
                                 replaced(tmxMap(""), "encoding=\"csv\">0",
                                          "encoding=\"base64\" compression=\"lz4\">AAAAAA=="));
         },
         S::DecompressionError,
         {"layer 0 \"Floor\": tile data compressed with lz4 is not supported"}},
    };
    for (const Case& c : cases)
    {
        // Clears the previous case's files. A level.tmj left behind would otherwise be chosen by
        // the next line in place of this case's level.tmx.
        fs::remove_all("maps");
        c.write();
        // A case that writes level.tmj makes the map JSON; every other case writes level.tmx.
        const fs::path map = fs::exists("maps/level.tmj") ? "maps/level.tmj" : "maps/level.tmx";
        const auto read = tson::Tileson{}.parse(map);
        EXPECT_EQ(read->getStatus(), c.status) << c.what << ": " << read->getStatusMessage();
        for (const std::string& part : c.said)
            EXPECT_NE(read->getStatusMessage().find(part), std::string::npos)
                << c.what << ":\n  " << read->getStatusMessage() << "\nlacks\n  " << part;
        // A refused map must keep no layers or tilesets half read.
        EXPECT_TRUE(read->getLayers().empty() && read->getTilesets().empty()) << c.what;
    }
}

// Shows that the refusals above come from the faults and not from reading tileset files at all.
TEST(TilesonBadFiles, AGoodTilesetFileBesideTheFaultsReads)
{
    writeFileAtUtf8Path("maps/t.tsx", GOOD_TILESET);
    writeFileAtUtf8Path("maps/level.tmx", tmxMap(R"(<tileset firstgid="1" source="t.tsx"/>)"));
    const auto map = tson::Tileson{}.parse("maps/level.tmx");
    // ASSERT, so a failed read stops the test before index 0 of an empty tileset list is touched.
    ASSERT_EQ(map->getStatus(), S::OK) << map->getStatusMessage();
    // The image path stays as the tileset file wrote it, relative to the tileset's folder.
    EXPECT_EQ(map->getTilesets()[0].getImagePath(), fs::path("t.png"));
}
