/*
 * Carries out the Options screen's changes. The master volume and mute go through SoundKeys, the
 * music and effects volumes through Settings and the sound mix, full screen through the game's
 * switch callback, and bindings through Settings and the InputManager. The music, effects and
 * binding setters save the settings at once.
 */
#include "app/GameOptions.h"

#include "app/GameWindow.h"
#include "app/Settings.h"
#include "app/SoundKeys.h"
#include "core/SoundMix.h"
#include "input/InputManager.h"

namespace fyr_gd
{

GameOptions::GameOptions(Settings& settings, SoundKeys& soundKeys, const GameWindow& window,
                         std::function<void()> switchFullScreen)
    : m_settings(settings), m_soundKeys(soundKeys), m_window(window),
      m_switchFullScreen(std::move(switchFullScreen))
{
}

void GameOptions::applySettings()
{
    SoundMix::getInstance().setMusicPercent(m_settings.getMusicVolume());
    SoundMix::getInstance().setEffectsPercent(m_settings.getEffectsVolume());
}

int GameOptions::getVolume() const
{
    return m_soundKeys.getVolume().volume();
}

void GameOptions::setVolume(int volume)
{
    m_soundKeys.setVolume(volume);
}

int GameOptions::getMusicVolume() const
{
    return m_settings.getMusicVolume();
}

void GameOptions::setMusicVolume(int volume)
{
    m_settings.setMusicVolume(volume);
    // The sound mix gets both volumes before the save, so the change is heard even if saving
    // fails.
    applySettings();
    m_settings.save();
}

int GameOptions::getEffectsVolume() const
{
    return m_settings.getEffectsVolume();
}

void GameOptions::setEffectsVolume(int volume)
{
    m_settings.setEffectsVolume(volume);
    applySettings();
    m_settings.save();
}

bool GameOptions::isMuted() const
{
    return m_soundKeys.getVolume().isMuted();
}

void GameOptions::setMuted(bool muted)
{
    m_soundKeys.setMuted(muted);
}

bool GameOptions::isFullScreen() const
{
    return m_window.isFullScreen();
}

void GameOptions::setFullScreen(bool fullScreen)
{
    // The switch saves the choice.
    if (fullScreen != m_window.isFullScreen())
        m_switchFullScreen();
}

void GameOptions::resetToDefaults()
{
    // The window mode and the key bindings survive the reset. The mode is kept to compare with the
    // reset settings below, and the bindings are put back before anything is saved.
    const bool fullScreen = m_window.isFullScreen();
    const Bindings bindings = m_settings.getBindings();
    m_settings.reset();
    m_settings.setBindings(bindings);
    // Both sound paths read the reset settings: SoundKeys takes the master volume and mute, and
    // applySettings takes the music and effects volumes.
    m_soundKeys.applySettings();
    applySettings();
    // Keeps the settings' window choice when it needs no switch; the switch saves them otherwise.
    if (fullScreen != m_settings.isFullScreen())
        m_switchFullScreen();
    else
        m_settings.save();
}

} // namespace fyr_gd

namespace fyr_gd
{

const Bindings& GameOptions::getBindings() const
{
    return m_settings.getBindings();
}

void GameOptions::setBindings(const Bindings& bindings)
{
    m_settings.setBindings(bindings);
    m_settings.save();
    // The InputManager gets the new bindings as well, so they drive input from now on and not only
    // the saved settings.
    InputManager::getInstance().setBindings(bindings);
}

} // namespace fyr_gd
