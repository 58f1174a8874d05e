/*
 * Checks a recording against this game and run's map, then plays it back. Both open overloads end
 * in check, which keeps the reason for a refusal in m_error. start then puts the input as the
 * recording began, nextFrame feeds one frame's events at a time, and skipRest reads the rest so
 * the recorded end is known. The refusal helpers work from most general to most specific: game
 * version first, then either the one-hash format or the per-file fingerprints.
 */
#include "replay/RunReplay.h"

#include "core/GameVersion.h"
#include "core/PathText.h"
#include "input/InputManager.h"
#include "input/NoJoystickState.h"
#include "level/MapHash.h"
#include "screens/GameStateManager.h"
#include "screens/MainState.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <vector>

namespace fyr_gd
{

namespace
{
std::string hashText(std::uint64_t hash)
{
    // Sixteen zero-padded hex digits plus the terminating NUL fill all 17 chars, so 0xff prints as
    // "00000000000000ff".
    char text[17];
    std::snprintf(text, sizeof text, "%016" PRIx64, hash);
    return text;
}

/// Why a recording of format 2, which keeps one hash of the whole level, does not fit map.
std::string oneHashRefusal(std::uint64_t recorded, const std::filesystem::path& map)
{
    // The map is hashed anew each time, so an edit made after the recording is seen here.
    const std::optional<std::uint64_t> hash = mapHash(map);
    if (!hash)
        return "the map " + pathText(map) + " cannot be read";
    if (*hash != recorded)
        return "the recording was made on another map than " + pathText(map) +
               " or its tilesets and templates (its map's hash is " + hashText(recorded) + ", this one's " +
               hashText(*hash) + ")";
    return {};
}

const FileFingerprint* findFile(const std::vector<FileFingerprint>& files, const std::string& name)
{
    // The map comes first and is matched as the map, whatever its name.
    const auto found = std::find_if(files.begin() + 1, files.end(),
                                    [&](const FileFingerprint& file) { return file.name == name; });
    // Gives a pointer into files, so it is only valid while that vector lives.
    return found == files.end() ? nullptr : &*found;
}

/// Each file of the level that is not as the recording names it, or empty when every one is.
std::string levelRefusal(const std::vector<FileFingerprint>& recorded, const std::filesystem::path& map)
{
    // Both lists keep the map as their first entry, and the map is compared by that position, not
    // by name.
    const std::optional<std::vector<FileFingerprint>> now = levelFingerprints(map);
    if (!now)
        return "the map " + pathText(map) + " cannot be read";
    std::vector<std::string> differences;
    if (now->front().hash != recorded.front().hash)
        differences.push_back("the map " + pathText(map) + " is not the one it was played on");
    // Names in the fingerprints are relative to the map's folder and are shown as full paths.
    const std::filesystem::path folder = map.parent_path();
    const auto named = [&](const FileFingerprint& file)
    { return pathText(folder / std::filesystem::u8path(file.name)); };
    // Checks both ways: the first loop finds files the run used that are now changed or gone, the
    // second finds files that are used now but were not used by the run.
    for (auto file = recorded.begin() + 1; file != recorded.end(); ++file)
    {
        const FileFingerprint* used = findFile(*now, file->name);
        if (used == nullptr)
            differences.push_back(named(*file) + ", which the run used, is not used now (or cannot be read)");
        else if (used->hash != file->hash)
            differences.push_back(named(*file) + " is not the one the run used");
    }
    for (auto file = now->begin() + 1; file != now->end(); ++file)
        if (findFile(recorded, file->name) == nullptr)
            differences.push_back(named(*file) + " is used now but was not by the run");
    if (differences.empty())
        return {};
    std::string text = "the recording was made on another level: ";
    // The differences are joined with "; " after the prefix, so two differences read "...: A; B".
    for (std::size_t i = 0; i < differences.size(); ++i)
        text += (i == 0 ? "" : "; ") + differences[i];
    return text;
}

/// Why the header does not fit this game and map, or empty when it does.
std::string refusal(const RecordingHeader& header, const std::filesystem::path& map)
{
    // A version mismatch is reported before the map is read at all.
    if (header.gameVersion != gameVersion())
        return "the recording was made by quagmoor " + header.gameVersion + ", this is quagmoor " +
               gameVersion();
    // A header that keeps a single map hash means format 2, which has no per-file list to compare.
    if (header.mapHash)
        return oneHashRefusal(*header.mapHash, map);
    return levelRefusal(header.levelFiles, map);
}
} // namespace

bool RunReplay::open(const std::filesystem::path& recording, const MainState& run)
{
    const bool opened = m_reader.open(recording);
    return check(opened, pathText(recording), run);
}

bool RunReplay::open(std::istream& recording, const MainState& run)
{
    const bool opened = m_reader.open(recording);
    return check(opened, "recording", run);
}

bool RunReplay::check(bool opened, const std::string& source, const MainState& run)
{
    // Resets the count first, so a failed open also leaves getFrames at zero.
    m_frames = 0;
    if (!opened)
    {
        // A reader error is kept as the reader words it, without the source prefix.
        m_error = m_reader.getError();
        return false;
    }
    const std::string refused = refusal(m_reader.getHeader(), run.mapFile());
    // Only a refusal gets the source prefix, for example "recording: the map ... cannot be read"
    // for a stream, which keeps m_error empty on success.
    m_error = refused.empty() ? refused : source + ": " + refused;
    return m_error.empty();
}

void RunReplay::start(MainState& run)
{
    const RecordingHeader& header = m_reader.getHeader();
    InputManager& input = InputManager::getInstance();
    // Real pads are replaced, so only the recorded pad events can move the pads.
    input.setJoystickState(std::make_unique<NoJoystickState>());
    // Bindings are set before any presses are fed, so the held keys map to the actions the
    // recording used.
    input.setBindings(header.bindings);
    // Keys and pads held when the recording began are down in its first frame, but not pressed in it.
    input.releaseAll();
    for (const sf::Keyboard::Key key : header.heldKeys)
    {
        sf::Event press{};
        press.type = sf::Event::KeyPressed;
        press.key.code = key;
        input.process(press);
    }
    for (const sf::Event& event : header.pads)
        input.process(event);
    // One update after feeding the presses turns them into keys that are held rather than newly
    // pressed.
    input.update();
    run.setRunSeed(header.seed);
}

bool RunReplay::nextFrame(GameStateManager& states, float& frameTime)
{
    // Once an error is set, no more frames are played.
    if (!m_error.empty())
        return false;
    RecordedFrame frame;
    const RecordingReader::Next next = m_reader.next(frame);
    // The end of the recording returns false with m_error still empty; only a broken read sets
    // m_error.
    if (next == RecordingReader::Next::Error)
        m_error = m_reader.getError();
    if (next != RecordingReader::Next::Frame)
        return false;
    InputManager& input = InputManager::getInstance();
    for (const sf::Event& event : frame.events)
    {
        // Pseudo-events written by the recorder are turned back into the calls the game loop made;
        // every other event goes to the input as it is.
        if (event.type == recording::RELEASE_ALL_EVENT)
            input.releaseAll();
        else if (event.type == recording::FOCUS_AWAY_EVENT)
            states.focusLost();
        else
            input.process(event);
    }
    frameTime = frame.time;
    ++m_frames;
    return true;
}

void RunReplay::skipRest()
{
    RecordedFrame frame;
    RecordingReader::Next next = RecordingReader::Next::Frame;
    // The loop does not run when an error is already set, and next stays Frame, so that earlier
    // error is kept.
    while (m_error.empty() && (next = m_reader.next(frame)) == RecordingReader::Next::Frame)
    {
    }
    if (next == RecordingReader::Next::Error)
        m_error = m_reader.getError();
}

std::string RunReplay::mismatch(const RunOutcome& replayed) const
{
    const std::optional<RunOutcome>& recorded = m_reader.getEnd();
    // A recording without a recorded end never counts as a mismatch.
    if (!recorded || *recorded == replayed)
        return {};
    return "the replay ended unlike the recorded run: recorded " + recorded->toJson() + ", replayed " +
           replayed.toJson();
}

} // namespace fyr_gd
