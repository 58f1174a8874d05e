#pragma once

#include "screens/IOptions.h"

#include <functional>

namespace fyr_gd
{

class GameWindow;
class Settings;
class SoundKeys;

/// The options as the game keeps them: the master volume and the mute through the sound keys' volume, the
/// music and effects volumes in the sound mix, full screen through the game's switch; each change is saved
/// in the settings.
class GameOptions : public IOptions
{
public:
    /// switchFullScreen switches the game's window between full screen and not, as F11 does.
    GameOptions(Settings& settings, SoundKeys& soundKeys, const GameWindow& window,
                std::function<void()> switchFullScreen);

    /// Gives the sound mix the music and effects volumes of the settings.
    void applySettings();

    int getVolume() const override;
    void setVolume(int volume) override;
    int getMusicVolume() const override;
    void setMusicVolume(int volume) override;
    int getEffectsVolume() const override;
    void setEffectsVolume(int volume) override;
    bool isMuted() const override;
    void setMuted(bool muted) override;
    bool isFullScreen() const override;
    void setFullScreen(bool fullScreen) override;
    void resetToDefaults() override;
    const Bindings& getBindings() const override;
    void setBindings(const Bindings& bindings) override;

private:
    Settings& m_settings;
    SoundKeys& m_soundKeys;
    const GameWindow& m_window;
    std::function<void()> m_switchFullScreen;
};

} // namespace fyr_gd
