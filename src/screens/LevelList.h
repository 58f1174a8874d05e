#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace fyr_gd
{

/// One level the Levels screen offers.
struct LevelEntry
{
    /// Empty for the shipped level.
    std::filesystem::path mapFile;
    /// The map's "name" property when it has one, else its file name without the extension.
    std::string name;
    /// The best result in the level's own table, if it has one.
    std::optional<int> best;
    /// Why the level cannot be played, in one line; empty when it can.
    std::string problem;
};

/// The name the shipped level goes by.
constexpr const char* SHIPPED_LEVEL_NAME = "The Moor";

/// The shipped level (shippedMap), then every .tmx and .tmj file of levelsFolder in the order of their names,
/// then startMap (the level of --map) unless it is one of those. Each map is read to learn its name and
/// whether it can be played; a folder that cannot be read adds nothing.
std::vector<LevelEntry> listLevels(const std::filesystem::path& shippedMap,
                                   const std::filesystem::path& levelsFolder,
                                   const std::filesystem::path& startMap);

} // namespace fyr_gd
