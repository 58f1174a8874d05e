#pragma once

#include <string>

namespace fyr_gd
{

/// The master volume of everything the game plays, in whole percent, and the mute switch. apply() hands
/// them to the listener, which scales the music and every sound alike.
class SoundVolume
{
public:
    /// Each louder() or quieter() changes the volume by this many percent.
    static constexpr int STEP = 10;
    static constexpr int MAX_VOLUME = 100;
    static constexpr int DEFAULT_VOLUME = 100;

    /// The volume limited to 0 .. MAX_VOLUME.
    explicit SoundVolume(int volume = DEFAULT_VOLUME, bool muted = false);

    int volume() const { return m_volume; }
    bool isMuted() const { return m_muted; }

    /// One STEP up, at most MAX_VOLUME; a change of the volume also ends the mute, so it is heard.
    void louder();
    /// One STEP down, at least 0; ends the mute as louder() does.
    void quieter();
    void toggleMute();

    /// Sets the listener's global volume: 0 while muted, the volume otherwise.
    void apply() const;
    /// What the player is told after a change: "Muted" or "Volume 70 %".
    std::string describe() const;

private:
    void setVolume(int volume);

    int m_volume;
    bool m_muted;
};

} // namespace fyr_gd
