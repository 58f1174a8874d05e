#pragma once

#include "level/TiledMap.h"

#include <string>
#include <utility>

namespace tson
{

/// Why a map cannot be read. Thrown inside the map reader only; Tileson turns it into the map's status before
/// it returns.
struct ReadFailure
{
    ParseStatus status;
    std::string reason;
};

[[noreturn]] inline void fail(ParseStatus status, std::string reason)
{
    throw ReadFailure{status, std::move(reason)};
}

} // namespace tson
