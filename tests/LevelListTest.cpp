/*
 * Checks the list of playable levels. The shipped map comes first with an empty path, then each
 * map file in the levels folder in name order, then the separately given start map. Each entry has
 * a name, a best score and a one-line problem. The tests write their files in the working
 * directory and compare listLevels' result entry by entry through expectLevels.
 */
#include "screens/LevelList.h"
#include "support/TestLevel.h"
#include "support/TextFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

using fyr_gd::LevelEntry;
using fyr_gd::listLevels;
using quagmoor_test::levelMap;
using quagmoor_test::writeText;

namespace
{
/// A level with a player, with the map property "name" when name is given.
std::string namedLevel(const std::string& name = {})
{
    std::string map = levelMap(0, 1500);
    // The properties are inserted right after the first character, so levelMap's text must open
    // with '{'.
    if (!name.empty())
        map.insert(1, R"("properties": [{"name": "name", "type": "string", "value": ")" + name + R"("}], )");
    return map;
}

/// The same as TMX, with a player of its own.
std::string namedTmxLevel(const std::string& name)
{
    // A TMX map shows that XML levels are listed too, with the name taken from its map property.
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.10" orientation="orthogonal" renderorder="right-down" width="10" height="10" tilewidth="32"
     tileheight="32" infinite="0" nextlayerid="2" nextobjectid="2">
 <properties><property name="name" value=")" +
           name + R"("/></properties>
 <objectgroup id="1" name="GameObjects">
  <object id="1" name="Player0" type="Sprite" x="64" y="64" width="32" height="32"/>
 </objectgroup>
</map>
)";
}

struct Expected
{
    std::string mapFile;
    std::string name;
    // std::nullopt when the level has no score table.
    std::optional<int> best;
    /// A part of the problem, or empty for a level that plays.
    std::string problem;
};

void expectLevels(const std::vector<LevelEntry>& levels, const std::vector<Expected>& expected)
{
    ASSERT_EQ(levels.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        SCOPED_TRACE("level " + std::to_string(i) + ": " + expected[i].name);
        // The expected paths are UTF-8 strings turned into paths with u8path, so a name with a
        // space such as "b level" compares as a path.
        EXPECT_EQ(levels[i].mapFile, std::filesystem::u8path(expected[i].mapFile));
        EXPECT_EQ(levels[i].name, expected[i].name);
        EXPECT_EQ(levels[i].best, expected[i].best);
        if (expected[i].problem.empty())
            EXPECT_EQ(levels[i].problem, "");
        else
            EXPECT_NE(levels[i].problem.find(expected[i].problem), std::string::npos) << levels[i].problem;
        // Every problem must be a single line, whatever the map reader reported.
        EXPECT_EQ(levels[i].problem.find('\n'), std::string::npos) << "one line";
    }
}
} // namespace

TEST(LevelList, TheShippedLevelFirstThenTheFolderByNameThenTheStartMapEachWithNameBestAndProblem)
{
    writeText("shipped.tmj", namedLevel());
    // A directory named like a map, and notes.txt below, are both left out of the list.
    std::filesystem::create_directories("levels/folder.tmj");
    writeText("levels/b level.tmj", namedLevel("Bog of Sighs"));
    // An upper-case .TMX extension is listed, and "a.TMX" sorts before "b level.tmj".
    writeText("levels/a.TMX", namedTmxLevel("Amber Fen"));
    // Cut off mid-object, this file is still listed, under its file stem, with a syntax error as
    // its problem.
    writeText("levels/broken.tmj", R"({"width": 30, "height": )");
    // Valid JSON, but it has no player.
    writeText("levels/empty.tmj", R"({"width": 10, "height": 10, "tilewidth": 32, "tileheight": 32,
        "tilesets": [], "layers": []})");
    writeText("levels/notes.txt", "not a level");
    std::filesystem::create_directories("elsewhere");
    writeText("elsewhere/own.tmj", namedLevel());
    // The tables of the shipped level and of "b level"; the best is the highest, wherever it stands.
    writeText("highscores.txt", "30\n50\n");
    // This table is tied to "b level" by its file stem; its best is 12, the highest entry, not the
    // first or the last.
    writeText("highscores-b level.txt", "7\n12\n3\n");

    // Levels without a "name" property are listed under their file stem.
    expectLevels(listLevels("shipped.tmj", "levels", "elsewhere/own.tmj"),
                 {{"", fyr_gd::SHIPPED_LEVEL_NAME, 50, ""},
                  {"levels/a.TMX", "Amber Fen", std::nullopt, ""},
                  {"levels/b level.tmj", "Bog of Sighs", 12, ""},
                  {"levels/broken.tmj", "broken", std::nullopt, "syntax error"},
                  {"levels/empty.tmj", "empty", std::nullopt, "no player"},
                  {"elsewhere/own.tmj", "own", std::nullopt, ""}});
}

TEST(LevelList, AStartMapInTheFolderIsListedOnceAndAMissingFolderListsNothing)
{
    writeText("shipped.tmj", namedLevel());
    std::filesystem::create_directories("levels");
    writeText("levels/moor.tmj", namedLevel());
    // The start map, spelled through "..", is the same file as levels/moor.tmj and appears once,
    // under the folder's path.
    expectLevels(listLevels("shipped.tmj", "levels", "levels/../levels/moor.tmj"),
                 {{"", fyr_gd::SHIPPED_LEVEL_NAME, std::nullopt, ""}, {"levels/moor.tmj", "moor", {}, ""}});
    // A folder that does not exist adds no entries and gives no problem to the shipped level.
    expectLevels(listLevels("shipped.tmj", "no such folder", ""),
                 {{"", fyr_gd::SHIPPED_LEVEL_NAME, std::nullopt, ""}});
    // A missing shipped map is still listed first, with "no map file" as its problem.
    expectLevels(listLevels("missing.tmj", "", ""),
                 {{"", fyr_gd::SHIPPED_LEVEL_NAME, std::nullopt, "no map file"}});
}
