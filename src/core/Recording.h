#pragma once

#include <SFML/Window/Event.hpp>
#include <SFML/Window/Keyboard.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fyr_gd
{

/// The recording of a run, a text file of lines ending in '\n':
///
///     quagmoor-recording 2            magic word and format version
///     game 1.0.0                      the version of the game that recorded it
///     map fnv1a64:0123456789abcdef    FNV-1a 64 of the map and the tilesets and templates it uses
///     seed 3735928559                 the seed of the power-up places
///     held 3 22                       keys down when the recording began (sf::Keyboard codes), maybe none
///     pads jc 0 ja 0 1 42c80000       the pads when the recording began, as pad events from none, maybe none
///     f 3c888889 kp 3 kr 3 fl fg      one line a frame: the simulated frame time and the frame's events
///     end 12 80 1234 escape 43200000 43a00000   how the run ended, when it did: points, health, frames,
///                                     the reason and the player's position (the floats' bits)
///
/// A frame time is the float's bits in hex, so it reads back exactly. Events: "kp"/"kr" key pressed/released
/// with the key code, "fl"/"fg" focus lost/gained, "aw" the focus went to another window (which pauses a
/// run), "ra" the input let go of every key without an event (the window was made anew for full screen).
/// The pads are kept as the input saw them change in a frame: "jc"/"jd" pad connected (nothing pushed
/// yet)/disconnected with its id, "jp"/"jr" button pressed/released with pad id and button, "ja" axis moved
/// with pad id, axis and the position's bits in hex.
namespace recording
{

const char* const MAGIC = "quagmoor-recording";
constexpr int FORMAT_VERSION = 2;
/// The map hash's name in the file, before its 16 hex digits.
const char* const MAP_HASH_KIND = "fnv1a64";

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
/// The words that start the header's pads line and the closing line.
const char* const PADS_TAG = "pads";
const char* const END_TAG = "end";

/// Not an event of SFML: stands in a frame's events for InputManager::releaseAll.
constexpr sf::Event::EventType RELEASE_ALL_EVENT = sf::Event::Count;
/// Not an event of SFML: the focus went to another window, and the game told the state (see Game).
constexpr sf::Event::EventType FOCUS_AWAY_EVENT = static_cast<sf::Event::EventType>(sf::Event::Count + 1);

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
    std::uint64_t mapHash = 0;
    std::uint32_t seed = 0;
    /// Keys down in the input when the recording began, in the order written.
    std::vector<sf::Keyboard::Key> heldKeys;
    /// The pads when the recording began: pad events that bring pads with nothing connected to that state.
    std::vector<sf::Event> pads;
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
