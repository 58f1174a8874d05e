/*
 * Generates the game's assets by running a fixed list of named writer steps in order, each given
 * the assets folder. It logs each success or failure and sets the exit status. The icons step
 * ignores that folder and writes to the icons folder instead.
 */
#include "assetgen/Characters.h"
#include "assetgen/Icons.h"
#include "assetgen/Level.h"
#include "assetgen/Props.h"
#include "assetgen/Screens.h"
#include "assetgen/Sounds.h"
#include "assetgen/Tiles.h"

#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

namespace
{
struct Step
{
    const char* name;
    std::function<bool(const std::string&)> run;
};
} // namespace

/// Writes every generated asset into the folder given as the first argument (default: assets) and the
/// application icons into the second (default: packaging/icons).
int main(int argc, char** argv)
{
    using namespace fyr_gd::assetgen;
    const std::string assetsDir = argc > 1 ? argv[1] : "assets";
    const std::string iconsDir = argc > 2 ? argv[2] : "packaging/icons";
    // Creates the four subfolders, and the assets folder itself, before any writer runs; folders
    // that already exist are left alone.
    for (const char* folder : {"Tiles", "Sprites", "Screens", "Musik"})
        std::filesystem::create_directories(std::filesystem::path(assetsDir) / folder);

    const std::vector<Step> steps = {
        {"ground tiles", writeGroundTiles},
        {"feature tiles", writeFeatureTiles},
        {"wanderer sheet", writePlayerSheet},
        {"knight sheet", writeKnightSheet},
        {"heart", writeHeart},
        {"gem", writeGem},
        {"shrine", writeShrine},
        {"map", writeMap},
        {"title screen", writeTitleScreen},
        {"end screen", writeEndScreen},
        {"menu music", writeMenuMusic},
        {"main music", writeMainMusic},
        {"hit sound", writeHitSound},
        {"pick-up sound", writePickupSound},
        {"application icons", [&iconsDir](const std::string&) { return writeIcons(iconsDir); }},
    };
    int failures = 0;
    for (const Step& step : steps)
    {
        // A failing step does not stop the loop, so later steps still run and every failure gets
        // reported.
        if (step.run(assetsDir))
            std::cout << "assetgen: wrote " << step.name << "\n";
        else
        {
            std::cerr << "assetgen: could not write " << step.name << "\n";
            ++failures;
        }
    }
    // Exits with 1 whether one step failed or several.
    return failures == 0 ? 0 : 1;
}
