#include "app/CommandLine.h"
#include "app/Game.h"
#include "app/GameFolder.h"
#include "app/HeadlessRun.h"
#include "core/ErrorOutput.h"
#include "core/PathText.h"
#include "level/LevelRules.h"
#include "level/MapFileRead.h"
#include "replay/RecordFileCheck.h"

#include <cstdlib>
#include <iomanip>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>

#include <shellapi.h>
#endif

namespace
{

/// The arguments after the program's name, in UTF-8. Windows hands main() its arguments in the system's
/// code page, which loses the letters of other scripts; the wide command line keeps them all.
std::vector<std::string> programArguments([[maybe_unused]] int argc, [[maybe_unused]] char* argv[])
{
    std::vector<std::string> arguments;
#ifdef _WIN32
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr)
        return arguments;
    for (int i = 1; i < count; ++i)
    {
        const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
        std::string argument(bytes > 0 ? static_cast<std::size_t>(bytes) : 0u, '\0');
        if (bytes > 0)
            WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, argument.data(), bytes, nullptr, nullptr);
        // The count included the closing zero.
        if (!argument.empty())
            argument.pop_back();
        arguments.push_back(std::move(argument));
    }
    LocalFree(wide);
#else
    for (int i = 1; i < argc; ++i)
        arguments.emplace_back(argv[i]);
#endif
    return arguments;
}

/// Whether the map a player named is a level the game can play, checked before a window opens: readable,
/// small enough, and with a player. If not, says why on the error output ("Error loading" and the quoted
/// path, the reason on the next line).
bool isPlayableLevel(const std::filesystem::path& mapFile)
{
    const fyr_gd::MapFileRead read = fyr_gd::readMapFile(mapFile);
    if (!read.map)
    {
        std::cerr << read.error;
        return false;
    }
    const std::string missing = fyr_gd::level_rules::playerProblem(*read.map);
    if (!missing.empty())
        std::cerr << "Error loading " << std::quoted(fyr_gd::pathText(mapFile)) << "\n" << missing << "\n";
    return missing.empty();
}

/// Refuses, on the error output, a --record file that a recording must not replace (the map, its tilesets and
/// templates, a file that is not a recording); the exit status for that, or 0 for a file that may be used.
int refuseRecordFile(const std::filesystem::path& recordFile, const std::filesystem::path& mapFile)
{
    if (recordFile.empty())
        return 0;
    const std::string refusal = fyr_gd::recordFileRefusal(recordFile, mapFile);
    if (refusal.empty())
        return 0;
    std::cerr << "quagmoor: " << refusal << "\n";
    return fyr_gd::CommandLine::EXIT_USAGE;
}

/// Says on the error output that a replay ended unlike its recorded run; the exit status for that.
int reportMismatch(const std::string& mismatch)
{
    if (mismatch.empty())
        return 0;
    std::cerr << "quagmoor: " << mismatch << "\n";
    return fyr_gd::CommandLine::EXIT_REPLAY_DIFFERS;
}

} // namespace

int main(int argc, char* argv[])
{
    fyr_gd::joinErrorStreams();
    const fyr_gd::CommandLine commandLine(programArguments(argc, argv));
    // Taken from where the command was typed, before the game's folder is entered.
    const std::filesystem::path mapFile = commandLine.mapFileFrom(fyr_gd::startFolder());
    const std::filesystem::path replayFile =
        fyr_gd::CommandLine::fileFrom(commandLine.getReplayFile(), fyr_gd::startFolder());
    const std::filesystem::path recordFile =
        fyr_gd::CommandLine::fileFrom(commandLine.getRecordFile(), fyr_gd::startFolder());
    // Started by a double-click in the unpacked zip, or as bin/quagmoor from the source tree: play in the
    // folder beside the assets.
    fyr_gd::enterGameFolder(fyr_gd::programFolder());

    switch (commandLine.getRequest())
    {
    case fyr_gd::CommandLine::Request::Mistake:
        std::cerr << "quagmoor: " << commandLine.getMistake() << "\n" << fyr_gd::CommandLine::usage();
        return fyr_gd::CommandLine::EXIT_USAGE;
    case fyr_gd::CommandLine::Request::Help:
    {
        std::error_code error;
        std::cout << fyr_gd::CommandLine::help(std::filesystem::current_path(error));
        return 0;
    }
    case fyr_gd::CommandLine::Request::Version:
        std::cout << fyr_gd::CommandLine::version();
        return 0;
    case fyr_gd::CommandLine::Request::Play:
    case fyr_gd::CommandLine::Request::Replay:
        break;
    }
    // The shipped level is read by the run and, when broken, leaves a run without a level as it always did.
    if (!mapFile.empty() && !isPlayableLevel(mapFile))
        return fyr_gd::CommandLine::EXIT_UNREADABLE_MAP;
    if (const int refused = refuseRecordFile(recordFile, mapFile))
        return refused;
    if (commandLine.getRequest() == fyr_gd::CommandLine::Request::Replay && commandLine.isHeadless())
    {
        fyr_gd::HeadlessRun replay(mapFile);
        if (!replay.play(replayFile))
        {
            std::cerr << "quagmoor: cannot replay " << replay.getError() << "\n";
            return fyr_gd::CommandLine::EXIT_UNPLAYABLE_RECORDING;
        }
        if (!replay.getNote().empty())
            std::cerr << "quagmoor: " << replay.getNote() << "\n";
        std::cout << replay.getOutcome().toJson() << std::endl;
        return reportMismatch(replay.getMismatch());
    }
    fyr_gd::Game game(800, 600, "Quagmoor", mapFile);
    if (!recordFile.empty())
        game.recordRunsTo(recordFile);
    if (const std::optional<bool> fullScreen = commandLine.getFullScreen())
        game.chooseFullScreen(*fullScreen);
    // The traces grow by megabytes a minute; players get them only when they ask.
    const char* const traceVariable = std::getenv("QUAGMOOR_TRACE");
    if (commandLine.wantsTrace() || (traceVariable != nullptr && std::string(traceVariable) == "1"))
        game.writeTraces();
    // A developer's knob, for recording runs at a steady rate; players' frames are not capped.
    if (const char* const fpsVariable = std::getenv("QUAGMOOR_FPS"))
        game.limitFrameRate(static_cast<unsigned int>(std::strtoul(fpsVariable, nullptr, 10)));
    if (commandLine.getRequest() == fyr_gd::CommandLine::Request::Replay)
        game.replayRunFrom(replayFile);
    game.run();
    if (!game.getReplayError().empty())
    {
        std::cerr << "quagmoor: cannot replay " << game.getReplayError() << "\n";
        return fyr_gd::CommandLine::EXIT_UNPLAYABLE_RECORDING;
    }
    if (const std::optional<fyr_gd::RunOutcome>& outcome = game.getReplayOutcome())
    {
        std::cout << outcome->toJson() << std::endl;
        return reportMismatch(game.getReplayMismatch());
    }
    return 0;
}
