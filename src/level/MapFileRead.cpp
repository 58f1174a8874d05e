/*
 * Parses a map file and refuses it either for a parse failure or for exceeding the memory budget,
 * turning either reason into one error text. The size check runs only on a map that parsed OK.
 */
#include "level/MapFileRead.h"

#include "core/PathText.h"
#include "level/MapCost.h"
#include "level/Tileson.h"

#include <cctype>
#include <iomanip>
#include <sstream>

namespace fyr_gd
{

MapFileRead readMapFile(const std::filesystem::path& mapPath)
{
    MapFileRead read;
    read.map = tson::Tileson{}.parse(mapPath);
    // Measured before anything of the map is loaded: a map too large would take the machine's memory.
    const std::string problem = read.map->getStatus() == tson::ParseStatus::OK
                                    ? mapSizeProblem(*read.map, mapPath.parent_path())
                                    : read.map->getStatusMessage();
    if (problem.empty())
        return read;
    std::ostringstream error;
    error << "Error loading " << std::quoted(pathText(mapPath)) << "\n" << problem << "\n";
    read.error = error.str();
    // On any error the map is dropped, so an empty map always comes with a filled error.
    read.map.reset();
    return read;
}

bool isMapFileName(const std::filesystem::path& file)
{
    // The extension is lowered byte by byte, so ".TMX" and ".Tmj" qualify. A name without an
    // extension gives an empty text and fails.
    std::string extension = file.extension().u8string();
    for (char& letter : extension)
        letter = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
    return extension == ".tmx" || extension == ".tmj";
}

} // namespace fyr_gd
