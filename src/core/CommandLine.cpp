#include "core/CommandLine.h"

#include "core/PathText.h"

namespace fyr_gd
{

namespace
{
const char* const MAP_OPTION = "--map";
const char* const MAP_OPTION_WITH_VALUE = "--map=";
} // namespace

CommandLine::CommandLine(const std::vector<std::string>& arguments)
{
    bool help = false;
    bool version = false;
    for (std::size_t i = 0; i < arguments.size() && m_request != Request::Mistake; ++i)
    {
        const std::string& argument = arguments[i];
        if (argument == "--help" || argument == "-h")
            help = true;
        else if (argument == "--version")
            version = true;
        else if (argument == MAP_OPTION)
        {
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
    m_request = Request::Mistake;
    m_mistake = std::move(mistake);
    m_mapFile.clear();
}

std::filesystem::path CommandLine::mapFileFrom(const std::filesystem::path& startFolder) const
{
    if (m_mapFile.empty() || m_mapFile.is_absolute())
        return m_mapFile;
    return startFolder / m_mapFile;
}

std::string CommandLine::usage()
{
    return "usage: quagmoor [--map FILE] [--help] [--version]\n";
}

std::string CommandLine::help(const std::filesystem::path& gameFolder)
{
    return usage() +
           "\nOutrun the knights of the moor: a top-down action game in one window.\n"
           "\nOptions:\n"
           "  --map FILE, --map=FILE  play the Tiled map FILE (.tmj or .tmx) instead of the shipped level;\n"
           "                          a relative path is taken from the folder the command was typed in,\n"
           "                          and the paths inside the map from the map's own folder\n"
           "  -h, --help              print this help and exit\n"
           "  --version               print the version and exit\n"
           "\nKeys:\n"
           "  Space       title screen: start a run; in a run: dash\n"
           "  W A S D     walk up, left, down, right\n"
           "  Escape      end the run\n"
           "  R           end screen: back to the title screen\n"
           "  F1          show or hide the physics shapes\n"
           "  F5          in a run: read the map again and start a new run on it (the unfinished run\n"
           "              saves no score); a map that cannot be read is reported and the run goes on\n"
           "  F11         switch between the window and full screen\n"
           "\nFiles, written into " +
           pathText(gameFolder) +
           ":\n"
           "  highscores.txt  the eight best results, best first\n"
           "  score.txt       the points of the last run\n"
           "  startup.json, runtime.json  traces of the start and of every frame (Chrome trace events)\n"
           "\nExit status: 0 when the window was closed, 1 when the --map file cannot be read,\n"
           "2 for options that cannot be used.\n";
}

std::string CommandLine::version()
{
    return std::string("quagmoor ") + QUAGMOOR_VERSION + "\n";
}

} // namespace fyr_gd
