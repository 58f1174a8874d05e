/*
 * Reads, ranks, formats and writes the tables of best results, and keeps one run's unsaved points
 * in memory. readScores appends to the caller's vector, keepBestScores sorts and trims it, and
 * formatRankedTable and writeScores turn it into text. The unsaved points live in one
 * function-local static shared by keepUnsavedScore, forgetUnsavedScore and takeUnsavedScore.
 */
#include "screens/ScoreFile.h"

#include "core/PathText.h"
#include "core/ReplacingFile.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <system_error>

namespace fyr_gd
{

std::filesystem::path highscoreFile(const std::filesystem::path& mapFile)
{
    if (mapFile.empty())
        return HIGHSCORE_FILE;
    // The name is kept as the player's system wrote it, letters beyond ASCII included.
    std::filesystem::path file = HIGHSCORE_PREFIX;
    // stem drops both the folders and the extension: "levels/moor.tmj" gives
    // "highscores-moor.txt".
    file += mapFile.stem();
    file += HIGHSCORE_SUFFIX;
    return file;
}

bool readScores(const std::filesystem::path& path, std::vector<int>& values)
{
    std::ifstream file(path);
    if (!file.is_open())
        return false;
    int value = 0;
    // A token that is not an integer ends the reading; the values before it are kept.
    while (file >> value)
        values.push_back(value);
    return true;
}

void keepBestScores(std::vector<int>& values)
{
    std::sort(values.begin(), values.end(), std::greater<int>());
    // Ten values sorted from the highest are cut to their first eight.
    if (values.size() > HIGHSCORE_COUNT)
        values.resize(HIGHSCORE_COUNT);
}

std::string formatRankedTable(const std::vector<int>& values)
{
    std::string table;
    for (std::size_t i = 0; i < values.size(); ++i)
        table += std::to_string(i + 1) + "   " + std::to_string(values[i]) + "\n";
    return table;
}

namespace
{
std::optional<int>& unsavedScore()
{
    static std::optional<int> s_points;
    return s_points;
}
} // namespace

void keepUnsavedScore(int points)
{
    unsavedScore() = points;
}

void forgetUnsavedScore()
{
    unsavedScore().reset();
}

std::optional<int> takeUnsavedScore()
{
    // Copied before the reset, so the points are handed out once and a second call returns empty.
    const std::optional<int> points = unsavedScore();
    unsavedScore().reset();
    return points;
}

bool writeScores(const std::filesystem::path& path, const std::vector<int>& values)
{
    ReplacingFile file(path);
    std::string text;
    for (int value : values)
        text += std::to_string(value) + '\n';
    file.write(text);
    if (file.commit())
        return true;
    std::cerr << "Error opening file: " << pathText(path) << std::endl;
    return false;
}

} // namespace fyr_gd
