#pragma once

#include <algorithm>

namespace fyr_gd
{

/// Longest time in seconds that one frame advances the game. A frame that took longer (a dragged window, a
/// slow disk, a debugger, a suspended laptop) advances it by this much only, so a stall never moves knights,
/// timers or the camera by the whole pause at once. At 0.1 s the camera's follow step (10 × dt of the
/// distance) lands exactly on the player and never passes it.
constexpr float MAX_SIMULATED_FRAME_TIME = 0.1f;

/// The time a frame that really took realFrameTime seconds advances the game by.
inline float simulatedFrameTime(float realFrameTime)
{
    return std::min(realFrameTime, MAX_SIMULATED_FRAME_TIME);
}

} // namespace fyr_gd
