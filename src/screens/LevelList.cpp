/*
 * Builds the Levels screen's entries. Each map is read to learn its name and whether it can be
 * played, and its score table is read for its best result. listLevels gathers the files, sorts
 * them and turns each one into an entry with entryOf. reasonOf keeps only the reason line of a
 * reader's error.
 */
#include "screens/LevelList.h"

#include "level/LevelRules.h"
#include "level/MapFileRead.h"
#include "screens/ScoreFile.h"

#include <algorithm>
#include <system_error>

namespace fyr_gd
{

namespace
{
/// The reason of a reader's message ("Error loading ..." on its first line, the reason on the next).
std::string reasonOf(const std::string& error)
{
    // Example: "Error loading a.tmx", "bad tile", "more" on three lines gives "bad tile". With one
    // line break the result is everything after it; with none, the whole message.
    const std::size_t start = error.find('\n');
    if (start == std::string::npos)
        return error;
    const std::size_t end = error.find('\n', start + 1);
    return error.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1);
}

/// The entry of one level: read, named and given its best result.
LevelEntry entryOf(const std::filesystem::path& listed, const std::filesystem::path& read)
{
    LevelEntry entry;
    entry.mapFile = listed;
    // The shipped level is listed with an empty path but read from shippedMap, so its name and its
    // score table are keyed by the empty path.
    entry.name = listed.empty() ? SHIPPED_LEVEL_NAME : listed.stem().u8string();
    const MapFileRead map = readMapFile(read);
    if (!map.map)
        entry.problem = reasonOf(map.error);
    else
    {
        entry.problem = level_rules::playerProblem(*map.map);
        const tson::Property* name = map.map->getProperties().getProperty("name");
        if (name != nullptr && name->getType() == tson::Type::String &&
            !name->getValue<std::string>().empty())
            entry.name = name->getValue<std::string>();
    }
    std::vector<int> scores;
    if (readScores(highscoreFile(listed), scores) && !scores.empty())
        entry.best = *std::max_element(scores.begin(), scores.end());
    return entry;
}

bool isSameFile(const std::filesystem::path& a, const std::filesystem::path& b)
{
    std::error_code error;
    // The error_code overload returns false when a path cannot be examined, so a missing start map
    // counts as not yet listed.
    return std::filesystem::equivalent(a, b, error);
}
} // namespace

std::vector<LevelEntry> listLevels(const std::filesystem::path& shippedMap,
                                   const std::filesystem::path& levelsFolder,
                                   const std::filesystem::path& startMap)
{
    std::vector<LevelEntry> levels{entryOf({}, shippedMap)};
    std::vector<std::filesystem::path> files;
    std::error_code error;
    // An error from the iterator, or from checking a file's type, ends the scan and keeps the
    // files found so far.
    if (!levelsFolder.empty())
        for (std::filesystem::directory_iterator entry(levelsFolder, error), end; !error && entry != end;
             entry.increment(error))
            if (isMapFileName(entry->path()) && entry->is_regular_file(error))
                files.push_back(entry->path());
    // The names are compared byte by byte, so upper-case names sort first: "B.tmx" comes before
    // "a.tmx".
    std::sort(files.begin(), files.end(),
              [](const std::filesystem::path& a, const std::filesystem::path& b)
              { return a.filename().u8string() < b.filename().u8string(); });
    bool startListed = startMap.empty();
    for (const std::filesystem::path& file : files)
    {
        // Equivalence decides, not the text of the path, so a start map written another way is not
        // listed twice.
        startListed = startListed || isSameFile(file, startMap);
        levels.push_back(entryOf(file, file));
    }
    if (!startListed)
        levels.push_back(entryOf(startMap, startMap));
    return levels;
}

} // namespace fyr_gd
