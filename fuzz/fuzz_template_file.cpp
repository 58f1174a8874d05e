// The map reader on arbitrary object template files (TX or JSON), used by a plain instance and by one with
// values of its own: it must never crash, and what it returns must be usable as the level loading expects.
#include "FuzzSupport.h"

#include "level/Tileson.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::filesystem::path& folder = quagmoor_fuzz::tiledFolder();
    quagmoor_fuzz::writeInput(folder / "fuzzed.template", data, size);
    quagmoor_fuzz::requireUsableMap(*tson::Tileson{}.parse(folder / "uses-template.tmx"));
    return 0;
}
