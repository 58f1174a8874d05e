#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace sf
{
class RenderWindow;
}

namespace tson
{
class Map;
}

/// Shared by the fuzz targets and by the replay driver that runs their corpora in make test.
namespace quagmoor_fuzz
{

/// A private temporary folder for this process, created on first use and removed at exit.
const std::filesystem::path& scratchFolder();

/// A folder of small assets that corpus maps refer to: "tiles.png" (64 x 48, 4 x 3 tiles of 16 pixels),
/// "sheet.png" (128 x 48, a 4 x 1 sprite sheet), "narrow.png" (8 x 8, narrower than a tile) and "text.png"
/// (a text file). Creating the pictures needs no display; loading them as textures does.
const std::filesystem::path& assetFolder();

/// A folder of Tiled files that fuzzed maps, tilesets and templates work with: "tiles.tsx" (8 tiles, tile 1
/// animated), "props.tsj" (an image collection with ids 0 and 5), "crate.tx" (a tile template naming
/// props.tsj) and "zone.tj" (a template without a tile); "uses-tileset.tmx" and "uses-tileset.tmj" name the
/// tileset file "fuzzed.tileset" (the map and a template, or a template only), and "uses-template.tmx" names
/// the template file "fuzzed.template" from two objects, one with values of its own.
const std::filesystem::path& tiledFolder();

/// A window that is never opened, kept for the whole process: render components need one, and keeping it
/// keeps SFML's shared GL context alive from one input to the next instead of rebuilding it every time.
sf::RenderWindow& unopenedWindow();

/// Stops the run with the message when a property of the code under test does not hold, so that the fuzzer
/// keeps the input as a crash and the corpus replay fails.
void require(bool condition, const char* what);

/// The input as text.
std::string asText(const std::uint8_t* data, std::size_t size);

/// The input read by the Tiled map reader, or null when the reader refuses it.
std::unique_ptr<tson::Map> readableMap(const std::uint8_t* data, std::size_t size);

/// Stops the run unless the map is what the level loading expects: a refused map says why and holds
/// nothing; a read one has sizes, gids and layers within the reader's limits.
void requireUsableMap(const tson::Map& map);

/// Writes the input into the file at path, replacing what an earlier input left there.
void writeInput(const std::filesystem::path& path, const std::uint8_t* data, std::size_t size);

} // namespace quagmoor_fuzz

/// The entry point every target defines; libFuzzer or the replay driver calls it once per input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
