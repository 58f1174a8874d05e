// The map reader on arbitrary TMX files beside a few good tileset and template files: it must never crash,
// and what it returns must be usable as the level loading expects.
#include "FuzzSupport.h"

#include "level/Tileson.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::filesystem::path map = quagmoor_fuzz::tiledFolder() / "fuzzed.tmx";
    quagmoor_fuzz::writeInput(map, data, size);
    quagmoor_fuzz::requireUsableMap(*tson::Tileson{}.parse(map));
    // The same text given as text, where the format is not taken from the content.
    quagmoor_fuzz::requireUsableMap(*tson::Tileson{}.parseXml(quagmoor_fuzz::asText(data, size)));
    return 0;
}
