#include "replay/RecordFileCheck.h"

#include "core/PathText.h"
#include "level/MapFileRead.h"
#include "level/TileMapLoader.h"
#include "replay/Recording.h"

#include <fstream>
#include <system_error>

namespace fyr_gd
{

namespace
{
/// Both paths name one file, also through links or another spelling of the path.
bool isSameFile(const std::filesystem::path& a, const std::filesystem::path& b)
{
    std::error_code error;
    return std::filesystem::equivalent(a, b, error);
}

/// What the file holds, as far as a recording goes.
enum class Content
{
    Nothing,
    Recording,
    Other,
    Unreadable
};

/// The first line of a recording of any format: the magic word, a blank and the format's number.
bool isRecordingsFirstLine(std::string line)
{
    const std::string magic = std::string(recording::MAGIC) + ' ';
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    if (line.size() <= magic.size() || line.compare(0, magic.size(), magic) != 0)
        return false;
    return line.find_first_not_of("0123456789", magic.size()) == std::string::npos;
}

Content contentOf(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return Content::Unreadable;
    // Enough for any first line of a recording; a longer one is no recording's.
    constexpr std::streamsize LONGEST_FIRST_LINE = 64;
    std::string start(static_cast<std::size_t>(LONGEST_FIRST_LINE), '\0');
    in.read(start.data(), LONGEST_FIRST_LINE);
    start.resize(static_cast<std::size_t>(in.gcount()));
    if (start.empty())
        return Content::Nothing;
    const std::size_t lineEnd = start.find('\n');
    return lineEnd != std::string::npos && isRecordingsFirstLine(start.substr(0, lineEnd))
               ? Content::Recording
               : Content::Other;
}
} // namespace

std::string recordFileRefusal(const std::filesystem::path& file, const std::filesystem::path& mapFile)
{
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(file, error);
    if (!std::filesystem::exists(status))
        return {};
    const std::string named = "--record " + pathText(file);
    const std::string overwrite = "; a recording would overwrite it";
    const std::filesystem::path map = mapFile.empty() ? resourceFolder() / MAP_FILE_NAME : mapFile;
    if (isSameFile(file, map))
        return named + " is the map " + pathText(map) + overwrite;
    if (const MapFileRead read = readMapFile(map); read.map)
        for (const std::filesystem::path& used : read.map->getExternalFiles())
            if (isSameFile(file, map.parent_path() / used))
                return named + " is the tileset or template " + pathText(used) + " of the map " +
                       pathText(map) + overwrite;
    if (std::filesystem::is_directory(status))
        return named + " is a folder";
    switch (contentOf(file))
    {
    case Content::Nothing:
    case Content::Recording:
        return {};
    case Content::Unreadable:
        return named + " cannot be read, so it may be something else than a recording" + overwrite;
    case Content::Other:
        break;
    }
    return named + " is not a recording (it does not begin with \"" + recording::MAGIC + "\")" + overwrite;
}

} // namespace fyr_gd
