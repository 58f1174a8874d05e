#include "level/MapFileRead.h"

#include "core/PathText.h"
#include "level/Tileson.h"

#include <iomanip>
#include <sstream>

namespace fyr_gd
{

MapFileRead readMapFile(const std::filesystem::path& mapPath)
{
    MapFileRead read;
    read.map = tson::Tileson{}.parse(mapPath);
    if (read.map->getStatus() == tson::ParseStatus::OK)
        return read;
    std::ostringstream error;
    error << "Error loading " << std::quoted(pathText(mapPath)) << "\n"
          << read.map->getStatusMessage() << "\n";
    read.error = error.str();
    read.map.reset();
    return read;
}

} // namespace fyr_gd
