/*
 * Connects the sound keys to a SoundVolume, the Settings and the Notice. handle() turns key events
 * into volume changes, and change() is the one path that applies a new volume to the listener,
 * copies it into the settings and saves the file.
 */
#include "app/SoundKeys.h"

#include "app/Notice.h"
#include "app/Settings.h"

namespace fyr_gd
{

namespace
{
constexpr sf::Keyboard::Key MUTE_KEY = sf::Keyboard::M;
} // namespace

void SoundKeys::applySettings()
{
    m_volume = SoundVolume(m_settings.getVolume(), m_settings.isMuted());
    m_volume.apply();
}

bool SoundKeys::handle(const sf::Event& event)
{
    if (event.type != sf::Event::KeyPressed && event.type != sf::Event::KeyReleased)
        return false;
    const bool pressed = event.type == sf::Event::KeyPressed;
    bool changed = false;
    // Both the press and the release of a sound key return true, so the screens see neither half;
    // M acts on the release, - and + on the press.
    switch (event.key.code)
    {
    case MUTE_KEY:
        if (!pressed)
            m_volume.toggleMute();
        changed = !pressed;
        break;
    case sf::Keyboard::Hyphen:
    case sf::Keyboard::Subtract:
        if (pressed)
            m_volume.quieter();
        changed = pressed;
        break;
    case sf::Keyboard::Equal:
    case sf::Keyboard::Add:
        if (pressed)
            m_volume.louder();
        changed = pressed;
        break;
    default:
        return false;
    }
    if (changed)
    {
        change(m_volume);
        m_notice.show(m_volume.describe());
    }
    return true;
}

void SoundKeys::setVolume(int volume)
{
    change(SoundVolume(volume, m_volume.isMuted()));
}

void SoundKeys::setMuted(bool muted)
{
    change(SoundVolume(m_volume.volume(), muted));
}

void SoundKeys::change(const SoundVolume& volume)
{
    m_volume = volume;
    m_volume.apply();
    m_settings.setVolume(m_volume.volume());
    m_settings.setMuted(m_volume.isMuted());
    // The save runs on every change; its result is not checked here, and save() reports a failure
    // on std::cerr itself.
    m_settings.save();
}

} // namespace fyr_gd
