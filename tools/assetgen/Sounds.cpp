/*
 * Composes two music loops and two effects from Track notes. Each loop builds a chord list and
 * sizes a looping Track to exactly one bar per chord. It then layers a bass and arpeggio, a seeded
 * melody and, for the main loop, an octave bass line and drums, and finally adds an echo. Every
 * piece ends in finish, which normalises to PEAK before saving, so the volumes given to note set
 * only the balance between voices.
 */
#include "assetgen/Sounds.h"

#include "assetgen/Canvas.h"
#include "assetgen/Synth.h"

#include <array>
#include <vector>

namespace fyr_gd::assetgen
{

namespace
{
/// Normalised to -1 dBFS, so the encoded files keep headroom and never clip.
constexpr float PEAK = 0.89f;

using Chord = std::array<int, 3>;

void bassAndPad(Track& track, const std::vector<Chord>& chords, double bar, float padVolume)
{
    for (std::size_t i = 0; i < chords.size(); ++i)
    {
        const double start = static_cast<double>(i) * bar;
        // The bass holds the chord root two octaves down for the whole bar; chord {62, 65, 69}
        // gives MIDI 38, about 73.4 Hz.
        track.note(Wave::Triangle, midiToHz(chords[i][0] - 24), start, bar, 0.5f);
        // A rising and falling arpeggio over the chord, in eighths.
        const int pattern[8] = {0, 1, 2, 1, 0, 1, 2, 1};
        // The pattern picks chord tones 0, 1, 2, 1 twice, the second four an octave up. Each
        // eighth lasts a quarter bar, so consecutive notes overlap.
        for (int k = 0; k < 8; ++k)
        {
            const int octave = k >= 4 ? 12 : 0;
            track.note(Wave::Triangle, midiToHz(chords[i][static_cast<std::size_t>(pattern[k])] + octave),
                       start + k * bar / 8.0, bar / 4.0, padVolume);
        }
    }
}

/// A melody that walks over the chord tones, the same on every machine.
void melody(Track& track, const std::vector<Chord>& chords, double bar, int notesPerBar, float volume,
            std::uint64_t seed)
{
    // The draws happen in a fixed order for each step: unit, then range and unit only when the
    // step sounds. Changing that order, or the seeds 11 and 23, changes the melody.
    Random rng(seed);
    for (std::size_t i = 0; i < chords.size(); ++i)
        for (int k = 0; k < notesPerBar; ++k)
        {
            // Steps where unit() falls below 0.3 are rests.
            if (rng.unit() < 0.3f)
                continue;
            const Chord& chord = chords[i];
            const int tone =
                chord[static_cast<std::size_t>(rng.range(0, 2))] + 12 + (rng.unit() < 0.25f ? 2 : 0);
            // In the menu loop (bar 4 s, 4 notes) a step is 1 s and each note sounds for 0.9 s,
            // leaving a short gap.
            const double step = bar / notesPerBar;
            track.note(Wave::Square, midiToHz(tone), static_cast<double>(i) * bar + k * step, step * 0.9,
                       volume);
        }
}

void drums(Track& track, double beat, int beats)
{
    for (int b = 0; b < beats; ++b)
    {
        const double t = b * beat;
        // Even beats play a sine kick gliding from 150 to 40 Hz, odd beats a noise snare, and
        // every off-beat a 30 ms noise tick. For Noise the frequency argument has no effect,
        // because waveSample ignores the phase for that wave.
        if (b % 2 == 0)
            track.note(Wave::Sine, 150.0, t, 0.18, 0.9f, 40.0);
        else
            track.note(Wave::Noise, 1.0, t, 0.14, 0.35f);
        track.note(Wave::Noise, 1.0, t + beat / 2.0, 0.03, 0.12f);
    }
}

bool finish(Track& track, const std::string& path)
{
    track.normalise(PEAK);
    return track.save(path);
}
} // namespace

bool writeMenuMusic(const std::string& assetsDir)
{
    // 8 chords of 4 s make a 32 s loop.
    const double bar = 4.0;
    const std::vector<Chord> chords = {{62, 65, 69}, {58, 62, 65}, {65, 69, 72}, {60, 64, 67},
                                       {62, 65, 69}, {55, 58, 62}, {58, 62, 65}, {57, 61, 64}};
    Track track(bar * static_cast<double>(chords.size()), true);
    bassAndPad(track, chords, bar, 0.16f);
    melody(track, chords, bar, 4, 0.12f, 11);
    track.echo(0.75, 0.35f);
    return finish(track, assetsDir + "/Musik/Menu.ogg");
}

bool writeMainMusic(const std::string& assetsDir)
{
    const double beat = 0.5;
    // A beat of 0.5 s is 120 beats per minute; 16 chords of 2 s again make 32 s, and the drums
    // cover 16 * 4 = 64 beats.
    const double bar = 4 * beat;
    std::vector<Chord> chords;
    for (int round = 0; round < 4; ++round)
        for (const Chord& c : {Chord{57, 60, 64}, Chord{53, 57, 60}, Chord{55, 59, 62}, Chord{52, 55, 59}})
            chords.push_back(c);
    Track track(bar * static_cast<double>(chords.size()), true);
    for (std::size_t i = 0; i < chords.size(); ++i)
        for (int k = 0; k < 8; ++k)
            track.note(Wave::Square, midiToHz(chords[i][0] - 24 + (k % 2) * 12),
                       static_cast<double>(i) * bar + k * beat / 2.0, beat / 2.0 * 0.8, 0.22f);
    bassAndPad(track, chords, bar, 0.08f);
    melody(track, chords, bar, 8, 0.14f, 23);
    drums(track, beat, static_cast<int>(chords.size()) * 4);
    // The delay of 0.375 s is three quarters of a beat; the menu loop uses 0.75 s.
    track.echo(0.375, 0.2f);
    return finish(track, assetsDir + "/Musik/Main.ogg");
}

bool writeHitSound(const std::string& assetsDir)
{
    // Not looping, so anything past 0.35 s would be dropped; the longest layer ends at 0.3 s. The
    // square wave glides from 330 to 70 Hz and the sine from 120 to 45 Hz under a noise burst.
    Track track(0.35, false);
    track.note(Wave::Noise, 1.0, 0.0, 0.16, 0.8f);
    track.note(Wave::Square, 330.0, 0.0, 0.3, 0.6f, 70.0);
    track.note(Wave::Sine, 120.0, 0.0, 0.25, 0.7f, 45.0);
    return finish(track, assetsDir + "/Musik/Hit.wav");
}

bool writePickupSound(const std::string& assetsDir)
{
    Track track(0.45, false);
    const int notes[4] = {84, 88, 91, 96};
    for (int i = 0; i < 4; ++i)
        track.note(Wave::Square, midiToHz(notes[i]), i * 0.055, 0.2, 0.4f);
    track.note(Wave::Triangle, midiToHz(103), 0.22, 0.2, 0.3f);
    return finish(track, assetsDir + "/Musik/Pickup.ogg");
}

} // namespace fyr_gd::assetgen
