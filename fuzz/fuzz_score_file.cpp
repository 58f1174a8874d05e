// The score-file reader on arbitrary file content: it must never crash, and a table it read and ranked must
// survive a save and a second read unchanged.
#include "FuzzSupport.h"

#include "screens/ScoreFile.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <vector>

using quagmoor_fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input = (quagmoor_fuzz::scratchFolder() / "highscores.txt").string();
    {
        std::ofstream file(input, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    std::vector<int> values;
    require(fyr_gd::readScores(input, values), "an existing file can be read");
    // n values need n digits and n - 1 separators.
    require(values.size() <= (size + 1) / 2, "every value comes from its own characters");

    fyr_gd::keepBestScores(values);
    require(values.size() <= fyr_gd::HIGHSCORE_COUNT, "at most eight results are kept");
    require(std::is_sorted(values.begin(), values.end(), std::greater<int>()), "results run best first");

    const std::string saved = (quagmoor_fuzz::scratchFolder() / "saved.txt").string();
    require(fyr_gd::writeScores(saved, values), "the table can be saved");
    std::vector<int> readBack;
    require(fyr_gd::readScores(saved, readBack) && readBack == values, "a saved table reads back the same");

    const std::string table = fyr_gd::formatRankedTable(values);
    require(static_cast<std::size_t>(std::count(table.begin(), table.end(), '\n')) == values.size(),
            "the ranked table has one line per result");
    return 0;
}
