/*
 * Renders notes sample by sample into Track's float buffer at SAMPLE_RATE. note computes the
 * envelope and the phase, waveSample turns the phase into a value, and add places it, wrapping
 * around when looping and dropping samples past the end otherwise. echo and normalise rewrite the
 * buffer in place, and save converts it to 16-bit PCM, so the expected order is note and echo,
 * then normalise, then save.
 */
#include "assetgen/Synth.h"

#include <SFML/Audio/OutputSoundFile.hpp>

#include <algorithm>
#include <cmath>

namespace fyr_gd::assetgen
{

namespace
{
constexpr double TWO_PI = 6.283185307179586;

float waveSample(Wave wave, double phase, std::uint32_t& noiseState)
{
    // Phase is counted in cycles; frac is the position within the current cycle. Square and saw
    // are scaled to ±0.6, while triangle and sine use the full ±1.
    const double frac = phase - std::floor(phase);
    switch (wave)
    {
    case Wave::Square:
        return frac < 0.5 ? 0.6f : -0.6f;
    case Wave::Triangle:
        return static_cast<float>(frac < 0.5 ? 4.0 * frac - 1.0 : 3.0 - 4.0 * frac);
    case Wave::Saw:
        return static_cast<float>(2.0 * frac - 1.0) * 0.6f;
    case Wave::Noise:
        // Advances a 32-bit linear congruential state, wrapping modulo 2^32. The top 24 bits
        // divided by 2^23 give 0 to just under 2, so the result lies in [-1, 1).
        noiseState = noiseState * 1664525u + 1013904223u;
        return static_cast<float>(noiseState >> 8) / 8388608.f - 1.f;
    case Wave::Sine:
        break;
    }
    return static_cast<float>(std::sin(TWO_PI * frac));
}
} // namespace

Track::Track(double seconds, bool looping)
    : m_samples(static_cast<std::size_t>(seconds * SAMPLE_RATE), 0.f), m_looping(looping)
{
}

void Track::add(std::size_t index, float value)
{
    // Looping wraps the index modulo the length, so a tail or echo running past the end continues
    // at the start; otherwise the overflow is discarded.
    if (m_looping)
        m_samples[index % m_samples.size()] += value;
    else if (index < m_samples.size())
        m_samples[index] += value;
}

void Track::note(Wave wave, double frequency, double start, double length, float volume, double endFrequency)
{
    const auto first = static_cast<std::size_t>(start * SAMPLE_RATE);
    const auto count = static_cast<std::size_t>(length * SAMPLE_RATE);
    // The attack is 10 ms, or 20% of shorter notes; a 0.03 s tick gets 6 ms.
    const double attack = std::min(0.01, length * 0.2);
    const double target = endFrequency > 0.0 ? endFrequency : frequency;
    double phase = 0.0;
    // The noise seed depends on the start sample, so noise notes starting at different samples
    // differ, and a given start always yields the same noise.
    std::uint32_t noiseState = static_cast<std::uint32_t>(first) * 2654435761u + 1u;
    for (std::size_t i = 0; i < count; ++i)
    {
        const double t = static_cast<double>(i) / SAMPLE_RATE;
        const double progress = t / length;
        // Quick attack, then an exponential fall that reaches silence at the note's end.
        const double envelope = (t < attack ? t / attack : std::exp(-3.0 * progress)) * (1.0 - progress);
        add(first + i, waveSample(wave, phase, noiseState) * volume * static_cast<float>(envelope));
        // The frequency moves linearly with progress, and the phase accumulates the frequency, so
        // a glide stays continuous without jumps.
        phase += (frequency + (target - frequency) * progress) / SAMPLE_RATE;
    }
}

void Track::echo(double delay, float feedback)
{
    // Echoes are taken from this copy, so the delayed signal is not itself echoed again within the
    // same pass.
    const std::vector<float> dry = m_samples;
    const auto offset = static_cast<std::size_t>(delay * SAMPLE_RATE);
    for (std::size_t i = 0; i < dry.size(); ++i)
        add(i + offset, dry[i] * feedback);
}

void Track::normalise(float peak)
{
    float loudest = 0.f;
    for (float s : m_samples)
        loudest = std::max(loudest, std::abs(s));
    // A silent track is left as is, avoiding a division by zero.
    if (loudest == 0.f)
        return;
    for (float& s : m_samples)
        s *= peak / loudest;
}

bool Track::save(const std::string& path) const
{
    std::vector<sf::Int16> pcm(m_samples.size());
    std::transform(m_samples.begin(), m_samples.end(), pcm.begin(),
                   [](float s)
                   { return static_cast<sf::Int16>(std::lround(std::clamp(s, -1.f, 1.f) * 32767.f)); });
    sf::OutputSoundFile file;
    // Mono at SAMPLE_RATE. The function returns false only when the file cannot be opened.
    if (!file.openFromFile(path, SAMPLE_RATE, 1))
        return false;
    file.write(pcm.data(), pcm.size());
    return true;
}

double midiToHz(int note)
{
    // Twelve equal steps per octave: note 81 is one octave above 69 and gives 880 Hz.
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

} // namespace fyr_gd::assetgen
