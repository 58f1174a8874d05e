// The hashes a recording keeps cover every file the map pulls in: a changed tileset or template makes a
// replay name the file that differs, whichever of Tiled's formats the files use.
#include "level/MapHash.h"
#include "app/HeadlessRun.h"
#include "core/FileHash.h"
#include "core/GameVersion.h"
#include "support/Recordings.h"
#include "support/StreamCapture.h"
#include "support/TextFile.h"

#include <SFML/System/Err.hpp>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

using fyr_gd::FileFingerprint;
using fyr_gd::levelFingerprints;
using fyr_gd::mapHash;
using quagmoor_test::readText;
using quagmoor_test::writeFileAtUtf8Path;

namespace
{

/// A map using a JSON tileset, and an XML template that brings an XML tileset of its own.
const std::vector<std::pair<std::string, std::string>> LEVEL_FILES = {
    {"level/moor.tmj", R"({"type": "map", "width": 1, "height": 1, "tilewidth": 8, "tileheight": 8,
 "infinite": false, "tilesets": [{"firstgid": 1, "source": "tiles/ground.tsj"}],
 "layers": [{"name": "Floor", "type": "tilelayer", "width": 1, "height": 1, "data": [1]},
  {"name": "Things", "type": "objectgroup", "objects": [{"id": 1, "template": "templates/crate.tx", "x": 1, "y": 2},
   {"id": 2, "template": "templates/crate.tx", "x": 3, "y": 4}]}]})"},
    {"level/tiles/ground.tsj", R"({"type": "tileset", "name": "ground", "tilewidth": 8, "tileheight": 8,
 "tilecount": 1, "columns": 1, "image": "ground.png", "imagewidth": 8, "imageheight": 8})"},
    {"level/templates/crate.tx", R"(<template><tileset firstgid="1" source="../tiles/crates.tsx"/>
 <object name="Crate" gid="1" width="8" height="8"/></template>)"},
    {"level/tiles/crates.tsx",
     R"(<tileset name="crates" tilewidth="8" tileheight="8" tilecount="1" columns="1">
 <image source="crates.png" width="8" height="8"/></tileset>)"},
};

// The map's path from the working directory; the files it uses sit beside it under "level", and
// the fingerprint names further down are given relative to that folder.
const std::filesystem::path MAP = "level/moor.tmj";

// Writes all four files with their original texts, so each test starts from the same level even
// when an earlier test left one file changed or removed.
void writeLevel()
{
    for (const auto& [path, text] : LEVEL_FILES)
        writeFileAtUtf8Path(path, text);
}

} // namespace

TEST(MapHash, ChangesWithTheMapAndEveryTilesetAndTemplateItUsesAndWithNothingElse)
{
    writeLevel();
    const std::optional<std::uint64_t> level = mapHash(MAP);
    ASSERT_TRUE(level);
    // The level's hash must differ from the map file's own FNV-1a hash, so the files it pulls in
    // are mixed in; value_or(0) only lets the comparison compile when the file hash is missing.
    EXPECT_NE(*level, fyr_gd::fnv1a64OfFile(MAP).value_or(0)) << "the used files count";
    EXPECT_EQ(mapHash(MAP), level) << "the same files hash alike";

    // Each file in turn gets one trailing blank and is then written back, so at each check exactly
    // one file differs from the first hash, and the restore check shows the hash depends on
    // content alone.
    for (const auto& [path, text] : LEVEL_FILES)
    {
        // One blank more leaves each file a valid one of its kind.
        writeFileAtUtf8Path(path, text + " ");
        EXPECT_NE(mapHash(MAP), level) << path << " changed";
        writeFileAtUtf8Path(path, text);
        EXPECT_EQ(mapHash(MAP), level) << path << " as it was";
    }
    // A copy of the template's tileset, plus a blank, placed beside it but named by no file of the
    // level: the hash must ignore it.
    writeFileAtUtf8Path("level/tiles/unused.tsx", readText("level/tiles/crates.tsx") + " ");
    EXPECT_EQ(mapHash(MAP), level) << "a file the map does not use";

    // Removing the tileset that only the template names must change the result; this check passes
    // whether mapHash then returns another value or none.
    std::filesystem::remove("level/tiles/crates.tsx");
    EXPECT_NE(mapHash(MAP), level) << "a used file gone";
}

TEST(MapHash, AMapOfNoOtherFileHashesAsItsBytesAndAnUnreadableOneHasNone)
{
    writeFileAtUtf8Path("alone.tmj", R"({"type": "map", "width": 1, "height": 1, "tilewidth": 8,
 "tileheight": 8, "infinite": false, "tilesets": [], "layers": []})");
    // With no tilesets or layers nothing else is pulled in, so the level's hash equals the plain
    // FNV-1a hash of the map's bytes.
    EXPECT_EQ(mapHash("alone.tmj"), fyr_gd::fnv1a64OfFile("alone.tmj"));
    EXPECT_EQ(mapHash("missing.tmj"), std::nullopt);
}

TEST(MapHash, TheLevelsFingerprintsAreTheMapThenEachFileItUsesByTheNameItGives)
{
    writeLevel();
    const std::optional<std::vector<FileFingerprint>> files = levelFingerprints(MAP);
    ASSERT_TRUE(files);
    std::vector<std::string> names;
    for (const FileFingerprint& file : *files)
        names.push_back(file.name);
    ASSERT_EQ(names.size(), 4u);
    EXPECT_EQ(names[0], "moor.tmj");
    EXPECT_EQ(names[1], "tiles/ground.tsj");
    EXPECT_EQ(names[2], "templates/crate.tx");
    // crate.tx names "../tiles/crates.tsx" relative to its own folder "templates"; resolved and
    // then named from "level", it becomes "tiles/crates.tsx".
    EXPECT_EQ(names[3], "tiles/crates.tsx") << "the template's tileset, named from the map's folder";
    for (const FileFingerprint& file : *files)
    {
        // Only the map's entry is its bare file name, so it maps back to MAP; every other name is
        // joined onto "level".
        const std::filesystem::path path = file.name == "moor.tmj" ? MAP : MAP.parent_path() / file.name;
        EXPECT_EQ(file.hash, fyr_gd::fnv1a64OfFile(path)) << file.name;
    }
    EXPECT_EQ(levelFingerprints("missing.tmj"), std::nullopt);
}

TEST(MapHash, AReplayOnAChangedMapTilesetOrTemplateNamesTheFileThatDiffers)
{
    writeLevel();
    // The recording carries the fingerprints of the unchanged level and one frame of 0.02;
    // value_or gives an empty list if the fingerprints cannot be read.
    const std::string recording = quagmoor_test::recordingText(
        {fyr_gd::gameVersion(), levelFingerprints(MAP).value_or(std::vector<FileFingerprint>{}), 1, {}, {}},
        {{0.02f, {}}});
    for (const auto& [path, text] : LEVEL_FILES)
    {
        // A trailing newline changes the file's bytes but not its meaning, so the level still
        // loads and only the fingerprint check can reject the replay.
        writeFileAtUtf8Path(path, text + "\n");
        fyr_gd::HeadlessRun replay(MAP);
        std::istringstream in(recording);
        EXPECT_FALSE(replay.play(in)) << path;
        // Only that file differs.
        EXPECT_EQ(replay.getError(),
                  "recording: the recording was made on another level: " +
                      (path == MAP.generic_string() ? "the map level/moor.tmj is not the one it was played on"
                                                    : path + " is not the one the run used"));
        // Restoring before the next pass keeps exactly one file changed at a time.
        writeFileAtUtf8Path(path, text);
    }
    fyr_gd::HeadlessRun replay(MAP);
    std::istringstream in(recording);
    // Catches what SFML writes to its error stream during the replay of the restored level, so it
    // stays out of the test output.
    quagmoor_test::StreamCapture quiet(sf::err());
    // With every file back as it was, the same recording must play through.
    EXPECT_TRUE(replay.play(in)) << replay.getError();
}
