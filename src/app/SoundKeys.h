#pragma once

#include "app/SoundVolume.h"

#include <SFML/Window/Event.hpp>

namespace fyr_gd
{

class Notice;
class Settings;

/// The sound's keys, which work on every screen and in a replay: M mutes and unmutes (on release, one
/// switch per stroke); - and + step the volume on each press, so a held key keeps stepping (also the
/// keypad's, and "=", the unshifted + of many layouts). Each change is heard at once, shown as a notice and
/// saved in the settings.
class SoundKeys
{
public:
    SoundKeys(Settings& settings, Notice& notice) : m_settings(settings), m_notice(notice) {}

    /// Takes the volume and the mute from the settings and applies them.
    void applySettings();
    /// Whether event is a press or release of one of the sound's keys, also the half of a stroke that
    /// changes nothing: either way it is no action of the screens.
    bool handle(const sf::Event& event);
    const SoundVolume& getVolume() const { return m_volume; }
    /// Sets the master volume, or the mute, as the keys would, without a notice: applied and saved.
    void setVolume(int volume);
    void setMuted(bool muted);

private:
    /// Takes volume as the sound now: heard at once and saved.
    void change(const SoundVolume& volume);

    SoundVolume m_volume;
    Settings& m_settings;
    Notice& m_notice;
};

} // namespace fyr_gd
