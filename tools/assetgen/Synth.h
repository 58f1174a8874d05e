#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fyr_gd::assetgen
{

constexpr unsigned SAMPLE_RATE = 44100;

/// Waveforms of the chiptune voices.
enum class Wave
{
    Square,
    Triangle,
    Saw,
    Noise,
    Sine
};

/// A mono float buffer that notes are mixed into. A looping buffer wraps every note's tail around to
/// its start, so the end flows into the beginning without a click.
class Track
{
public:
    Track(double seconds, bool looping);

    std::size_t size() const { return m_samples.size(); }

    /// Adds a note: frequency in Hz (gliding linearly to `endFrequency`, 0 keeps it), start and length in
    /// seconds, peak volume, and an attack/decay envelope.
    void note(Wave wave, double frequency, double start, double length, float volume,
              double endFrequency = 0.0);

    /// Adds a delayed, quieter copy of the whole track (a simple echo), wrapping when looping.
    void echo(double delay, float feedback);

    /// Scales the track so its loudest sample sits at `peak` (below 1, so nothing clips).
    void normalise(float peak);

    /// Writes 16-bit mono; the format follows the extension (.ogg, .wav). Returns false on failure.
    bool save(const std::string& path) const;

private:
    void add(std::size_t index, float value);

    std::vector<float> m_samples;
    bool m_looping;
};

/// Frequency of a MIDI note number (69 = A4 = 440 Hz).
double midiToHz(int note);

} // namespace fyr_gd::assetgen
