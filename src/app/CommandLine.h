#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace fyr_gd
{

/// What the player asked for on the command line:
/// `quagmoor [--map FILE] [--record FILE | --replay FILE [--headless]] [--fullscreen | --windowed] [--trace]
/// [--help] [--version]`. Reading it
/// needs no window and never ends the program; the program entry acts on the result before a window opens.
class CommandLine
{
public:
    /// What the program does with the arguments.
    enum class Request
    {
        /// Open the window and play (the map of --map, or the shipped level), recording the runs with
        /// --record.
        Play,
        /// Play the recording of --replay: in the window, or with --headless without one, printing the
        /// outcome.
        Replay,
        /// Print help() on the standard output and exit with status 0.
        Help,
        /// Print version() on the standard output and exit with status 0.
        Version,
        /// Print getMistake() and usage() on the error output and exit with EXIT_USAGE.
        Mistake
    };

    /// Exit status for arguments that cannot be used.
    static constexpr int EXIT_USAGE = 2;
    /// Exit status for a --map that cannot be read.
    static constexpr int EXIT_UNREADABLE_MAP = 1;
    /// Exit status for a --replay that cannot be played (unreadable, another version or map).
    static constexpr int EXIT_UNPLAYABLE_RECORDING = 1;
    /// Exit status for a --replay that played but ended unlike the run it recorded.
    static constexpr int EXIT_REPLAY_DIFFERS = 3;

    /// Reads the arguments after the program's name, each in UTF-8. "--map FILE" takes the next argument
    /// as the file even when it starts with '-'. A mistake anywhere wins over --help and --version.
    explicit CommandLine(const std::vector<std::string>& arguments);

    Request getRequest() const { return m_request; }
    /// The map file as typed; empty without --map (the shipped level).
    const std::filesystem::path& getMapFile() const { return m_mapFile; }
    /// The map file with a relative path taken from startFolder; empty without --map.
    std::filesystem::path mapFileFrom(const std::filesystem::path& startFolder) const;
    /// The file of --record as typed; empty without it.
    const std::filesystem::path& getRecordFile() const { return m_recordFile; }
    /// The file of --replay as typed; empty without it.
    const std::filesystem::path& getReplayFile() const { return m_replayFile; }
    /// --headless was given (only with --replay).
    bool isHeadless() const { return m_headless; }
    /// file with a relative path taken from startFolder; empty stays empty.
    static std::filesystem::path fileFrom(const std::filesystem::path& file,
                                          const std::filesystem::path& startFolder);
    /// --fullscreen (true) or --windowed (false) for this start; empty when neither was given.
    std::optional<bool> getFullScreen() const { return m_fullScreen; }
    /// --trace was given: write the trace files of the start and of every frame.
    bool wantsTrace() const { return m_trace; }
    /// One line, without the program's name, saying what is wrong; empty unless the request is Mistake.
    const std::string& getMistake() const { return m_mistake; }

    /// The one-line synopsis, ending in a newline.
    static std::string usage();
    /// The synopsis, the options, the keys and the files the game writes into gameFolder.
    static std::string help(const std::filesystem::path& gameFolder);
    /// "quagmoor" and the project's version, ending in a newline.
    static std::string version();

private:
    /// An option that takes a file: its name, what the file is (for mistakes) and where it lands.
    struct FileOption
    {
        const char* name;
        const char* what;
        std::filesystem::path* file;
    };

    /// Takes value as option's file, or fails when it is empty or the option came before.
    void readFile(const FileOption& option, const std::string& value);
    void fail(std::string mistake);

    Request m_request = Request::Play;
    std::filesystem::path m_mapFile;
    std::filesystem::path m_recordFile;
    std::filesystem::path m_replayFile;
    bool m_headless = false;
    std::string m_mistake;
    std::optional<bool> m_fullScreen;
    bool m_trace = false;
};

} // namespace fyr_gd
