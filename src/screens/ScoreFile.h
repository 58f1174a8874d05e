#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace fyr_gd
{

/// The table of the best results on the shipped level, in the working directory.
constexpr const char* HIGHSCORE_FILE = "highscores.txt";
/// The tables of other levels are named HIGHSCORE_PREFIX, the map file's name without its extension and
/// HIGHSCORE_SUFFIX: "highscores-moor.txt" for "moor.tmj".
constexpr const char* HIGHSCORE_PREFIX = "highscores-";
constexpr const char* HIGHSCORE_SUFFIX = ".txt";
/// The points of the latest run, in the working directory.
constexpr const char* SCORE_FILE = "score.txt";

/// Number of results kept in a table of the best results.
constexpr std::size_t HIGHSCORE_COUNT = 8;

/// The table of the best results of the runs on mapFile, in the working directory: HIGHSCORE_FILE for the
/// shipped level (an empty mapFile), the level's own table for a map given with --map, so that its runs
/// never rank among the shipped level's.
std::filesystem::path highscoreFile(const std::filesystem::path& mapFile);

/// Appends every integer of the text file at path to values, in file order, up to the end of the file or
/// the first token that is not an integer. Returns false, adding nothing and reporting nothing, when the
/// file cannot be opened.
bool readScores(const std::filesystem::path& path, std::vector<int>& values);

/// Sorts values from the highest to the lowest and drops all but the best HIGHSCORE_COUNT.
void keepBestScores(std::vector<int>& values);

/// Replaces the file at path by values, one decimal integer and a line feed each, through a ReplacingFile:
/// a failed save (no permission, full disk, crash) leaves the previous file as it was. On failure writes
/// "Error opening file: " and path to std::cerr and returns false.
bool writeScores(const std::filesystem::path& path, const std::vector<int>& values);

/// Keeps in memory the points of a run that are not in SCORE_FILE (its save failed, or it was a replay,
/// which saves nothing), so the end screen that follows shows them instead of the older file's number.
void keepUnsavedScore(int points);
/// Forgets kept points; called when a run's points were saved.
void forgetUnsavedScore();
/// The kept points, if a save failed since the last call; they are forgotten by this call.
std::optional<int> takeUnsavedScore();

/// One line per value, in list order: the rank counted from 1, three blanks, the value, a line feed.
std::string formatRankedTable(const std::vector<int>& values);

} // namespace fyr_gd
