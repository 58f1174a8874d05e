#pragma once

#include "core/FileHash.h"
#include "input/Bindings.h"

#include <SFML/Window/Event.hpp>
#include <SFML/Window/Joystick.hpp>
#include <SFML/Window/Keyboard.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace fyr_gd
{

/// The recording of a run, a text file of lines ending in '\n':
///
///     quagmoor-recording 4            magic word and format version
///     game 1.0.0                      the version of the game that recorded it
///     map fnv1a64:0123456789abcdef moor.tmj        FNV-1a 64 of the map file's bytes, and its name
///     uses fnv1a64:0123456789abcdef tiles/moor.tsx the same for each tileset and template it uses (see
///                                     levelFingerprints), maybe none
///     seed 3735928559                 the seed of the power-up places
///     held 3 22                       keys down when the recording began (sf::Keyboard codes), maybe none
///     pads jc 0 ja 0 1 42c80000       the pads when the recording began, as pad events from none, maybe none
///     bind right 3 72 pad             the keys (sf::Keyboard codes) and, after "pad", the pad buttons of
///     each bind dash 57 pad 0              action a player can bind, a line each in the order of
///                                     Bindings::actions(), by the action's id
///     f 3c888889 kp 3 kr 3 fl fg      one line a frame: the simulated frame time and the frame's events
///     end 12 80 1234 escape 43200000 43a00000   how the run ended, when it did: points, health, frames,
///                                     the reason and the player's position (the floats' bits)
///
/// A frame time is the float's bits in hex, so it reads back exactly. Events: "kp"/"kr" key pressed/released
/// with the key code, "fl"/"fg" focus lost/gained, "aw" the focus went to another window (which pauses a
/// run), "ra" the input let go of every key without an event (the window was made anew for full screen).
/// The pads are kept as the input saw them change in a frame: "jc"/"jd" pad connected (nothing pushed
/// yet)/disconnected with its id, "jp"/"jr" button pressed/released with pad id and button, "ja" axis moved
/// with pad id, axis and the position's bits in hex; the d-pad's up is the negative end of its vertical
/// axis, on every platform. A file name is UTF-8 with each byte up to ' ', '%' and DEL written as '%' and
/// two hex digits.
///
/// Format 3, still read, kept no bindings: its runs played with the defaults. Format 2, still read, named no
/// files either: its third line was "map fnv1a64:" and the hash of mapHash.
namespace recording
{

const char* const MAGIC = "quagmoor-recording";
constexpr int FORMAT_VERSION = 4;
/// The format before the bindings were kept, which is still read.
constexpr int FORMAT_VERSION_DEFAULT_BINDINGS = 3;
/// The format before the level's files were named one by one, which is still read.
constexpr int FORMAT_VERSION_ONE_MAP_HASH = 2;
/// The hash's name in the file, before its 16 hex digits.
const char* const MAP_HASH_KIND = "fnv1a64";
/// The most tilesets and templates a header names; a level that uses more is not recorded.
constexpr std::size_t MAX_USED_FILES = 1024;

/// Limits that a reader enforces and a writer keeps to: a frame with more events is refused, a longer line
/// is refused before it is read whole. The longest event ("ja 7 7 42c80000") takes 16 bytes with its space.
constexpr std::size_t MAX_EVENTS_PER_FRAME = 1000;
constexpr std::size_t MAX_LINE_BYTES = 16384;
/// The longest game version a header may name.
constexpr std::size_t MAX_VERSION_BYTES = 64;
/// The longest frame time a recording may hold, in seconds; the game simulates at most 0.1 s a frame.
constexpr float MAX_FRAME_TIME = 1.0f;
/// The range of a joystick axis position in SFML.
constexpr float MAX_AXIS_POSITION = 100.0f;

/// The words that start a frame line and each kind of event on it.
const char* const FRAME_TAG = "f";
const char* const KEY_PRESSED_TAG = "kp";
const char* const KEY_RELEASED_TAG = "kr";
const char* const LOST_FOCUS_TAG = "fl";
const char* const GAINED_FOCUS_TAG = "fg";
const char* const JOYSTICK_PRESSED_TAG = "jp";
const char* const JOYSTICK_RELEASED_TAG = "jr";
const char* const JOYSTICK_MOVED_TAG = "ja";
const char* const RELEASE_ALL_TAG = "ra";
const char* const FOCUS_AWAY_TAG = "aw";
const char* const JOYSTICK_CONNECTED_TAG = "jc";
const char* const JOYSTICK_DISCONNECTED_TAG = "jd";
/// The words that start the header's lines of the map and of a file it uses, its pads line and the
/// closing line.
const char* const MAP_TAG = "map";
const char* const USES_TAG = "uses";
const char* const PADS_TAG = "pads";
const char* const BIND_TAG = "bind";
/// The word between an action's keys and its pad buttons on its "bind" line.
const char* const BIND_PAD_WORD = "pad";
const char* const END_TAG = "end";

/// Not an event of SFML: stands in a frame's events for InputManager::releaseAll.
constexpr sf::Event::EventType RELEASE_ALL_EVENT = sf::Event::Count;
/// Not an event of SFML: the focus went to another window, and the game told the state (see Game).
constexpr sf::Event::EventType FOCUS_AWAY_EVENT = static_cast<sf::Event::EventType>(sf::Event::Count + 1);

/// The end of the d-pad's vertical axis that a recording keeps as up: the negative one, as for the sticks.
constexpr float RECORDED_POV_UP = -1.f;

/// A pad axis's position as a recording keeps it, from a pad whose d-pad reports up at the povUp end of
/// PovY (SFML_POV_UP: it differs between platforms). The change is a sign or nothing, so the same call
/// turns a recorded position back into the pad's.
inline float recordedAxisPosition(sf::Joystick::Axis axis, float position, float povUp)
{
    return axis == sf::Joystick::PovY && povUp != RECORDED_POV_UP ? -position : position;
}

/// A game version that a header can hold: 1 to MAX_VERSION_BYTES printable ASCII characters, no blanks.
inline bool isVersionText(const std::string& version)
{
    if (version.empty() || version.size() > MAX_VERSION_BYTES)
        return false;
    for (const char c : version)
        if (c <= ' ' || c > '~')
            return false;
    return true;
}

/// A frame time that a recording can hold: finite and within 0 .. MAX_FRAME_TIME.
inline bool isValidFrameTime(float seconds)
{
    return seconds >= 0.0f && seconds <= MAX_FRAME_TIME;
}

} // namespace recording

/// What a recording says about the run before its first frame.
struct RecordingHeader
{
    std::string gameVersion;
    /// The files the run read its level from, the map first (see levelFingerprints); none in format 2.
    std::vector<FileFingerprint> levelFiles;
    std::uint32_t seed = 0;
    /// Keys down in the input when the recording began, in the order written.
    std::vector<sf::Keyboard::Key> heldKeys;
    /// The pads when the recording began: pad events that bring pads with nothing connected to that state.
    std::vector<sf::Event> pads;
    /// The keys and pad buttons of the actions a player can bind; the defaults before format 4.
    Bindings bindings = Bindings();
    /// Only in format 2, which names no files: the hash of the map with its files (see mapHash).
    std::optional<std::uint64_t> mapHash = std::nullopt;
};

/// One frame: the time it advanced the game and the input events handled before its update, in order.
/// Only key, focus and joystick events are kept, besides RELEASE_ALL_EVENT and FOCUS_AWAY_EVENT; key
/// events keep only their code.
struct RecordedFrame
{
    float time = 0.0f;
    std::vector<sf::Event> events;
};

} // namespace fyr_gd
