#pragma once

#include "input/Bindings.h"

namespace fyr_gd
{

/// What the Options and Controls screens change: the application applies each change at once and keeps it
/// in the settings. Volumes are whole percent, 0 .. 100.
class IOptions
{
public:
    virtual ~IOptions() = default;

    /// The master volume of everything the game plays (the same as the - and + keys change).
    virtual int getVolume() const = 0;
    virtual void setVolume(int volume) = 0;
    virtual int getMusicVolume() const = 0;
    virtual void setMusicVolume(int volume) = 0;
    virtual int getEffectsVolume() const = 0;
    virtual void setEffectsVolume(int volume) = 0;
    /// The sound is off (the same as the M key switches).
    virtual bool isMuted() const = 0;
    virtual void setMuted(bool muted) = 0;
    /// The window fills the screen (the same as F11 switches).
    virtual bool isFullScreen() const = 0;
    virtual void setFullScreen(bool fullScreen) = 0;
    /// Every option back to its default; the controls stay as they are.
    virtual void resetToDefaults() = 0;
    /// The keys and pad buttons of the actions a player can change (the Controls screen).
    virtual const Bindings& getBindings() const = 0;
    /// Keeps bindings and plays with them from now on.
    virtual void setBindings(const Bindings& bindings) = 0;
};

} // namespace fyr_gd
