// --record replaces the file it is given, so the game refuses one that a recording must not replace: the
// map, a tileset or template it uses, a folder, a file that is not a recording.
#include "replay/RecordFileCheck.h"
#include "support/TextFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using quagmoor_test::writeFileAtUtf8Path;

namespace
{

// The map every case is checked against, relative to the test's work directory.
const std::filesystem::path MAP = "level/moor.tmj";

/// A map that uses a tileset of its own file and a template.
void writeLevel()
{
    // The map names its tileset and its template relative to its own folder, so they are written
    // to level/tiles/ground.tsj and level/crate.tx.
    writeFileAtUtf8Path("level/moor.tmj", R"({"type": "map", "width": 1, "height": 1, "tilewidth": 8,
 "tileheight": 8, "infinite": false, "tilesets": [{"firstgid": 1, "source": "tiles/ground.tsj"}],
 "layers": [{"name": "Floor", "type": "tilelayer", "width": 1, "height": 1, "data": [1]},
  {"name": "Things", "type": "objectgroup", "objects": [{"id": 1, "template": "crate.tx", "x": 1, "y": 2}]}]})");
    writeFileAtUtf8Path("level/tiles/ground.tsj", R"({"type": "tileset", "name": "ground", "tilewidth": 8,
 "tileheight": 8, "tilecount": 1, "columns": 1, "image": "ground.png", "imagewidth": 8, "imageheight": 8})");
    writeFileAtUtf8Path("level/crate.tx",
                        R"(<template><object name="Crate" width="8" height="8"/></template>)");
}

} // namespace

TEST(RecordFileCheck, RefusesTheLevelsFilesFoldersAndFilesThatAreNoRecording)
{
    writeLevel();
    // Begins with the recording's magic word, so it may be replaced whatever format version
    // follows.
    writeFileAtUtf8Path("old.rec", "quagmoor-recording 2\ngame 0.9\n");
    // An empty file has nothing to lose, so it is accepted.
    writeFileAtUtf8Path("empty.rec", "");
    // Holds the magic word, but not at the very start, so it is refused.
    writeFileAtUtf8Path("notes.txt", "quagmoor-recording is what the game writes\n");
    writeFileAtUtf8Path("highscores.txt", "12\n7\n");
    std::filesystem::create_directory("runs");
#ifndef _WIN32
    // Wine makes no symbolic links.
    std::filesystem::create_symlink("level/moor.tmj", "linked.tmj");
#endif
    // Ends every refusal that concerns a file holding data.
    const std::string overwrite = "; a recording would overwrite it";
    struct Case
    {
        std::filesystem::path file;
        std::string refusal;
    };
    // An empty refusal means the path is accepted, as for new.rec, which does not exist. Paths are
    // compared as the files they name, so level/../level/moor.tmj is refused as well. A refusal
    // names the map as MAP and a tileset or template as the map writes it.
    std::vector<Case> cases = {
        {"new.rec", ""},
        {"empty.rec", ""},
        {"old.rec", ""},
        {"level/moor.tmj", "--record level/moor.tmj is the map level/moor.tmj" + overwrite},
        {"level/../level/moor.tmj", "--record level/../level/moor.tmj is the map level/moor.tmj" + overwrite},
        {"level/tiles/ground.tsj", "--record level/tiles/ground.tsj is the tileset or template "
                                   "tiles/ground.tsj of the map level/moor.tmj" +
                                       overwrite},
        {"level/crate.tx",
         "--record level/crate.tx is the tileset or template crate.tx of the map level/moor.tmj" + overwrite},
        {"runs", "--record runs is a folder"},
        {"notes.txt",
         "--record notes.txt is not a recording (it does not begin with \"quagmoor-recording\")" + overwrite},
        {"highscores.txt",
         "--record highscores.txt is not a recording (it does not begin with \"quagmoor-recording\")" +
             overwrite},
    };
#ifndef _WIN32
    // The symbolic link resolves to the map itself, so it is refused like the map.
    cases.push_back({"linked.tmj", "--record linked.tmj is the map level/moor.tmj" + overwrite});
#endif
    for (const Case& c : cases)
        EXPECT_EQ(fyr_gd::recordFileRefusal(c.file, MAP), c.refusal) << c.file;
}
