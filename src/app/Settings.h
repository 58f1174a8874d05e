#pragma once

#include "input/Bindings.h"

#include <filesystem>
#include <string>
#include <vector>

namespace fyr_gd
{

/// What the player chose and the next start keeps: full screen, the master volume, the mute, the music's
/// and the effects' volumes and the controls. Kept as a small JSON object in the player's configuration
/// folder (see defaultFile()).
class Settings
{
public:
    static constexpr int DEFAULT_VOLUME = 100;
    static constexpr int MAX_VOLUME = 100;

    /// ${XDG_CONFIG_HOME:-$HOME/.config}/quagmoor/settings.json on Linux (a relative XDG_CONFIG_HOME counts
    /// as unset, as the XDG base-directory rules say), %APPDATA%\Quagmoor\settings.json on Windows. Empty
    /// when the environment names no such folder: then nothing is read or kept.
    static std::filesystem::path defaultFile();

    /// Settings kept in file, at their defaults until load().
    explicit Settings(std::filesystem::path file);

    /// Reads the file. A missing file (or an empty path) gives the defaults silently; a file that cannot be
    /// read or is not a JSON object of the right types with a volume of 0 .. MAX_VOLUME gives the defaults
    /// and one line on std::cerr. Keys it does not know are ignored; keys it lacks keep their defaults. In
    /// the controls, an action the game does not have or one bound wrongly is reported in a line of its own,
    /// and that action keeps its default keys; the other settings stand.
    void load();
    /// Writes every setting: into a temporary file in the same folder (made if missing), then renamed over
    /// the file, so a failed save leaves the old file whole. False with one line on std::cerr on failure.
    bool save() const;

    bool isFullScreen() const { return m_fullScreen; }
    int getVolume() const { return m_volume; }
    bool isMuted() const { return m_muted; }
    void setFullScreen(bool fullScreen) { m_fullScreen = fullScreen; }
    /// Limited to 0 .. MAX_VOLUME.
    void setVolume(int volume);
    void setMuted(bool muted) { m_muted = muted; }
    /// The music's and the effects' own volumes, under the master volume; limited to 0 .. MAX_VOLUME.
    int getMusicVolume() const { return m_musicVolume; }
    int getEffectsVolume() const { return m_effectsVolume; }
    void setMusicVolume(int volume);
    void setEffectsVolume(int volume);
    const Bindings& getBindings() const { return m_bindings; }
    void setBindings(const Bindings& bindings) { m_bindings = bindings; }
    const std::filesystem::path& getFile() const { return m_file; }

    /// Every setting at its default, the controls too (the file is left as it is until save()).
    void reset();

private:
    /// Takes the values of the JSON text; why it cannot be the settings, or empty.
    std::string readValues(const std::string& text);
    /// Takes the controls of the JSON text, when it has them; a line for each action it cannot take.
    void readControls(const std::string& text);

    std::filesystem::path m_file;
    bool m_fullScreen = false;
    int m_volume = DEFAULT_VOLUME;
    bool m_muted = false;
    int m_musicVolume = DEFAULT_VOLUME;
    int m_effectsVolume = DEFAULT_VOLUME;
    Bindings m_bindings;
};

} // namespace fyr_gd
