/*
 * Support for the fuzz targets: it builds a private scratch folder on first use, with an asset
 * folder and a Tiled folder inside it, and removes the folder at normal exit. It also stops the
 * run when a property fails, reads inputs as JSON maps and checks a map against the limits level
 * loading relies on. The folder builders are function-local statics, so each folder is written
 * once per process and later calls return the same path. The Tiled files name their pictures as
 * "../assets/...", so they rely on the asset folder sitting beside them in the same scratch
 * folder.
 */
#include "FuzzSupport.h"

#include "level/Tileson.h"

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/RenderWindow.hpp>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace quagmoor_fuzz
{
namespace fs = std::filesystem;

namespace
{
/// Owns the scratch folder; its destructor at process exit removes it.
struct ScratchFolder
{
    fs::path path;

    ScratchFolder()
    {
        // mkdtemp overwrites the trailing XXXXXX in place, so the pattern must be a writable
        // buffer, not a literal.
        std::string pattern = (fs::temp_directory_path() / "quagmoor-fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
        {
            std::perror("quagmoor-fuzz: cannot create a scratch folder");
            std::abort();
        }
        path = pattern;
    }

    ~ScratchFolder()
    {
        // The error_code overload keeps a failed removal from throwing out of a destructor that
        // runs during exit.
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};
} // namespace

const fs::path& scratchFolder()
{
    // Created on the first call and destroyed at normal exit. std::abort skips static destructors,
    // so a run stopped by require leaves the folder in place.
    static const ScratchFolder folder;
    return folder.path;
}

namespace
{
void savePicture(const fs::path& path, unsigned width, unsigned height, sf::Color colour)
{
    sf::Image image;
    image.create(width, height, colour);
    require(image.saveToFile(path.string()), "a fuzz asset can be written");
}

fs::path makeAssetFolder()
{
    const fs::path folder = scratchFolder() / "assets";
    fs::create_directories(folder);
    // Each picture is one flat colour; 64 x 48 divides into 4 x 3 tiles of 16 pixels.
    savePicture(folder / "tiles.png", 64, 48, sf::Color::Green);
    savePicture(folder / "sheet.png", 128, 48, sf::Color::Blue);
    savePicture(folder / "narrow.png", 8, 8, sf::Color::Red);
    // This file is text under a picture's name, so loading it as a texture fails.
    std::ofstream(folder / "text.png") << "not a picture\n";
    return folder;
}
} // namespace

const fs::path& assetFolder()
{
    // Built once, so a later call does not rewrite the files that inputs may depend on.
    static const fs::path folder = makeAssetFolder();
    return folder;
}

namespace
{
void writeText(const fs::path& path, const char* text)
{
    std::ofstream file(path, std::ios::binary);
    file << text;
    // The stream's state after the write reports a failed open or write.
    require(static_cast<bool>(file), "a fuzz file can be written");
}

fs::path makeTiledFolder()
{
    const fs::path folder = scratchFolder() / "tiled";
    fs::create_directories(folder);
    // Tile 1's second frame lasts 0 ms, below the 1 ms that requireUsableMap demands of every
    // frame in a read map.
    writeText(folder / "tiles.tsx",
              R"(<tileset name="tiles" tilewidth="16" tileheight="16" tilecount="8" columns="4">
 <image source="../assets/tiles.png" width="64" height="48"/>
 <tile id="1"><animation><frame tileid="1" duration="100"/><frame tileid="2" duration="0"/></animation></tile>
</tileset>)");
    // Tile id 5 lies past a tilecount of 2, and sheet.png's entry gives no image size.
    writeText(folder / "props.tsj", R"({"type": "tileset", "name": "props", "tilewidth": 16, "tileheight": 16,
 "tilecount": 2, "columns": 0, "tiles": [{"id": 0, "image": "../assets/narrow.png", "imagewidth": 8,
 "imageheight": 8}, {"id": 5, "image": "../assets/sheet.png"}]})");
    // With firstgid 3, gid 8 is local id 8 - 3 = 5, the sheet.png tile of props.tsj.
    writeText(folder / "crate.tx", R"(<template><tileset firstgid="3" source="props.tsj"/>
 <object name="Crate" type="Prop" gid="8" width="16" height="16">
  <properties><property name="Hp" type="int" value="3"/><property name="Sound" type="file" value="a.ogg"/></properties>
 </object></template>)");
    writeText(folder / "zone.tj",
              R"({"type": "template", "object": {"name": "Zone", "class": "Trigger", "width": 30,
 "height": 20, "properties": [{"name": "Kind", "type": "string", "value": "exit"}]}})");
    // 2147483650 is 2^31 + 2: the top flag bit set on gid 2, which lies in the fuzzed tileset
    // starting at gid 1.
    writeText(folder / "fuzzed-tileset.tx", R"(<template><tileset firstgid="1" source="fuzzed.tileset"/>
 <object name="Tile" gid="2147483650" width="16" height="16"/></template>)");
    // Gid 1 falls in tiles.tsx; gids 9 and 10 fall in the fuzzed tileset starting at 9; 2147483657
    // is 2^31 + 9, flagged gid 9.
    writeText(folder / "uses-tileset.tmx", R"(<map width="2" height="2" tilewidth="16" tileheight="16">
 <tileset firstgid="1" source="tiles.tsx"/>
 <tileset firstgid="9" source="fuzzed.tileset"/>
 <layer name="Floor" width="2" height="2"><data encoding="csv">1,9,10,2147483657</data></layer>
 <objectgroup name="Things"><object template="fuzzed-tileset.tx" x="1" y="2"/></objectgroup>
</map>)");
    writeText(folder / "uses-tileset.tmj", R"({"width": 2, "height": 2, "tilewidth": 16, "tileheight": 16,
 "tilesets": [{"firstgid": 1, "source": "props.tsj"}],
 "layers": [{"name": "Things", "type": "objectgroup", "objects": [
  {"template": "fuzzed-tileset.tx", "x": 1, "y": 2}, {"template": "crate.tx", "x": 3, "y": 4}]}]})");
    // The first object takes everything from the fuzzed template; the second overrides every
    // field, so both paths read it.
    writeText(folder / "uses-template.tmx", R"(<map width="2" height="2" tilewidth="16" tileheight="16">
 <tileset firstgid="1" source="tiles.tsx"/>
 <objectgroup name="Things">
  <object template="fuzzed.template" x="1" y="2"/>
  <object template="fuzzed.template" name="Own" type="Mine" gid="3" x="5" y="6" width="7" height="8" visible="0">
   <properties><property name="Hp" type="int" value="9"/></properties>
  </object>
 </objectgroup>
</map>)");
    return folder;
}
} // namespace

const fs::path& tiledFolder()
{
    static const fs::path folder = makeTiledFolder();
    return folder;
}

sf::RenderWindow& unopenedWindow()
{
    // Default-constructed and never created, so no window appears.
    static sf::RenderWindow window;
    return window;
}

void require(bool condition, const char* what)
{
    if (condition)
        return;
    std::fprintf(stderr, "quagmoor-fuzz: property violated: %s\n", what);
    std::abort();
}

std::string asText(const std::uint8_t* data, std::size_t size)
{
    // The length comes from size, so zero bytes inside the input are kept.
    return std::string(reinterpret_cast<const char*>(data), size);
}

std::unique_ptr<tson::Map> readableMap(const std::uint8_t* data, std::size_t size)
{
    // Only the JSON reader is used, so an input in any other form comes back with a status other
    // than OK.
    std::unique_ptr<tson::Map> map = tson::Tileson{}.parseJson(asText(data, size));
    if (map->getStatus() != tson::ParseStatus::OK)
        return nullptr;
    return map;
}

namespace
{
/// The layers of a group are held to the same rules as the map's own.
void requireUsableLayers(const std::vector<tson::Layer>& layers)
{
    for (const tson::Layer& layer : layers)
    {
        const tson::Vector2i cells = layer.getSize();
        require(cells.x >= 0 && cells.y >= 0, "a layer size is not negative");
        if (layer.getType() == tson::LayerType::TileLayer)
            require(layer.getData().size() == static_cast<std::size_t>(std::int64_t{cells.x} * cells.y),
                    "a tile layer has exactly one gid per cell");
        else
            require(layer.getData().empty(), "only tile layers have tile data");
        for (std::uint32_t gid : layer.getData())
            require(gid == 0 || (gid & ~tson::GID_FLAGS) != 0, "a cell with flips but no tile is empty");
        require(layer.getType() == tson::LayerType::Group || layer.getLayers().empty(),
                "only groups hold layers");
        require(layer.getType() == tson::LayerType::ImageLayer || layer.getImagePath().empty(),
                "only image layers have a picture");
        require(std::isfinite(layer.getOpacity()) && std::isfinite(layer.getOffset().x) &&
                    std::isfinite(layer.getOffset().y),
                "opacity and offset are numbers");
        for (const tson::Object& object : layer.getObjects())
        {
            require(object.getSize().x >= 0 && object.getSize().y >= 0, "an object size is not negative");
            require(object.getGid() == 0 || (object.getGid() & ~tson::GID_FLAGS) != 0,
                    "an object with flips but no tile has no tile");
        }
        // Group children are checked by the same rules, as deep as the input nests them.
        requireUsableLayers(layer.getLayers());
    }
}
} // namespace

void requireUsableMap(const tson::Map& map)
{
    if (map.getStatus() != tson::ParseStatus::OK)
    {
        require(!map.getStatusMessage().empty(), "a refused map says why");
        require(map.getLayers().empty() && map.getTilesets().empty(), "a refused map holds nothing");
        return;
    }
    require(map.getSize().x >= 0 && map.getSize().y >= 0, "the map size is not negative");
    require(map.getTileSize().x >= 1 && map.getTileSize().y >= 1, "tiles are at least one pixel");
    // The cell count is taken in 64 bits here too, before it is compared with the reader's limit.
    require(std::int64_t{map.getSize().x} * map.getSize().y <= tson::Tileson::MAX_CELLS,
            "the map has a bounded number of cells");
    for (const tson::Tileset& tileset : map.getTilesets())
    {
        // The sum is taken in 64 bits: firstgid 4294967295 with 2 tiles gives 2^32, which is
        // refused, where 32 bits would wrap to 0.
        require(tileset.getFirstgid() >= 1 &&
                    std::uint64_t{tileset.getFirstgid()} + tileset.getTileCount() - 1 <= UINT32_MAX,
                "a tileset's gids fit in 32 bits");
        require(tileset.getTileSize().x >= 1 && tileset.getTileSize().y >= 1,
                "a tileset's tiles have a size");
        for (const auto& [id, frames] : tileset.getAnimations())
        {
            require(!frames.empty(), "an animation has frames");
            for (const tson::Frame& frame : frames)
                require(frame.durationMs >= 1, "a frame lasts at least 1 ms");
        }
    }
    requireUsableLayers(map.getLayers());
}

void writeInput(const std::filesystem::path& path, const std::uint8_t* data, std::size_t size)
{
    // trunc drops the tail a longer earlier input left behind.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    require(static_cast<bool>(file), "the input can be written to a file");
}

} // namespace quagmoor_fuzz
