// TMX maps (with external tilesets and templates) read to the same model as the JSON that Tiled's own
// converter made of them, and the JSON maps of the render test as the TMX Tiled made of them. The files are
// written by tests/maps/tmx/make-maps.py, which runs Tiled 1.8.2.
#include "level/Tileson.h"
#include "support/MapDescription.h"
#include "support/TestWorkspace.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using quagmoor_test::describeMap;

namespace
{

struct Pair
{
    fs::path tmx;
    fs::path json;
};

/// Every TMX map of folder with the JSON map of the same name and suffix beside it.
std::vector<Pair> pairsIn(const fs::path& folder, const std::string& jsonSuffix)
{
    std::vector<Pair> pairs;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".tmx")
            pairs.push_back({entry.path(), folder / (entry.path().stem().string() + jsonSuffix)});
    return pairs;
}

void expectSameModels(const std::vector<Pair>& pairs)
{
    for (const Pair& pair : pairs)
    {
        SCOPED_TRACE(pair.tmx.filename().string());
        ASSERT_TRUE(fs::is_regular_file(pair.json)) << "Tiled's conversion is missing";
        const auto tmx = tson::Tileson{}.parse(pair.tmx);
        const auto json = tson::Tileson{}.parse(pair.json);
        ASSERT_EQ(tmx->getStatus(), tson::ParseStatus::OK) << tmx->getStatusMessage();
        ASSERT_EQ(json->getStatus(), tson::ParseStatus::OK) << json->getStatusMessage();
        EXPECT_FALSE(tmx->getLayers().empty());
        EXPECT_FALSE(tmx->getTilesets().empty());
        EXPECT_EQ(describeMap(*tmx), describeMap(*json));
    }
}

} // namespace

TEST(TilesonTiledParity, TmxMapsReadAsTheJsonTiledConvertedThemTo)
{
    const std::vector<Pair> pairs =
        pairsIn(quagmoor_test::sourceDir() / "tests" / "maps" / "tmx", ".tiled.tmj");
    // compressions, groups, objects (with templates) and tilesets (external, embedded, an image collection).
    EXPECT_EQ(pairs.size(), 4u);
    expectSameModels(pairs);
}

TEST(TilesonTiledParity, JsonMapsReadAsTheTmxTiledConvertedThemTo)
{
    const std::vector<Pair> pairs = pairsIn(quagmoor_test::sourceDir() / "tests" / "maps" / "tiled", ".tmj");
    EXPECT_EQ(pairs.size(), 8u);
    expectSameModels(pairs);
}
