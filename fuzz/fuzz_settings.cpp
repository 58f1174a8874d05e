// The settings reader on arbitrary file content: it must never crash, a file it refuses costs the settings
// (the defaults, said in one line) and nothing else, an action bound wrongly costs its own keys alone, and
// what it read must come back the same when saved and read once more.
#include "FuzzSupport.h"

#include "app/Settings.h"

#include <algorithm>
#include <iostream>
#include <sstream>

using quagmoor_fuzz::require;

namespace
{
/// Runs action with std::cerr caught; returns what it printed there.
template <typename Action> std::string caughtErrors(Action action)
{
    std::ostringstream caught;
    std::streambuf* const previous = std::cerr.rdbuf(caught.rdbuf());
    action();
    std::cerr.rdbuf(previous);
    return caught.str();
}

bool atDefaults(const fyr_gd::Settings& settings)
{
    return !settings.isFullScreen() && settings.getVolume() == fyr_gd::Settings::DEFAULT_VOLUME &&
           !settings.isMuted();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::filesystem::path file = quagmoor_fuzz::scratchFolder() / "config" / "settings.json";
    std::filesystem::create_directories(file.parent_path());
    quagmoor_fuzz::writeInput(file, data, size);

    fyr_gd::Settings settings(file);
    const std::string complaint = caughtErrors([&settings] { settings.load(); });
    require(settings.getVolume() >= 0 && settings.getVolume() <= fyr_gd::Settings::MAX_VOLUME,
            "the volume is within 0 .. 100");
    require(complaint.empty() || complaint.back() == '\n', "complaints are whole lines");
    // A refused file is said in one line and costs every setting; an action bound wrongly costs only its
    // own keys, a line each.
    const bool refused = complaint.find("playing with the default settings") != std::string::npos;
    require(!refused || std::count(complaint.begin(), complaint.end(), '\n') == 1,
            "a refused file is said in one line");
    require(!refused || (atDefaults(settings) && settings.getBindings() == fyr_gd::Bindings()),
            "a refused file gives the default settings");

    const std::string saveComplaint =
        caughtErrors([&settings] { require(settings.save(), "the settings can be saved"); });
    require(saveComplaint.empty(), "a save that works says nothing");
    fyr_gd::Settings again(file);
    require(caughtErrors([&again] { again.load(); }).empty(), "saved settings read without a complaint");
    require(again.isFullScreen() == settings.isFullScreen() && again.getVolume() == settings.getVolume() &&
                again.isMuted() == settings.isMuted() && again.getBindings() == settings.getBindings(),
            "saved settings read back the same");
    return 0;
}
