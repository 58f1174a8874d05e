/*
 * Holds a clamped master volume and a mute flag apart, so muting keeps the volume for the unmute;
 * apply() sends 0 or the volume to the listener.
 */
#include "app/SoundVolume.h"

#include <SFML/Audio/Listener.hpp>

#include <algorithm>

namespace fyr_gd
{

SoundVolume::SoundVolume(int volume, bool muted) : m_volume(0), m_muted(muted)
{
    setVolume(volume);
}

void SoundVolume::setVolume(int volume)
{
    m_volume = std::clamp(volume, 0, MAX_VOLUME);
}

void SoundVolume::louder()
{
    // From 95 the step gives 105, clamped to 100; quieter() from 5 gives 0.
    setVolume(m_volume + STEP);
    m_muted = false;
}

void SoundVolume::quieter()
{
    setVolume(m_volume - STEP);
    m_muted = false;
}

void SoundVolume::toggleMute()
{
    m_muted = !m_muted;
}

void SoundVolume::apply() const
{
    sf::Listener::setGlobalVolume(m_muted ? 0.f : static_cast<float>(m_volume));
}

std::string SoundVolume::describe() const
{
    return m_muted ? "Muted" : "Volume " + std::to_string(m_volume) + " %";
}

} // namespace fyr_gd
