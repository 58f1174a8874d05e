#pragma once

namespace fyr_gd
{

/// The music's and the effects' volumes under the master volume (which the listener applies to all), in
/// percent: whoever plays a piece of music or an effect sets its volume from here, when it starts and while
/// it plays, so a change is heard at once.
class SoundMix
{
public:
    static constexpr int MAX_PERCENT = 100;

    /// The one instance, created on first use, at full volume.
    static SoundMix& getInstance();

    /// As SFML's sf::SoundSource::setVolume takes it: 0 .. 100.
    float getMusicVolume() const { return static_cast<float>(m_music); }
    float getEffectsVolume() const { return static_cast<float>(m_effects); }
    /// Limited to 0 .. MAX_PERCENT.
    void setMusicPercent(int percent);
    void setEffectsPercent(int percent);

private:
    int m_music = MAX_PERCENT;
    int m_effects = MAX_PERCENT;
};

} // namespace fyr_gd
