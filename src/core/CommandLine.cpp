/*
 * Parses the program's arguments in one pass into a request, a map path, a full-screen choice and
 * a trace flag. Each argument is matched in turn; the first mistake calls fail(), which clears
 * everything parsed so far and ends the loop, so a mistake always wins. --help and --version are
 * only remembered during the loop and become the request afterwards, help before version. The
 * static texts usage(), help() and version() are built on demand and print nothing.
 */
#include "core/CommandLine.h"

#include "core/PathText.h"

namespace fyr_gd
{

namespace
{
const char* const MAP_OPTION = "--map";
const char* const MAP_OPTION_WITH_VALUE = "--map=";
const char* const FULL_SCREEN_OPTION = "--fullscreen";
const char* const WINDOWED_OPTION = "--windowed";
const char* const TRACE_OPTION = "--trace";
} // namespace

CommandLine::CommandLine(const std::vector<std::string>& arguments)
{
    bool help = false;
    bool version = false;
    // The loop condition stops at the first mistake, so later arguments are never examined and
    // getMistake() names only that one.
    for (std::size_t i = 0; i < arguments.size() && m_request != Request::Mistake; ++i)
    {
        const std::string& argument = arguments[i];
        if (argument == "--help" || argument == "-h")
            help = true;
        else if (argument == "--version")
            version = true;
        else if (argument == FULL_SCREEN_OPTION || argument == WINDOWED_OPTION)
        {
            const bool fullScreen = argument == FULL_SCREEN_OPTION;
            // Repeating the same switch is allowed; only --fullscreen together with --windowed, in
            // either order, is a mistake.
            if (m_fullScreen && *m_fullScreen != fullScreen)
                fail(std::string(FULL_SCREEN_OPTION) + " and " + WINDOWED_OPTION +
                     " cannot be given together");
            else
                m_fullScreen = fullScreen;
        }
        else if (argument == TRACE_OPTION)
            m_trace = true;
        else if (argument == MAP_OPTION)
        {
            // --map as the last argument has no value to take; otherwise ++i consumes the next
            // argument, so it is never parsed as an option, even when it starts with '-'.
            if (i + 1 == arguments.size())
                fail(std::string(MAP_OPTION) + " needs a map file");
            else
                readMapFile(arguments[++i]);
        }
        else if (argument.rfind(MAP_OPTION_WITH_VALUE, 0) == 0)
            readMapFile(argument.substr(std::char_traits<char>::length(MAP_OPTION_WITH_VALUE)));
        else if (!argument.empty() && argument[0] == '-')
            fail("unknown option " + argument);
        else
            fail("unexpected argument " + argument + " (a map is given with --map FILE)");
    }
    if (m_request == Request::Mistake)
        return;
    if (help)
        m_request = Request::Help;
    else if (version)
        m_request = Request::Version;
}

void CommandLine::readMapFile(const std::string& value)
{
    if (value.empty())
        fail(std::string(MAP_OPTION) + " needs a map file");
    else if (!m_mapFile.empty())
        fail(std::string(MAP_OPTION) + " is given more than once");
    else
        // On Linux the bytes are kept as typed; on Windows the UTF-8 becomes the wide path.
        m_mapFile = std::filesystem::u8path(value);
}

void CommandLine::fail(std::string mistake)
{
    // Clearing the parsed values means the getters of a Mistake report no map, no full-screen
    // choice and no tracing.
    m_request = Request::Mistake;
    m_mistake = std::move(mistake);
    m_mapFile.clear();
    m_fullScreen.reset();
    m_trace = false;
}

std::filesystem::path CommandLine::mapFileFrom(const std::filesystem::path& startFolder) const
{
    // An absolute or empty path is returned unchanged; a relative one is joined, so a.tmj with the
    // start folder /tmp gives /tmp/a.tmj.
    if (m_mapFile.empty() || m_mapFile.is_absolute())
        return m_mapFile;
    return startFolder / m_mapFile;
}

std::string CommandLine::usage()
{
    return "usage: quagmoor [--map FILE] [--fullscreen | --windowed] [--trace] [--help] [--version]\n";
}

std::string CommandLine::help(const std::filesystem::path& gameFolder)
{
#ifdef _WIN32
    const std::string settingsText = "%APPDATA%\\Quagmoor\\settings.json";
#else
    const std::string settingsText = "${XDG_CONFIG_HOME:-~/.config}/quagmoor/settings.json";
#endif
    return usage() +
           "\nOutrun the knights of the moor: a top-down action game in one window.\n"
           "\nOptions:\n"
           "  --map FILE, --map=FILE  play the Tiled map FILE (.tmj or .tmx) instead of the shipped level;\n"
           "                          a relative path is taken from the folder the command was typed in,\n"
           "                          and the paths inside the map from the map's own folder\n"
           "  --fullscreen            start in full screen this time, whatever the settings say\n"
           "  --windowed              start in a window this time, whatever the settings say\n"
           "  --trace                 write the traces startup.json and runtime.json (see Files);\n"
           "                          also when the variable QUAGMOOR_TRACE is 1\n"
           "  -h, --help              print this help and exit\n"
           "  --version               print the version and exit\n"
           "\nKeys (keyboard / gamepad):\n"
           "  W A S D / left stick, d-pad  walk up, left, down, right\n"
           "  Space / A     title screen: start a run; in a run: dash\n"
           "  Escape / B, Back  end the run\n"
           "  P / Start     pause the run and go on; a run also pauses when the window loses the focus\n"
           "  R / X, Y      end screen: back to the title screen\n"
           "  M             sound off and on\n"
           "  - and +       quieter and louder, in steps of 10 %\n"
           "  F1            show or hide the physics shapes\n"
           "  F5            in a run: read the map again and start a new run on it (the unfinished run\n"
           "                saves no score); a map that cannot be read is reported and the run goes on\n"
           "  F11           switch between the window and full screen\n"
           "\nFiles, written into " +
           pathText(gameFolder) +
           ":\n"
           "  highscores.txt  the eight best results, best first\n"
           "  score.txt       the points of the last run\n"
           "  startup.json, runtime.json  with --trace only: traces of the start and of every frame\n"
           "                  (Chrome trace events; runtime.json grows by about 4 MB a minute, 256 MiB at "
           "most)\n"
           "\nSettings: full screen, volume and mute are kept in " +
           settingsText +
           "\n"
           "\nExit status: 0 when the window was closed, 1 when the --map file cannot be read,\n"
           "2 for options that cannot be used.\n";
}

std::string CommandLine::version()
{
    // QUAGMOOR_VERSION is a macro this file does not define, so it must be defined when the file
    // is compiled.
    return std::string("quagmoor ") + QUAGMOOR_VERSION + "\n";
}

} // namespace fyr_gd
