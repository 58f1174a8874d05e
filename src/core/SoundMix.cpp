/*
 * Holds the one shared pair of volume percentages and clamps every setting into 0 .. MAX_PERCENT,
 * so 150 becomes 100.
 */
#include "core/SoundMix.h"

#include <algorithm>

namespace fyr_gd
{

SoundMix& SoundMix::getInstance()
{
    static SoundMix instance;
    return instance;
}

void SoundMix::setMusicPercent(int percent)
{
    m_music = std::clamp(percent, 0, MAX_PERCENT);
}

void SoundMix::setEffectsPercent(int percent)
{
    m_effects = std::clamp(percent, 0, MAX_PERCENT);
}

} // namespace fyr_gd
