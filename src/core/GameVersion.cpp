#include "core/GameVersion.h"

namespace fyr_gd
{

std::string gameVersion()
{
    // Defined for this file alone, so a new version recompiles one file.
    return QUAGMOOR_VERSION;
}

} // namespace fyr_gd
