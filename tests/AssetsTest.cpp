/*
 * Checks the shipped assets against what the game reads from them. For the Tiled map it checks
 * size, layer order, tile ids, unique object ids and names, property types, the required objects,
 * textures that divide into whole frames, walls that close the border and where the figures start.
 * It also checks that sprite frames leave their corners black and show feet on the box, that the
 * screen pictures are dark or bright where text is drawn, that the fonts load, and that each
 * sound's length, loudness and lack of clipping are in range. loadMap and allObjects flatten every
 * object layer into Object records that remember their layer name. Each test reads the map afresh.
 */
#include "support/TestWorkspace.h"

#include <SFML/Audio/InputSoundFile.hpp>
#include <SFML/Graphics/Font.hpp>
#include <SFML/Graphics/Image.hpp>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;
using nlohmann::json;

constexpr int MAP_WIDTH = 100;
constexpr int MAP_HEIGHT = 50;
constexpr int TILE = 32;
// The world is 100 × 32 = 3200 px wide and 50 × 32 = 1600 px high.
constexpr int WORLD_WIDTH = MAP_WIDTH * TILE;
constexpr int WORLD_HEIGHT = MAP_HEIGHT * TILE;
/// Where the sprite animation draws a frame relative to the object's position.
constexpr int FRAME_OFFSET_X = 40;
constexpr int FRAME_OFFSET_Y = 48;

fs::path assetsDir()
{
    return quagmoor_test::sourceDir() / "assets";
}

json loadMap()
{
    std::ifstream file(assetsDir() / "map2.0.tmj");
    EXPECT_TRUE(file.good()) << "assets/map2.0.tmj is missing";
    // Parsing with exceptions off yields a discarded value on malformed JSON instead of throwing.
    // Only the first map test asserts on that.
    return json::parse(file, nullptr, false);
}

struct Object
{
    std::string layer;
    json data;

    std::string name() const { return data.value("name", ""); }
    // Reads "type", and falls back to "class" when "type" is absent, so maps that store the object
    // kind under either key work.
    std::string type() const { return data.value("type", data.value("class", "")); }
    int x() const { return data.at("x").get<int>(); }
    int y() const { return data.at("y").get<int>(); }
    int width() const { return data.at("width").get<int>(); }
    int height() const { return data.at("height").get<int>(); }

    /// The property of that name, or null.
    const json* property(const std::string& propertyName) const
    {
        // Properties are a JSON array of {name, type, value} records searched linearly. The
        // pointer returned points into data and is valid only while this Object lives.
        if (!data.contains("properties"))
            return nullptr;
        for (const json& p : data["properties"])
            if (p.at("name") == propertyName)
                return &p;
        return nullptr;
    }
};

std::vector<Object> allObjects(const json& map)
{
    std::vector<Object> objects;
    // Only object groups are collected, so tile layers contribute nothing. Each object is paired
    // with the name of the layer it came from.
    for (const json& layer : map.at("layers"))
        if (layer.at("type") == "objectgroup")
            for (const json& object : layer.at("objects"))
                objects.push_back({layer.at("name").get<std::string>(), object});
    return objects;
}

const Object* findObject(const std::vector<Object>& objects, const std::string& name)
{
    // Returns the first object with that name, as a pointer into the vector, so the vector must
    // outlive it.
    for (const Object& o : objects)
        if (o.name() == name)
            return &o;
    return nullptr;
}

bool overlaps(const Object& a, const Object& b)
{
    // Boxes are half-open, so touching edges do not count: a box at x 0 that is 32 wide and a box
    // at x 32 do not overlap, because 32 < 32 is false.
    return a.x() < b.x() + b.width() && b.x() < a.x() + a.width() && a.y() < b.y() + b.height() &&
           b.y() < a.y() + a.height();
}

double luminance(const sf::Image& image, unsigned x0, unsigned y0, unsigned x1, unsigned y1)
{
    double sum = 0.0;
    for (unsigned y = y0; y < y1; ++y)
        for (unsigned x = x0; x < x1; ++x)
        {
            const sf::Color c = image.getPixel(x, y);
            // Uses the Rec. 601 luma weights. The result is the mean over the half-open rectangle
            // [x0,x1) × [y0,y1), from 0 for black to 255 for white.
            sum += 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
        }
    return sum / ((x1 - x0) * (y1 - y0));
}
} // namespace

TEST(AssetsMap, IsAHundredByFiftyTileMapWithTheFiveDrawLayersInOrder)
{
    const json map = loadMap();
    ASSERT_FALSE(map.is_discarded()) << "the map is not valid JSON";
    EXPECT_EQ(map.at("orientation"), "orthogonal");
    EXPECT_EQ(map.at("width"), MAP_WIDTH);
    EXPECT_EQ(map.at("height"), MAP_HEIGHT);
    EXPECT_EQ(map.at("tilewidth"), TILE);
    EXPECT_EQ(map.at("tileheight"), TILE);
    // An infinite map stores its tiles in chunks rather than one data array per layer, which the
    // checks below depend on.
    EXPECT_FALSE(map.value("infinite", false));

    const std::vector<std::pair<std::string, std::string>> expected = {{"Floor", "tilelayer"},
                                                                       {"Background", "tilelayer"},
                                                                       {"Objects", "objectgroup"},
                                                                       {"GameObjects", "objectgroup"},
                                                                       {"Top", "tilelayer"}};
    const json& layers = map.at("layers");
    // This is an ASSERT so that layers[i] below stays in range.
    ASSERT_EQ(layers.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(layers[i].at("name"), expected[i].first);
        EXPECT_EQ(layers[i].at("type"), expected[i].second);
        if (expected[i].second != "tilelayer")
            continue;
        EXPECT_EQ(layers[i].at("width"), MAP_WIDTH);
        EXPECT_EQ(layers[i].at("height"), MAP_HEIGHT);
        // Tiled can also store tile data as an encoded string. An array is required so that the
        // size and each id can be read here.
        ASSERT_TRUE(layers[i].at("data").is_array())
            << expected[i].first << " must store its tiles as a JSON array";
        EXPECT_EQ(layers[i].at("data").size(), static_cast<std::size_t>(MAP_WIDTH * MAP_HEIGHT));
    }
    // Tile id 0 marks an empty cell in Tiled, so the first layer, Floor, must have none.
    for (const json& gid : layers[0].at("data"))
        ASSERT_NE(gid.get<int>(), 0) << "the floor must cover the whole map";
}

TEST(AssetsMap, TilesetsArePlainImagesAndEveryTileIdFallsInOne)
{
    const json map = loadMap();
    struct Range
    {
        unsigned first;
        unsigned count;
    };
    std::vector<Range> ranges;
    for (const json& tileset : map.at("tilesets"))
    {
        const std::string image = tileset.at("image");
        // With no margin and no spacing, the tile count is simply the image width / 32 times its
        // height / 32.
        EXPECT_EQ(tileset.value("margin", 0), 0) << image;
        EXPECT_EQ(tileset.value("spacing", 0), 0) << image;
        sf::Image picture;
        ASSERT_TRUE(picture.loadFromFile((assetsDir() / image).string())) << image;
        EXPECT_EQ(picture.getSize().x % TILE, 0u) << image;
        EXPECT_EQ(picture.getSize().y % TILE, 0u) << image;
        // For example, a 256 × 128 picture gives 8 × 4 = 32 tiles.
        const unsigned tiles = (picture.getSize().x / TILE) * (picture.getSize().y / TILE);
        EXPECT_EQ(tileset.at("tilecount").get<unsigned>(), tiles) << image;
        EXPECT_EQ(tileset.at("columns").get<unsigned>(), picture.getSize().x / TILE) << image;
        // Each tileset owns the ids from firstgid up to firstgid + count - 1.
        ranges.push_back({tileset.at("firstgid").get<unsigned>(), tiles});
    }
    ASSERT_FALSE(ranges.empty());
    for (const json& layer : map.at("layers"))
    {
        if (layer.at("type") != "tilelayer")
            continue;
        for (const json& entry : layer.at("data"))
        {
            // A gid that carries Tiled's flip flags in its top bits is a huge number, so it falls
            // in no range and fails.
            const auto gid = entry.get<unsigned>();
            if (gid == 0)
                continue;
            const bool known =
                std::any_of(ranges.begin(), ranges.end(),
                            [gid](const Range& r) { return gid >= r.first && gid < r.first + r.count; });
            ASSERT_TRUE(known) << "tile id " << gid << " in layer " << layer.at("name")
                               << " is in no tileset";
        }
    }
}

TEST(AssetsMap, ObjectIdsAndNamesAreUnique)
{
    const std::vector<Object> objects = allObjects(loadMap());
    std::set<int> ids;
    std::set<std::string> names;
    for (const Object& o : objects)
    {
        // insert().second is false when the value was already in the set, which flags a duplicate
        // id.
        EXPECT_TRUE(ids.insert(o.data.at("id").get<int>()).second)
            << "object id " << o.data.at("id") << " twice";
        // Game objects are kept by name: a second object of the same name would replace the first.
        EXPECT_TRUE(names.insert(o.name()).second) << "object name \"" << o.name() << "\" twice";
    }
}

TEST(AssetsMap, PropertiesHaveTheTypesTheGameReads)
{
    // Only properties named here are checked, each against the Tiled type it must have. All other
    // properties are ignored.
    const std::map<std::string, std::string> types = {{"Texture", "string"},     {"TextureRectLeft", "int"},
                                                      {"TextureRectTop", "int"}, {"Columns", "int"},
                                                      {"Rows", "int"},           {"InputPlayerIdx", "int"},
                                                      {"InputEnemyIdx", "int"},  {"AnimationSpeed", "float"}};
    for (const Object& o : allObjects(loadMap()))
    {
        if (!o.data.contains("properties"))
            continue;
        for (const json& p : o.data.at("properties"))
        {
            const auto expected = types.find(p.at("name"));
            if (expected == types.end())
                continue;
            EXPECT_EQ(p.at("type"), expected->second) << o.name() << "." << p.at("name");
            // Integer properties need an integer JSON value. A float only needs a number, so a
            // whole-number value passes too.
            if (expected->second == "int")
                EXPECT_TRUE(p.at("value").is_number_integer()) << o.name() << "." << p.at("name");
            else if (expected->second == "string")
                EXPECT_TRUE(p.at("value").is_string()) << o.name() << "." << p.at("name");
            else
                EXPECT_TRUE(p.at("value").is_number()) << o.name() << "." << p.at("name");
        }
    }
}

TEST(AssetsMap, HasThePlayerTenKnightsTheTriggerAndBothPowerUpTemplates)
{
    const std::vector<Object> objects = allObjects(loadMap());
    struct Case
    {
        std::string name;
        std::string type;
        std::string layer;
        std::vector<std::string> properties;
    };
    const std::vector<std::string> sheet = {"Texture",        "Columns",         "Rows",
                                            "AnimationSpeed", "TextureRectLeft", "TextureRectTop"};
    // A case with an empty type skips the type check, as for Trigger. The power-ups are only
    // required to have a Texture.
    std::vector<Case> cases = {{"Trigger", "", "Objects", {"Texture"}},
                               {"Health", "Powerup", "Objects", {"Texture"}},
                               {"Speed", "Powerup", "Objects", {"Texture"}}};
    // The player and each knight need the full sprite-sheet property set, plus their own input
    // index.
    Case player{"Player0", "Sprite", "GameObjects", sheet};
    player.properties.push_back("InputPlayerIdx");
    cases.push_back(player);
    // This adds Enemy1 to Enemy10.
    for (int n = 1; n <= 10; ++n)
    {
        Case knight{"Enemy" + std::to_string(n), "Sprite", "GameObjects", sheet};
        knight.properties.push_back("InputEnemyIdx");
        cases.push_back(knight);
    }
    for (const Case& c : cases)
    {
        const Object* o = findObject(objects, c.name);
        ASSERT_NE(o, nullptr) << c.name << " is missing";
        if (!c.type.empty())
        {
            EXPECT_EQ(o->type(), c.type) << c.name;
        }
        EXPECT_EQ(o->layer, c.layer) << c.name;
        EXPECT_GT(o->width(), 0) << c.name;
        EXPECT_GT(o->height(), 0) << c.name;
        for (const std::string& property : c.properties)
            EXPECT_NE(o->property(property), nullptr) << c.name << " lacks " << property;
    }
    // The loop above has already asserted that Player0 exists and has these three properties, so
    // dereferencing them here cannot crash.
    const Object* p = findObject(objects, "Player0");
    EXPECT_EQ(p->property("InputPlayerIdx")->at("value"), 0);
    EXPECT_EQ(p->property("TextureRectLeft")->at("value"), 0);
    EXPECT_EQ(p->property("TextureRectTop")->at("value"), 0);
    // property() returns null when the name is absent.
    EXPECT_EQ(findObject(objects, "Enemy1")->property("InputPlayerIdx"), nullptr)
        << "a knight with a player index would be steered by the keyboard";
}

TEST(AssetsMap, EveryTextureLoadsAndEverySheetSplitsIntoWholeFrames)
{
    int textures = 0;
    for (const Object& o : allObjects(loadMap()))
    {
        const json* texture = o.property("Texture");
        if (texture == nullptr)
            continue;
        ++textures;
        const fs::path file = assetsDir() / texture->at("value").get<std::string>();
        sf::Image image;
        ASSERT_TRUE(image.loadFromFile(file.string())) << o.name() << ": " << file;
        const json* columns = o.property("Columns");
        const json* rows = o.property("Rows");
        // Objects with both Columns and Rows are animated sheets. Any other textured object is a
        // still picture.
        if (columns != nullptr && rows != nullptr)
        {
            const unsigned c = columns->at("value").get<unsigned>();
            const unsigned r = rows->at("value").get<unsigned>();
            ASSERT_GT(c, 0u);
            ASSERT_GT(r, 0u);
            EXPECT_EQ(image.getSize().x % c, 0u) << file;
            EXPECT_EQ(image.getSize().y % r, 0u) << file;
            // A frame drawn 40 px left of and 48 px above the object must reach over the object's box.
            EXPECT_GE(image.getSize().x / c, static_cast<unsigned>(FRAME_OFFSET_X + o.width())) << file;
            EXPECT_GE(image.getSize().y / r, static_cast<unsigned>(FRAME_OFFSET_Y + o.height())) << file;
        }
        else
        {
            // A still sprite is cut to the object's size from the top-left corner.
            EXPECT_GE(image.getSize().x, static_cast<unsigned>(o.width())) << file;
            EXPECT_GE(image.getSize().y, static_cast<unsigned>(o.height())) << file;
        }
    }
    // At least 14 textured objects are expected: the player, ten knights, the trigger and two
    // power-ups.
    EXPECT_GE(textures, 14);
}

TEST(AssetsMap, WallsLieInsideTheWorldAndCloseItsBorder)
{
    std::vector<Object> walls;
    for (const Object& o : allObjects(loadMap()))
        if (o.type() == "Collider")
            walls.push_back(o);
    // At least four walls are needed, one for each border.
    ASSERT_GE(walls.size(), 4u);
    for (const Object& w : walls)
    {
        // rfind with position 0 only matches at the start, so this tests that the name begins with
        // "Wall".
        EXPECT_TRUE(w.name().rfind("Wall", 0) == 0) << w.name();
        EXPECT_GT(w.width(), 0) << w.name();
        EXPECT_GT(w.height(), 0) << w.name();
        EXPECT_GE(w.x(), 0) << w.name();
        EXPECT_GE(w.y(), 0) << w.name();
        EXPECT_LE(w.x() + w.width(), WORLD_WIDTH) << w.name();
        EXPECT_LE(w.y() + w.height(), WORLD_HEIGHT) << w.name();
    }
    // A probe point counts as walled when it lies inside some wall's half-open box.
    auto covered = [&walls](int px, int py)
    {
        return std::any_of(walls.begin(), walls.end(),
                           [px, py](const Object& w) {
                               return px >= w.x() && px < w.x() + w.width() && py >= w.y() &&
                                      py < w.y() + w.height();
                           });
    };
    // The border is probed every 16 px, one pixel inside the top edge (y 1) and one pixel above
    // the bottom edge (y 1598). The side borders are probed the same way at x 1 and x 3198.
    for (int x = 0; x < WORLD_WIDTH; x += TILE / 2)
    {
        EXPECT_TRUE(covered(x, 1)) << "gap in the top border at x " << x;
        EXPECT_TRUE(covered(x, WORLD_HEIGHT - 2)) << "gap in the bottom border at x " << x;
    }
    for (int y = 0; y < WORLD_HEIGHT; y += TILE / 2)
    {
        EXPECT_TRUE(covered(1, y)) << "gap in the left border at y " << y;
        EXPECT_TRUE(covered(WORLD_WIDTH - 2, y)) << "gap in the right border at y " << y;
    }
}

TEST(AssetsMap, FiguresStartOnOpenGroundWithTheKnightsFarFromThePlayer)
{
    const std::vector<Object> objects = allObjects(loadMap());
    const Object* player = findObject(objects, "Player0");
    ASSERT_NE(player, nullptr);
    // Every Sprite is checked against every Collider, the player included. Only names containing
    // "Enemy" go on to the distance check.
    for (const Object& figure : objects)
    {
        if (figure.type() != "Sprite")
            continue;
        for (const Object& wall : objects)
        {
            if (wall.type() == "Collider")
            {
                EXPECT_FALSE(overlaps(figure, wall)) << figure.name() << " starts inside " << wall.name();
            }
        }
        if (figure.name().find("Enemy") == std::string::npos)
            continue;
        // Knights walk at 100 px/s at first: 600 px leave the player some six seconds.
        const double distance = std::hypot(figure.x() - player->x(), figure.y() - player->y());
        EXPECT_GE(distance, 600.0) << figure.name();
    }
}

TEST(AssetsSprites, FiguresStandOnTheirBoxOverTheTransparentBlack)
{
    const json map = loadMap();
    std::set<std::string> sheets;
    // Each distinct sheet gets one key of the form file|columns|rows, so two objects sharing a
    // sheet and its split count once.
    for (const Object& o : allObjects(map))
        if (o.type() == "Sprite" && o.property("Texture") != nullptr)
            sheets.insert(o.property("Texture")->at("value").get<std::string>() + "|" +
                          std::to_string(o.property("Columns")->at("value").get<int>()) + "|" +
                          std::to_string(o.property("Rows")->at("value").get<int>()));
    ASSERT_EQ(sheets.size(), 2u) << "one sheet for the player, one for the knights";
    for (const std::string& entry : sheets)
    {
        const std::string file = entry.substr(0, entry.find('|'));
        // stoi stops at the next '|', so this reads the columns. The rfind below reads the rows.
        const int columns = std::stoi(entry.substr(entry.find('|') + 1));
        const int rows = std::stoi(entry.substr(entry.rfind('|') + 1));
        sf::Image image;
        ASSERT_TRUE(image.loadFromFile((assetsDir() / file).string())) << file;
        const unsigned fw = image.getSize().x / static_cast<unsigned>(columns);
        const unsigned fh = image.getSize().y / static_cast<unsigned>(rows);
        for (unsigned r = 0; r < static_cast<unsigned>(rows); ++r)
            for (unsigned c = 0; c < static_cast<unsigned>(columns); ++c)
            {
                const unsigned ox = c * fw;
                const unsigned oy = r * fh;
                // The top-left and bottom-right pixels of every frame must equal sf::Color::Black.
                EXPECT_EQ(image.getPixel(ox, oy), sf::Color::Black) << file << " frame " << c << "," << r;
                EXPECT_EQ(image.getPixel(ox + fw - 1, oy + fh - 1), sf::Color::Black) << file;
                // The feet: opaque, non-black pixels in the bottom rows of the 32 x 32 box.
                int feet = 0;
                // The box sits 40 px in and 48 px down in each frame, so a 32 × 32 box spans frame
                // columns 40 to 71 and rows 48 to 79. Its bottom eight rows are 72 to 79.
                for (unsigned y = oy + 72; y < oy + 80; ++y)
                    for (unsigned x = ox + 40; x < ox + 72; ++x)
                        feet +=
                            image.getPixel(x, y) != sf::Color::Black && image.getPixel(x, y).a == 255 ? 1 : 0;
                // More than 10 of those 8 × 32 = 256 pixels must be opaque and not black.
                EXPECT_GT(feet, 10) << file << " frame " << c << "," << r
                                    << " has no figure standing on the box";
            }
    }
}

TEST(AssetsScreens, TitleAndEndPicturesFitTheWindowAndKeepTheirTextBandsReadable)
{
    sf::Image title;
    ASSERT_TRUE(title.loadFromFile((assetsDir() / "Screens/Test.jpg").string()));
    EXPECT_EQ(title.getSize(), sf::Vector2u(800, 600));
    // The band spans x 150 to 650 and y 530 to 570, around the prompt line at y 550.
    EXPECT_LT(luminance(title, 150, 530, 650, 570), 50.0) << "the white prompt at y 550 needs a dark band";

    sf::Image end;
    ASSERT_TRUE(end.loadFromFile((assetsDir() / "Screens/EndScreen.jpg").string()));
    const sf::Vector2u size = end.getSize();
    // The picture may be stretched at most 1.7 times across and 1.5 times down to fill 800 × 600.
    // For example, it needs a width of at least 471 px and a height of at least 400 px.
    EXPECT_GE(size.x * 1.7, 800.0);
    EXPECT_GE(size.y * 1.5, 600.0);
    // Stretched 1.5 times down: the black title and score (screen y 30 to 120) sit on image rows 20 to 80,
    // the white heading, table and hint (screen y 170 to 580) on rows 113 to 387.
    EXPECT_GT(luminance(end, size.x / 8, 20, size.x * 7 / 8, 80), 170.0);
    EXPECT_LT(luminance(end, size.x / 8, 113, size.x * 7 / 8, 387), 60.0);
}

TEST(AssetsFonts, TitleAndDebugFontsLoad)
{
    for (const char* name : {"ARCADECLASSIC.TTF", "consolab.ttf"})
    {
        sf::Font font;
        EXPECT_TRUE(font.loadFromFile((assetsDir() / name).string())) << name;
    }
}

TEST(AssetsSounds, EverySoundDecodesIsAudibleAndNeverClips)
{
    struct Case
    {
        const char* file;
        double minSeconds;
        double maxSeconds;
    };
    const Case cases[] = {{"Musik/Menu.ogg", 20.0, 60.0},
                          {"Musik/Main.ogg", 20.0, 60.0},
                          {"Musik/Hit.wav", 0.05, 2.0},
                          {"Musik/Pickup.ogg", 0.05, 2.0}};
    for (const Case& c : cases)
    {
        sf::InputSoundFile file;
        ASSERT_TRUE(file.openFromFile((assetsDir() / c.file).string())) << c.file;
        const double seconds = file.getDuration().asSeconds();
        EXPECT_GE(seconds, c.minSeconds) << c.file;
        EXPECT_LE(seconds, c.maxSeconds) << c.file;
        // getSampleCount counts samples over all channels, so read fills the whole interleaved
        // buffer. It must return that same count.
        std::vector<sf::Int16> samples(static_cast<std::size_t>(file.getSampleCount()));
        ASSERT_EQ(file.read(samples.data(), samples.size()), samples.size()) << c.file;
        double energy = 0.0;
        int clipped = 0;
        for (sf::Int16 s : samples)
        {
            energy += static_cast<double>(s) * s;
            // Values at 32767 or above, and at -32767 or below, count as clipped, so -32768 counts
            // too.
            clipped += (s >= 32767 || s <= -32767) ? 1 : 0;
        }
        const double rms = std::sqrt(energy / static_cast<double>(samples.size()));
        // The RMS level must exceed 3 % of full scale, about 983.
        EXPECT_GT(rms, 0.03 * 32767) << c.file << " is (nearly) silent";
        EXPECT_EQ(clipped, 0) << c.file << " clips";
    }
}
