#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace fyr_gd
{

/// What the player asked for on the command line:
/// `quagmoor [--map FILE] [--fullscreen | --windowed] [--trace] [--help] [--version]`. Reading it
/// needs no window and never ends the program; the program entry acts on the result before a window opens.
class CommandLine
{
public:
    /// What the program does with the arguments.
    enum class Request
    {
        /// Open the window and play (the map of --map, or the shipped level).
        Play,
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

    /// Reads the arguments after the program's name, each in UTF-8. "--map FILE" takes the next argument
    /// as the file even when it starts with '-'. A mistake anywhere wins over --help and --version.
    explicit CommandLine(const std::vector<std::string>& arguments);

    Request getRequest() const { return m_request; }
    /// The map file as typed; empty without --map (the shipped level).
    const std::filesystem::path& getMapFile() const { return m_mapFile; }
    /// The map file with a relative path taken from startFolder; empty without --map.
    std::filesystem::path mapFileFrom(const std::filesystem::path& startFolder) const;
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
    void readMapFile(const std::string& value);
    void fail(std::string mistake);

    Request m_request = Request::Play;
    std::filesystem::path m_mapFile;
    std::string m_mistake;
    std::optional<bool> m_fullScreen;
    bool m_trace = false;
};

} // namespace fyr_gd
