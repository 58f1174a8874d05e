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

} // namespace quagmoor_fuzz

/// The entry point every target defines; libFuzzer or the replay driver calls it once per input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
