/*
 * Tests CommandLine, which turns the program's arguments into one request (play, replay, help,
 * version or a mistake), together with the map, the recording files, the window mode and the trace
 * flag. It also builds the help, usage and version texts. Each case builds a CommandLine from its
 * argument list and checks every getter, and commandText labels the case in failure output. Paths
 * are compared both as std::filesystem paths and as UTF-8 strings.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <vector>

using fyr_gd::CommandLine;
using Request = CommandLine::Request;

namespace
{
/// The command as typed, each argument in brackets so that spaces and empty ones show.
std::string commandText(const std::vector<std::string>& arguments)
{
    std::string words = "quagmoor";
    for (const std::string& argument : arguments)
        words += " [" + argument + "]";
    return words;
}
} // namespace

TEST(CommandLine, ReadsTheRequestTheMapAndEveryMistake)
{
    struct Case
    {
        std::vector<std::string> arguments;
        Request request;
        std::string mapFile;
        std::string mistake;
    };
    // A path with non-ASCII letters written as UTF-8 bytes, checked both as --map's value and as a
    // bare map.
    const std::string accented = "Moor \xc3\xbc\xe2\x82\xac/h\xc3\xa9ros.tmx";
    // --map's value is taken verbatim, even when it starts with a dash or reads --help. Help
    // outranks version and keeps the map. An unknown option is a mistake even after --help, and
    // the first unknown one is named. Options are case-sensitive. On any mistake the map stays
    // empty.
    const std::vector<Case> cases = {
        {{}, Request::Play, "", ""},
        {{"--map", "level.tmj"}, Request::Play, "level.tmj", ""},
        {{"--map=level.tmx"}, Request::Play, "level.tmx", ""},
        {{"--map", "my maps/a level.tmj"}, Request::Play, "my maps/a level.tmj", ""},
        {{"--map", "-dash.tmj"}, Request::Play, "-dash.tmj", ""},
        {{"--map=--help"}, Request::Play, "--help", ""},
        {{"--map", accented}, Request::Play, accented, ""},
        {{"--help"}, Request::Help, "", ""},
        {{"-h"}, Request::Help, "", ""},
        {{"--version"}, Request::Version, "", ""},
        {{"--map", "level.tmj", "--help"}, Request::Help, "level.tmj", ""},
        {{"--version", "--help"}, Request::Help, "", ""},
        {{"--bogus"}, Request::Mistake, "", "unknown option --bogus"},
        {{"-x", "--help"}, Request::Mistake, "", "unknown option -x"},
        {{"--help", "--bogus"}, Request::Mistake, "", "unknown option --bogus"},
        {{"--map"}, Request::Mistake, "", "--map needs a map file"},
        {{"--map="}, Request::Mistake, "", "--map needs a map file"},
        {{"--map", ""}, Request::Mistake, "", "--map needs a map file"},
        {{"--map", "a.tmj", "--map", "b.tmj"}, Request::Mistake, "", "--map is given more than once"},
        // A map file alone, as a file manager or a drop on the program gives it, plays as --map does.
        {{"level.tmj"}, Request::Play, "level.tmj", ""},
        {{"my maps/Level.TMX", "--fullscreen"}, Request::Play, "my maps/Level.TMX", ""},
        {{accented}, Request::Play, accented, ""},
        {{"a.tmj", "b.tmx"}, Request::Mistake, "", "more than one map is given: b.tmx"},
        {{"--map", "a.tmj", "b.tmj"}, Request::Mistake, "", "more than one map is given: b.tmj"},
        {{"a.tmj", "--map", "b.tmj"}, Request::Mistake, "", "--map is given more than once"},
        {{"notes.txt"},
         Request::Mistake,
         "",
         "unexpected argument notes.txt (a map is a .tmx or .tmj file, or given with --map FILE)"},
        {{"level"},
         Request::Mistake,
         "",
         "unexpected argument level (a map is a .tmx or .tmj file, or given with --map FILE)"},
        {{".tmj"},
         Request::Mistake,
         "",
         "unexpected argument .tmj (a map is a .tmx or .tmj file, or given with --map FILE)"},
        {{"--MAP", "level.tmj"}, Request::Mistake, "", "unknown option --MAP"},
    };
    // A bare argument counts as a map only with a .tmx or .tmj ending, in any letter case, and not
    // when that ending is the whole name. A bare map followed by --map counts as --map twice, and
    // --map followed by a bare map counts as two maps.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(commandText(c.arguments));
        const CommandLine commandLine(c.arguments);
        EXPECT_EQ(commandLine.getRequest(), c.request);
        // The map is compared both as a path and as its UTF-8 string, so no letter may change on
        // the way through.
        EXPECT_EQ(commandLine.getMapFile(), std::filesystem::u8path(c.mapFile));
        EXPECT_EQ(commandLine.getMapFile().u8string(), c.mapFile) << "every letter kept";
        EXPECT_EQ(commandLine.getMistake(), c.mistake);
    }
}

TEST(CommandLine, ReadsTheRecordingOptionsAndTheirMistakes)
{
    struct Case
    {
        std::vector<std::string> arguments;
        Request request;
        std::string recordFile;
        std::string replayFile;
        bool headless;
        std::string mistake;
    };
    // --record and --replay take their value as --map does, including a value that starts with a
    // dash. --replay makes the request Replay, --headless counts only beside --replay in either
    // order, and --help still keeps the replay file. Giving --record with --replay, or --headless
    // without --replay, is a mistake, and a mistake leaves both files empty.
    const std::vector<Case> cases = {
        {{"--record", "run.rec"}, Request::Play, "run.rec", "", false, ""},
        {{"--record=runs/1.rec", "--map", "level.tmj"}, Request::Play, "runs/1.rec", "", false, ""},
        {{"--replay", "run.rec"}, Request::Replay, "", "run.rec", false, ""},
        {{"--replay=run.rec", "--headless"}, Request::Replay, "", "run.rec", true, ""},
        {{"--headless", "--replay", "-run.rec"}, Request::Replay, "", "-run.rec", true, ""},
        {{"--replay", "run.rec", "--help"}, Request::Help, "", "run.rec", false, ""},
        {{"--record"}, Request::Mistake, "", "", false, "--record needs a file to record into"},
        {{"--replay="}, Request::Mistake, "", "", false, "--replay needs a recording"},
        {{"--replay", "a.rec", "--replay", "b.rec"},
         Request::Mistake,
         "",
         "",
         false,
         "--replay is given more than once"},
        {{"--record", "a.rec", "--replay", "b.rec"},
         Request::Mistake,
         "",
         "",
         false,
         "--record and --replay cannot be used together"},
        {{"--headless"}, Request::Mistake, "", "", false, "--headless needs --replay FILE"},
        {{"--record", "a.rec", "--headless"},
         Request::Mistake,
         "",
         "",
         false,
         "--headless needs --replay FILE"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(commandText(c.arguments));
        const CommandLine commandLine(c.arguments);
        EXPECT_EQ(commandLine.getRequest(), c.request);
        EXPECT_EQ(commandLine.getRecordFile().u8string(), c.recordFile);
        EXPECT_EQ(commandLine.getReplayFile().u8string(), c.replayFile);
        EXPECT_EQ(commandLine.isHeadless(), c.headless);
        EXPECT_EQ(commandLine.getMistake(), c.mistake);
    }
    const std::filesystem::path start = std::filesystem::current_path() / "typed here";
    // fileFrom joins a relative file onto the start folder, keeps an absolute file whatever the
    // folder, and leaves an empty path empty.
    EXPECT_EQ(CommandLine::fileFrom("runs/1.rec", start), start / "runs/1.rec");
    EXPECT_EQ(CommandLine::fileFrom(start / "1.rec", "/elsewhere"), start / "1.rec");
    EXPECT_EQ(CommandLine::fileFrom({}, start), std::filesystem::path());
}

TEST(CommandLine, ARelativeMapIsTakenFromTheStartFolderAndAnAbsoluteOneAsItIs)
{
    namespace fs = std::filesystem;
    const fs::path start = fs::current_path() / "where the command was typed";
    const fs::path absolute = fs::current_path() / "maps" / "level.tmj";
    struct Case
    {
        std::vector<std::string> arguments;
        fs::path expected;
    };
    // The relative map is appended as given: start / .. / maps is expected with the .. still in
    // it, since path comparison does not resolve it.
    const std::vector<Case> cases = {
        {{}, {}},
        {{"--map", "level.tmj"}, start / "level.tmj"},
        {{"--map", "../maps/level.tmj"}, start / ".." / "maps" / "level.tmj"},
        {{"--map", "-dash.tmj"}, start / "-dash.tmj"},
        {{"--map", absolute.u8string()}, absolute},
    };
    for (const Case& c : cases)
    {
        const CommandLine commandLine(c.arguments);
        EXPECT_EQ(commandLine.mapFileFrom(start), c.expected) << c.expected.u8string();
    }
}

TEST(CommandLine, HelpNamesTheOptionsEveryKeyAndWhereTheFilesAreWritten)
{
    // The folder is passed in, and the help must name it as the place where the files are written.
    const std::string help =
        CommandLine::help(std::filesystem::u8path("/home/player/.local/share/quagmoor/bin"));
    // rfind from position 0 can only match at the very start, so this checks that the usage is a
    // prefix of the help.
    EXPECT_EQ(help.rfind(CommandLine::usage(), 0), 0u) << "starts with the usage";
    // The fragments keep their exact spacing: the --replay line checks the column its description
    // starts in, and "M " with its space matches the key's line rather than any capital M.
    for (const char* expected : {"--map FILE",
                                 "--map=FILE",
                                 "--fullscreen",
                                 "--windowed",
                                 "--trace",
                                 "--record FILE",
                                 "--replay FILE           play the recording FILE",
                                 "Escape or closing the window stops the replay",
                                 "--replay FILE --headless",
                                 "JSON",
                                 "3 when a replay ended",
                                 "QUAGMOOR_TRACE",
                                 "-h, --help",
                                 "--version",
                                 "Space / A",
                                 "W A S D, arrows / left stick, d-pad",
                                 "the Controls screen",
                                 "Escape / B, Back",
                                 "P / Start",
                                 "R / X, Y",
                                 "M ",
                                 "- and +",
                                 "F1",
                                 "F5",
                                 "F11",
                                 "highscores.txt",
                                 "score.txt",
                                 "startup.json, runtime.json  with --trace only",
                                 "written into /home/player/.local/share/quagmoor/bin:",
                                 "settings.json"})
        EXPECT_NE(help.find(expected), std::string::npos) << expected << " in\n" << help;
}

TEST(CommandLine, UsageAndVersionAreOneLineEach)
{
    EXPECT_EQ(CommandLine::usage(),
              "usage: quagmoor [--map FILE | FILE] [--record FILE | --replay FILE [--headless]] "
              "[--fullscreen | --windowed] [--trace] [--help] [--version]\n");
    // The version must be the program name followed by three dot-separated numbers, ending in its
    // single newline.
    EXPECT_TRUE(std::regex_match(CommandLine::version(), std::regex("quagmoor [0-9]+\\.[0-9]+\\.[0-9]+\n")))
        << CommandLine::version();
}

TEST(CommandLine, FullScreenOrWindowForThisStartAndTracesOnRequest)
{
    struct Case
    {
        std::vector<std::string> arguments;
        Request request;
        std::optional<bool> fullScreen;
        bool trace;
        std::string mistake;
    };
    // getFullScreen is empty unless --fullscreen or --windowed is given. Repeating one of them is
    // accepted, but giving both is a mistake. Any mistake leaves full screen empty and trace off,
    // as the --trace --bogus case shows, while --help keeps the chosen mode.
    const std::vector<Case> cases = {
        {{}, Request::Play, std::nullopt, false, ""},
        {{"--fullscreen"}, Request::Play, true, false, ""},
        {{"--windowed"}, Request::Play, false, false, ""},
        {{"--windowed", "--windowed"}, Request::Play, false, false, ""},
        {{"--trace"}, Request::Play, std::nullopt, true, ""},
        {{"--trace", "--fullscreen", "--map", "a.tmj"}, Request::Play, true, true, ""},
        {{"--fullscreen", "--help"}, Request::Help, true, false, ""},
        {{"--fullscreen", "--windowed"},
         Request::Mistake,
         std::nullopt,
         false,
         "--fullscreen and --windowed cannot be given together"},
        {{"--trace", "--bogus"}, Request::Mistake, std::nullopt, false, "unknown option --bogus"},
        {{"--full-screen"}, Request::Mistake, std::nullopt, false, "unknown option --full-screen"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(commandText(c.arguments));
        const CommandLine commandLine(c.arguments);
        EXPECT_EQ(commandLine.getRequest(), c.request);
        EXPECT_EQ(commandLine.getFullScreen(), c.fullScreen);
        EXPECT_EQ(commandLine.wantsTrace(), c.trace);
        EXPECT_EQ(commandLine.getMistake(), c.mistake);
    }
}
