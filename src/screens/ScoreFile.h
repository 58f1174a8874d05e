#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace fyr_gd
{

/// The table of the best results, in the working directory.
constexpr const char* HIGHSCORE_FILE = "highscores.txt";
/// The points of the latest run, in the working directory.
constexpr const char* SCORE_FILE = "score.txt";

/// Number of results kept in "highscores.txt".
constexpr std::size_t HIGHSCORE_COUNT = 8;

/// Appends every integer of the text file at path to values, in file order, up to the end of the file or
/// the first token that is not an integer. Returns false, adding nothing and reporting nothing, when the
/// file cannot be opened.
bool readScores(const std::string& path, std::vector<int>& values);

/// Sorts values from the highest to the lowest and drops all but the best HIGHSCORE_COUNT.
void keepBestScores(std::vector<int>& values);

/// Replaces the file at path by values, one decimal integer and a line feed each, through a ReplacingFile:
/// a failed save (no permission, full disk, crash) leaves the previous file as it was. On failure writes
/// "Error opening file: " and path to std::cerr and returns false.
bool writeScores(const std::string& path, const std::vector<int>& values);

/// Keeps in memory the points of a run whose SCORE_FILE could not be written, so the end screen that
/// follows shows them instead of the older file's number.
void keepUnsavedScore(int points);
/// Forgets kept points; called when a run's points were saved.
void forgetUnsavedScore();
/// The kept points, if a save failed since the last call; they are forgotten by this call.
std::optional<int> takeUnsavedScore();

/// One line per value, in list order: the rank counted from 1, three blanks, the value, a line feed.
std::string formatRankedTable(const std::vector<int>& values);

} // namespace fyr_gd
