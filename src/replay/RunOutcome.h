#pragma once

#include <SFML/System/Vector2.hpp>

#include <cstdint>
#include <string>

namespace fyr_gd
{

class MainState;

/// How a run ended, as a recording keeps it and a replay reports it.
struct RunOutcome
{
    /// The end reasons a recording can hold: the player's health was used up, or "Exit" was pressed.
    static constexpr const char* HEALTH = "health";
    static constexpr const char* ESCAPE = "escape";
    /// Only a replay reports it: the recording ran out while the run was still going on.
    static constexpr const char* RECORDING_ENDED = "recording ended";

    int points = 0;
    int health = 0;
    /// Frames played, the frame that ended the run included.
    std::uint64_t frames = 0;
    /// HEALTH, ESCAPE or RECORDING_ENDED.
    std::string endReason;
    /// The player's top-left corner in pixels when the run ended.
    sf::Vector2f playerPosition;

    /// The run's state after frames frames; ended says the run asked to be left in the last one (by "Exit"
    /// unless the health is used up). A run without a player counts 0 points and 0 health.
    static RunOutcome measure(const MainState& run, std::uint64_t frames, bool ended);

    /// One line of JSON without a line feed:
    /// {"points":P,"health":H,"frames":F,"end":"R","position":{"x":X,"y":Y}}.
    std::string toJson() const;

    /// Every field equal, the position to the bit.
    bool operator==(const RunOutcome& other) const;
    bool operator!=(const RunOutcome& other) const { return !(*this == other); }
};

} // namespace fyr_gd
