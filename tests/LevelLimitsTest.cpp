// What a map may cost: pictures that are no files or too large for the graphics card are refused with a
// message before they are read, and a map whose tiles would take more memory than a level may is refused
// before any of it is loaded.
#include "level/MapCost.h"
#include "level/MapFileRead.h"
#include "level/TileMapLoader.h"
#include "objects/GameObjectManager.h"
#include "rendering/PictureFile.h"
#include "rendering/SpriteManager.h"
#include "support/StreamCapture.h"

#include <SFML/Graphics/Image.hpp>
#include <SFML/System/Err.hpp>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

using namespace fyr_gd;
using nlohmann::json;
namespace fs = std::filesystem;

namespace
{

void savePicture(const std::string& file, unsigned width, unsigned height)
{
    sf::Image image;
    image.create(width, height, sf::Color::Green);
    ASSERT_TRUE(image.saveToFile(file));
}

/// A PNG file whose header claims width x height pixels, with no pixel data after it: refused by its header
/// alone, as decoding it would fail (and a real one that large would take the memory).
void savePngHeader(const std::string& file, std::uint32_t width, std::uint32_t height)
{
    std::string bytes = "\x89PNG\r\n\x1a\n";
    bytes += std::string("\0\0\0\x0dIHDR", 8);
    for (std::uint32_t value : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes += static_cast<char>((value >> shift) & 0xffu);
    bytes += std::string("\x08\x06\0\0\0", 5);
    std::ofstream(file, std::ios::binary) << bytes;
}

/// A map whose one tileset and one image layer show the picture at path.
std::unique_ptr<tson::Map> mapShowing(const std::string& tilesetImage, const std::string& layerImage)
{
    const json map = {
        {"width", 1},
        {"height", 1},
        {"tilewidth", 8},
        {"tileheight", 8},
        {"tilesets", {{{"firstgid", 1}, {"tilecount", 1}, {"name", "t"}, {"image", tilesetImage}}}},
        {"layers",
         {{{"name", "Floor"}, {"type", "tilelayer"}, {"width", 1}, {"height", 1}, {"data", {1}}},
          {{"name", "Background"}, {"type", "imagelayer"}, {"image", layerImage}}}}};
    std::ofstream("res/map.tmj") << map.dump();
    return readTileMap("res/map.tmj");
}

/// Tiled's base64 of gids, uncompressed.
std::string base64Cells(std::size_t cells, std::uint32_t gid)
{
    static const char* const DIGITS = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string bytes;
    for (std::size_t i = 0; i < cells; ++i)
        for (int shift = 0; shift < 32; shift += 8)
            bytes += static_cast<char>((gid >> shift) & 0xffu);
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); i += 3)
    {
        std::uint32_t group = 0;
        for (std::size_t j = 0; j < 3; ++j)
            group = group << 8 | (i + j < bytes.size() ? static_cast<unsigned char>(bytes[i + j]) : 0u);
        // n bytes give n + 1 digits; '=' fills the group of four.
        const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
        for (std::size_t j = 0; j < 4; ++j)
            text += j <= n ? DIGITS[group >> (18 - 6 * j) & 63u] : '=';
    }
    return text;
}

} // namespace

TEST(LevelLimits, PicturesThatAreNoFilesOrTooLargeAreRefusedWithTheirReason)
{
    // The graphics card's largest texture is passed in small, so a picture just past it stays cheap.
    constexpr unsigned MAX_SIDE = 64;
    struct Case
    {
        const char* what;
        /// Makes res/<picture>; false when this system cannot make it.
        std::function<bool()> make;
        std::string picture;
        /// The end of the line reported, or "" when the picture loads.
        std::string reason;
    };
    fs::create_directory("res");
    const std::vector<Case> cases{
        {"a picture within the limit",
         []
         {
             savePicture("res/fits.png", MAX_SIDE, 2);
             return true;
         },
         "fits.png", ""},
        {"one pixel wider than the largest texture",
         []
         {
             savePicture("res/wide.png", MAX_SIDE + 1, 2);
             return true;
         },
         "wide.png", ": the picture is 65 x 2 pixels, larger than the 64 x 64 this graphics card can draw\n"},
        {"a header claiming a huge picture",
         []
         {
             savePngHeader("res/bomb.png", 60, 1u << 30);
             return true;
         },
         "bomb.png",
         ": the picture is 60 x 1073741824 pixels, larger than the 64 x 64 this graphics card can draw\n"},
        {"a folder", [] { return fs::create_directory("res/folder.png"); }, "folder.png",
         ": it is not a regular file\n"},
        {"a file past the size limit",
         []
         {
             std::ofstream("res/huge.png").close();
             fs::resize_file("res/huge.png", MAX_PICTURE_BYTES + 1);
             return true;
         },
         "huge.png", ": the file has 67108865 bytes; a picture file may have at most 64 MB\n"},
        {"not a picture",
         []
         {
             std::ofstream("res/text.png") << "hello";
             return true;
         },
         "text.png", ": it is not a picture the game can read (PNG, JPEG, BMP, GIF, TGA, PSD, HDR or PIC)\n"},
#ifndef _WIN32
        {"a device that never ends", [] { return fs::exists("/dev/zero"); }, "/dev/zero",
         ": it is not a regular file\n"},
        {"a pipe no one writes to", [] { return mkfifo("res/pipe.png", 0600) == 0; }, "pipe.png",
         ": it is not a regular file\n"},
#endif
    };
    sf::RenderWindow window;
    for (const Case& c : cases)
    {
        ASSERT_TRUE(c.make()) << c.what;
        SpriteManager sprites(window);
        TileSetTextures textures;
        std::unique_ptr<tson::Map> map = mapShowing(c.picture, c.picture);
        ASSERT_NE(map, nullptr) << c.what;
        quagmoor_test::StreamCapture err(sf::err());
        loadTileSetTextures(*map, "res", sprites, textures, MAX_SIDE);
        const std::string path = (fs::path("res") / c.picture).generic_string();
        if (c.reason.empty())
        {
            EXPECT_EQ(textures.size(), 1u) << c.what;
            EXPECT_EQ(err.text(), "") << c.what;
            continue;
        }
        EXPECT_TRUE(textures.empty()) << c.what;
        // The tileset and the image layer share the picture: it is tried, and reported, once (after the
        // image decoder's own line, for a file it cannot decode).
        const std::string line = "Could not load texture \"" + path + "\"" + c.reason;
        const std::string text = err.text();
        EXPECT_EQ(text.size() >= line.size() ? text.substr(text.size() - line.size()) : text, line) << c.what;
        EXPECT_EQ(text.find("Could not load texture"), text.size() - line.size()) << c.what << ": " << text;
    }
}

TEST(LevelLimits, AMapIsRefusedBeforeLoadingWhenItWouldTakeMoreMemoryThanALevelMay)
{
    // Full layers of side x side tiles, base64 of zeros or ones (uncompressed, so the files stay what the
    // test writes), objects, and tilesets whose pictures are of the largest size a picture may have: files
    // that hold only the header that says so, which is all the measuring reads.
    auto level = [](int layers, int side, bool filled, int objects, int largePictures)
    {
        json tilesets = {{{"firstgid", 1}, {"tilecount", 1}, {"name", "t"}, {"image", "t.png"}}};
        for (int i = 0; i < largePictures; ++i)
        {
            const std::string name = "large" + std::to_string(i) + ".png";
            std::ofstream(name, std::ios::binary)
                << std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x20\0\0\0\x10\0", 24);
            tilesets.push_back({{"firstgid", 2 + i}, {"tilecount", 1}, {"name", name}, {"image", name}});
        }
        json map = {{"width", side},   {"height", side},       {"tilewidth", 8},
                    {"tileheight", 8}, {"tilesets", tilesets}, {"layers", json::array()}};
        const std::string data = base64Cells(static_cast<std::size_t>(side) * side, filled ? 1u : 0u);
        for (int i = 0; i < layers; ++i)
            map["layers"].push_back({{"name", "Floor"},
                                     {"type", "tilelayer"},
                                     {"width", side},
                                     {"height", side},
                                     {"encoding", "base64"},
                                     {"data", data}});
        json things = json::array();
        for (int i = 0; i < objects; ++i)
            things.push_back({{"id", i + 1},
                              {"name", "Wall"},
                              {"type", "Collider"},
                              {"x", 0},
                              {"y", 0},
                              {"width", 8},
                              {"height", 8}});
        map["layers"].push_back({{"name", "Objects"}, {"type", "objectgroup"}, {"objects", things}});
        return map;
    };
    struct Case
    {
        const char* what;
        json map;
        bool refused;
    };
    // A picture of 8192 x 4096 takes 256 MB, a full layer of 1024 x 1024 8 MB, 70000 walls 273 MB.
    const Case cases[] = {
        {"four full layers of 500 x 500", level(4, 500, true, 0, 0), false},
        {"an empty layer of 1500 x 1500", level(1, 1500, false, 0, 0), false},
        {"a full layer of 1024 x 1024 and three large pictures", level(1, 1024, true, 0, 3), false},
        {"a full layer of 1024 x 1024 and four large pictures", level(1, 1024, true, 0, 4), true},
        {"a full layer of 1024 x 1024, three large pictures and 70000 walls", level(1, 1024, true, 70000, 3),
         true},
        {"a full layer of 1024 x 1024, two large pictures and 70000 walls", level(1, 1024, true, 70000, 2),
         false},
    };
    for (const Case& c : cases)
    {
        std::ofstream("map.tmj") << c.map.dump();
        const MapFileRead read = readMapFile("map.tmj");
        EXPECT_EQ(read.map == nullptr, c.refused) << c.what << ": " << read.error;
        if (!c.refused)
            continue;
        EXPECT_EQ(read.error.rfind("Error loading \"map.tmj\"\nthe map is too large to play: its ", 0), 0u)
            << read.error;
        EXPECT_NE(read.error.find(
                      "a level may take 1024 MB: about 134217728 tile layer cells (eight layers of 4096 x "
                      "4096 tiles)"),
                  std::string::npos)
            << read.error;
    }
}

TEST(LevelLimits, TheCostCountsAllCellsShownTileObjectsAllObjectsAndThePictures)
{
    const std::string map = R"({"width": 3, "height": 1, "tilewidth": 8, "tileheight": 8,
        "tilesets": [{"firstgid": 1, "tilecount": 1, "name": "t", "image": "t.png"}],
        "layers": [{"name": "Floor", "type": "tilelayer", "width": 3, "height": 1, "data": [1, 0, 1]},
                   {"name": "G", "type": "group", "visible": false, "layers": [
                       {"name": "Top", "type": "tilelayer", "width": 3, "height": 1, "data": [1, 1, 1]},
                       {"name": "Hidden", "type": "objectgroup", "objects": [
                           {"name": "Tree", "gid": 1, "x": 0, "y": 8, "width": 8, "height": 8}]}]},
                   {"name": "Objects", "type": "objectgroup", "objects": [
                       {"name": "Rock", "gid": 1, "x": 0, "y": 8, "width": 8, "height": 8},
                       {"name": "Wall", "type": "Collider", "x": 0, "y": 0, "width": 8, "height": 8}]}]})";
    std::ofstream("map.tmj") << map;
    const MapFileRead read = readMapFile("map.tmj");
    ASSERT_NE(read.map, nullptr) << read.error;
    const MapCost cost = mapCost(*read.map);
    EXPECT_EQ(cost.tileObjects, 1); // the rock; the hidden group draws nothing
    EXPECT_EQ(cost.cells, 6);
    EXPECT_EQ(cost.objects, 3);
    EXPECT_EQ(cost.picturePixels, 0); // t.png is not there
    EXPECT_EQ(cost.bytes(),
              6 * MapCost::BYTES_PER_CELL + MapCost::BYTES_PER_TILE_OBJECT + 3 * MapCost::BYTES_PER_OBJECT);
    // The picture counts once, though the tileset and an image layer both draw it.
    sf::Image picture;
    picture.create(5, 3);
    ASSERT_TRUE(picture.saveToFile("t.png"));
    const std::string withImageLayer = R"({"width": 3, "height": 1, "tilewidth": 8, "tileheight": 8,
        "tilesets": [{"firstgid": 1, "tilecount": 1, "name": "t", "image": "t.png"}],
        "layers": [{"name": "Floor", "type": "imagelayer", "image": "t.png"}]})";
    std::ofstream("map.tmj") << withImageLayer;
    const MapFileRead withPicture = readMapFile("map.tmj");
    ASSERT_NE(withPicture.map, nullptr) << withPicture.error;
    EXPECT_EQ(mapCost(*withPicture.map).picturePixels, 15);
}
