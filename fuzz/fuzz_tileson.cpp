// The Tiled map reader on arbitrary bytes: it must never crash, and what it returns must be usable as the
// level loading expects.
#include "FuzzSupport.h"

#include "level/Tileson.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::unique_ptr<tson::Map> map = tson::Tileson{}.parseJson(quagmoor_fuzz::asText(data, size));
    quagmoor_fuzz::require(map != nullptr, "the reader always returns a map");
    quagmoor_fuzz::requireUsableMap(*map);
    return 0;
}
