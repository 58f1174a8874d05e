/*
 * Turns the program's arguments into one request, the files and switches that go with it, and
 * builds the usage, help and version texts. The constructor walks the arguments once. Options that
 * take a file go through readFile, which writes into the member a FileOption points at. Any
 * mistake goes through fail, which sets the request to Mistake, keeps the message, clears what was
 * read so far and ends the walk. After the walk, combinations of options are checked, and only
 * then do help, version or a replay choose the request; otherwise it stays Play.
 */
#include "app/CommandLine.h"

#include "core/GameVersion.h"
#include "core/PathText.h"
#include "level/MapFileRead.h"

namespace fyr_gd
{

namespace
{
// The option names, kept in one place so the parsing and the mistake messages spell them alike.
const char* const MAP_OPTION = "--map";
const char* const RECORD_OPTION = "--record";
const char* const REPLAY_OPTION = "--replay";
const char* const HEADLESS_OPTION = "--headless";
const char* const FULL_SCREEN_OPTION = "--fullscreen";
const char* const WINDOWED_OPTION = "--windowed";
const char* const TRACE_OPTION = "--trace";
} // namespace

CommandLine::CommandLine(const std::vector<std::string>& arguments)
{
    // Only noted during the walk and acted on at the end, so a mistake given after --help still
    // wins over it.
    bool help = false;
    bool version = false;
    // The options that take a file: what the file is, and the field it lands in.
    const FileOption fileOptions[] = {{MAP_OPTION, "a map file", &m_mapFile},
                                      {RECORD_OPTION, "a file to record into", &m_recordFile},
                                      {REPLAY_OPTION, "a recording", &m_replayFile}};
    // The walk stops at the first mistake, so getMistake names that one and not a later one.
    for (std::size_t i = 0; i < arguments.size() && m_request != Request::Mistake; ++i)
    {
        const std::string& argument = arguments[i];
        bool taken = false;
        for (const FileOption& option : fileOptions)
        {
            // The joined form: "--map=a.tmj" gives "a.tmj" to readFile. The rfind with position 0
            // is a prefix test that looks nowhere else in the argument.
            const std::string withValue = std::string(option.name) + '=';
            if (argument == option.name)
            {
                // The separate form takes the next argument whatever it starts with and advances i
                // past it. As the last argument it gives an empty value, which readFile reports as
                // a missing file.
                readFile(option, i + 1 == arguments.size() ? std::string() : arguments[++i]);
                taken = true;
            }
            else if (argument.rfind(withValue, 0) == 0)
            {
                readFile(option, argument.substr(withValue.size()));
                taken = true;
            }
        }
        // The file option has used this argument and maybe its value; the tests below must not see
        // it again.
        if (taken)
            continue;
        if (argument == "--help" || argument == "-h")
            help = true;
        else if (argument == "--version")
            version = true;
        else if (argument == HEADLESS_OPTION)
            m_headless = true;
        else if (argument == FULL_SCREEN_OPTION || argument == WINDOWED_OPTION)
        {
            // Each switch may repeat; only the two opposed switches together fail. "--fullscreen
            // --fullscreen" keeps true, "--fullscreen --windowed" fails on the second.
            const bool fullScreen = argument == FULL_SCREEN_OPTION;
            if (m_fullScreen && *m_fullScreen != fullScreen)
                fail(std::string(FULL_SCREEN_OPTION) + " and " + WINDOWED_OPTION +
                     " cannot be given together");
            else
                m_fullScreen = fullScreen;
        }
        else if (argument == TRACE_OPTION)
            m_trace = true;
        else if (!argument.empty() && argument[0] == '-')
            fail("unknown option " + argument);
        else if (isMapFileName(std::filesystem::u8path(argument)) && m_mapFile.empty())
            // A level dropped on the program or opened from a file manager comes as the file alone.
            readFile(fileOptions[0], argument);
        else if (isMapFileName(std::filesystem::u8path(argument)))
            fail("more than one map is given: " + argument);
        else
            fail("unexpected argument " + argument +
                 " (a map is a .tmx or .tmj file, or given with --map FILE)");
    }
    // Checked after the walk because options may come in any order. Each check is skipped once a
    // mistake is set, so the first message stays.
    if (m_request != Request::Mistake && !m_recordFile.empty() && !m_replayFile.empty())
        fail(std::string(RECORD_OPTION) + " and " + REPLAY_OPTION + " cannot be used together");
    // --headless only has a meaning for a replay; alone or with --record it is refused.
    if (m_request != Request::Mistake && m_headless && m_replayFile.empty())
        fail(std::string(HEADLESS_OPTION) + " needs " + REPLAY_OPTION + " FILE");
    // A mistake keeps the request Mistake whatever --help or --version said.
    if (m_request == Request::Mistake)
        return;
    // Help comes before version and version before a replay: "--version --help" gives Help. With
    // none of them the request stays Play, which also covers --record.
    if (help)
        m_request = Request::Help;
    else if (version)
        m_request = Request::Version;
    else if (!m_replayFile.empty())
        m_request = Request::Replay;
}

// An empty value reads as the option lacking its file, so "--map=" and a trailing "--map" give the
// same mistake. A second value for one option fails: a bare map file followed by --map reports
// --map as given more than once.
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

// Every field that options set is cleared, so a caller that reads the getters after a mistake
// finds no half-read file or switch. The help and version flags are the constructor's locals and
// are left to its final check.
void CommandLine::fail(std::string mistake)
{
    m_request = Request::Mistake;
    m_mistake = std::move(mistake);
    m_mapFile.clear();
    m_recordFile.clear();
    m_replayFile.clear();
    m_headless = false;
    m_fullScreen.reset();
    m_trace = false;
}

// An empty path stays empty, so "no file" never turns into the start folder; an absolute one is
// kept. "maps/a.tmj" from "/start" gives "/start/maps/a.tmj".
std::filesystem::path CommandLine::fileFrom(const std::filesystem::path& file,
                                            const std::filesystem::path& startFolder)
{
    if (file.empty() || file.is_absolute())
        return file;
    return startFolder / file;
}

// The map file as typed, resolved through fileFrom; empty when no map was given.
std::filesystem::path CommandLine::mapFileFrom(const std::filesystem::path& startFolder) const
{
    return fileFrom(m_mapFile, startFolder);
}

// Also the first part of help(), so a change here shows in both.
std::string CommandLine::usage()
{
    return "usage: quagmoor [--map FILE | FILE] [--record FILE | --replay FILE [--headless]] [--fullscreen | "
           "--windowed] [--trace] [--help] [--version]\n";
}

// The text is assembled at call time only for the game folder; the settings path is chosen when
// compiling, per platform.
std::string CommandLine::help(const std::filesystem::path& gameFolder)
{
#ifdef _WIN32
    // Shown in each platform's own unexpanded form rather than as a resolved folder.
    const std::string settingsText = "%APPDATA%\\Quagmoor\\settings.json";
#else
    const std::string settingsText = "${XDG_CONFIG_HOME:-~/.config}/quagmoor/settings.json";
#endif
    // The exit statuses written at the end must agree with EXIT_USAGE, EXIT_UNREADABLE_MAP,
    // EXIT_UNPLAYABLE_RECORDING and EXIT_REPLAY_DIFFERS in the header: 1, 1, 2 and 3.
    return usage() +
           "\nOutrun the knights of the moor: a top-down action game in one window.\n"
           "\nOptions:\n"
           "  --map FILE, --map=FILE  play the Tiled map FILE (.tmj or .tmx) instead of the shipped level;\n"
           "                          a relative path is taken from the folder the command was typed in,\n"
           "                          and the paths inside the map from the map's own folder (see Levels)\n"
           "  FILE                    a .tmx or .tmj file alone plays as --map FILE does (a level dropped\n"
           "                          on the game or opened from a file manager)\n"
           "  --record FILE           write every run into FILE (each run replaces the one before, also one\n"
           "                          started with F5), to be replayed exactly: frame times, keys, pads and\n"
           "                          the seed of the power-ups; refused when FILE is the map, one of its\n"
           "                          tilesets or templates, a folder or a file that is not a recording\n"
           "  --replay FILE           play the recording FILE (made on the same map by the same version) in\n"
           "                          the window at its own pace; the keyboard and pads are not played,\n"
           "                          Escape or closing the window stops the replay; a replay saves no "
           "score\n"
           "  --replay FILE --headless  the same with no window, as fast as it goes, and print the outcome\n"
           "                          as one line of JSON; an X display is still needed to load the level\n"
           "  --fullscreen            start in full screen this time, whatever the settings say\n"
           "  --windowed              start in a window this time, whatever the settings say\n"
           "  --trace                 write the traces startup.json and runtime.json (see Files);\n"
           "                          also when the variable QUAGMOOR_TRACE is 1\n"
           "  -h, --help              print this help and exit\n"
           "  --version               print the version and exit\n"
           "\nKeys (keyboard / gamepad; the defaults, which the Controls screen changes):\n"
           "  W A S D, arrows / left stick, d-pad  walk up, left, down, right\n"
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
           "\nLevels (Tiled maps; the full guide is LEVELS.md among the game's documents):\n"
           "  The map is orthogonal and of fixed size; isometric, staggered, hexagonal and infinite maps\n"
           "  are refused. Tile and image layers are drawn by name, bottom to top: \"Floor\",\n"
           "  \"Background\", \"Objects\", \"GameObjects\", \"Top\"; a tileset's transparent colour\n"
           "  (trans) is not drawn. The player is a \"Sprite\" object named \"Player0\" with the int\n"
           "  property \"InputPlayerIdx\" 0: a --map level without it is refused. Knights are \"Sprite\"\n"
           "  objects with \"InputEnemyIdx\", named \"Enemy1\" to \"Enemy10\" (others never move);\n"
           "  walls are of type \"Collider\". Types and names are case-sensitive.\n"
           "  A level may take 700 MB: about 1000000 tiles drawn (four full layers of 500 x 500), fewer\n"
           "  with many objects; a larger map is refused before it loads. Map, tileset, template and\n"
           "  picture files have at most 64 MB; a picture at most 8192 x 4096 pixels' worth and no side\n"
           "  beyond the graphics card's largest texture. Each problem is reported once, on the error\n"
           "  output, when the level starts.\n"
           "\nFiles, written into " +
           pathText(gameFolder) +
           ":\n"
           "  highscores.txt  the eight best results on the shipped level, best first\n"
           "  highscores-NAME.txt  the same for the level of --map NAME.tmj (or NAME.tmx)\n"
           "  score.txt       the points of the last run\n"
           "  startup.json, runtime.json  with --trace only: traces of the start and of every frame\n"
           "                  (Chrome trace events; runtime.json grows by about 4 MB a minute, 256 MiB at "
           "most)\n"
           "\nSettings: full screen, volume and mute are kept in " +
           settingsText +
           "\n"
           "\nExit status: 0 when the window was closed, 1 when the --map file cannot be played (not\n"
           "read, too large, no player) or the --replay file cannot be played, 2 for options that cannot\n"
           "be used (a --record file that a recording must not replace too), 3 when a replay ended unlike\n"
           "the run it recorded.\n";
}

// Ends in a newline like usage(), so the caller prints it as it is.
std::string CommandLine::version()
{
    return "quagmoor " + gameVersion() + "\n";
}

} // namespace fyr_gd
