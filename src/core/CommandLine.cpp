#include "core/CommandLine.h"

#include "core/PathText.h"

namespace fyr_gd
{

namespace
{
const char* const MAP_OPTION = "--map";
const char* const RECORD_OPTION = "--record";
const char* const REPLAY_OPTION = "--replay";
const char* const HEADLESS_OPTION = "--headless";
} // namespace

CommandLine::CommandLine(const std::vector<std::string>& arguments)
{
    bool help = false;
    bool version = false;
    // The options that take a file: what the file is, and the field it lands in.
    const FileOption fileOptions[] = {{MAP_OPTION, "a map file", &m_mapFile},
                                      {RECORD_OPTION, "a file to record into", &m_recordFile},
                                      {REPLAY_OPTION, "a recording", &m_replayFile}};
    for (std::size_t i = 0; i < arguments.size() && m_request != Request::Mistake; ++i)
    {
        const std::string& argument = arguments[i];
        bool taken = false;
        for (const FileOption& option : fileOptions)
        {
            const std::string withValue = std::string(option.name) + '=';
            if (argument == option.name)
            {
                readFile(option, i + 1 == arguments.size() ? std::string() : arguments[++i]);
                taken = true;
            }
            else if (argument.rfind(withValue, 0) == 0)
            {
                readFile(option, argument.substr(withValue.size()));
                taken = true;
            }
        }
        if (taken)
            continue;
        if (argument == "--help" || argument == "-h")
            help = true;
        else if (argument == "--version")
            version = true;
        else if (argument == HEADLESS_OPTION)
            m_headless = true;
        else if (!argument.empty() && argument[0] == '-')
            fail("unknown option " + argument);
        else
            fail("unexpected argument " + argument + " (a map is given with --map FILE)");
    }
    if (m_request != Request::Mistake && !m_recordFile.empty() && !m_replayFile.empty())
        fail(std::string(RECORD_OPTION) + " and " + REPLAY_OPTION + " cannot be used together");
    if (m_request != Request::Mistake && m_headless && m_replayFile.empty())
        fail(std::string(HEADLESS_OPTION) + " needs " + REPLAY_OPTION + " FILE");
    if (m_request == Request::Mistake)
        return;
    if (help)
        m_request = Request::Help;
    else if (version)
        m_request = Request::Version;
    else if (!m_replayFile.empty())
        m_request = Request::Replay;
}

void CommandLine::readFile(const FileOption& option, const std::string& value)
{
    if (value.empty())
        fail(std::string(option.name) + " needs " + option.what);
    else if (!option.file->empty())
        fail(std::string(option.name) + " is given more than once");
    else
        // On Linux the bytes are kept as typed; on Windows the UTF-8 becomes the wide path.
        *option.file = std::filesystem::u8path(value);
}

void CommandLine::fail(std::string mistake)
{
    m_request = Request::Mistake;
    m_mistake = std::move(mistake);
    m_mapFile.clear();
    m_recordFile.clear();
    m_replayFile.clear();
    m_headless = false;
}

std::filesystem::path CommandLine::fileFrom(const std::filesystem::path& file,
                                            const std::filesystem::path& startFolder)
{
    if (file.empty() || file.is_absolute())
        return file;
    return startFolder / file;
}

std::filesystem::path CommandLine::mapFileFrom(const std::filesystem::path& startFolder) const
{
    return fileFrom(m_mapFile, startFolder);
}

std::string CommandLine::usage()
{
    return "usage: quagmoor [--map FILE] [--record FILE | --replay FILE [--headless]] [--help] [--version]\n";
}

std::string CommandLine::help(const std::filesystem::path& gameFolder)
{
    return usage() +
           "\nOutrun the knights of the moor: a top-down action game in one window.\n"
           "\nOptions:\n"
           "  --map FILE, --map=FILE  play the Tiled map FILE (.tmj or .tmx) instead of the shipped level;\n"
           "                          a relative path is taken from the folder the command was typed in,\n"
           "                          and the paths inside the map from the map's own folder\n"
           "  --replay FILE --headless  play the recording FILE (made on the same map by the same version)\n"
           "                          with no window, as fast as it goes, and print the outcome as one\n"
           "                          line of JSON; an X display is still needed to load the level\n"
           "  --record FILE           write every run into FILE (each run replaces the one before), to be\n"
           "                          replayed exactly: frame times, keys and the seed of the power-ups\n"
           "  --replay FILE           in the window: not available in this version yet\n"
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
           "\nExit status: 0 when the window was closed, 1 when the --map file cannot be read or the\n"
           "--replay file cannot be played,\n"
           "2 for options that cannot be used.\n";
}

std::string CommandLine::version()
{
    return "quagmoor " + gameVersion() + "\n";
}

std::string CommandLine::gameVersion()
{
    return QUAGMOOR_VERSION;
}

} // namespace fyr_gd
