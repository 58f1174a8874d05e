// The map reader on arbitrary external tileset files (TSX or JSON), named by a map and by a template: it must
// never crash, and what it returns must be usable as the level loading expects.
#include "FuzzSupport.h"

#include "level/Tileson.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::filesystem::path& folder = quagmoor_fuzz::tiledFolder();
    quagmoor_fuzz::writeInput(folder / "fuzzed.tileset", data, size);
    quagmoor_fuzz::requireUsableMap(*tson::Tileson{}.parse(folder / "uses-tileset.tmx"));
    quagmoor_fuzz::requireUsableMap(*tson::Tileson{}.parse(folder / "uses-tileset.tmj"));
    return 0;
}
