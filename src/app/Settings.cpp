/*
 * Keeps the player's settings in memory and moves them to and from one JSON file. load() resets to
 * the defaults and reads the file's text. It takes the plain values through readValues() and, only
 * when they all pass, the controls through readControls(); a failure before that resets everything
 * again. save() writes every field into a fresh JSON object and hands the text to ReplacingFile,
 * whose commit() decides success. The setters clamp the volumes, so the in-memory values stay
 * within 0 .. MAX_VOLUME.
 */
#include "app/Settings.h"

#include "app/PlayerFolders.h"
#include "core/PathText.h"
#include "core/ReplacingFile.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <system_error>

namespace fyr_gd
{

namespace
{
const char* const FULL_SCREEN_KEY = "fullscreen";
const char* const VOLUME_KEY = "volume";
const char* const MUTED_KEY = "muted";
const char* const MUSIC_KEY = "music";
const char* const EFFECTS_KEY = "effects";
const char* const CONTROLS_KEY = "controls";

/// Reads json[key] into value when json has it; why it cannot be, or empty.
std::string readSwitch(const nlohmann::json& json, const char* key, bool& value)
{
    // A missing key leaves value as it is, which after reset() is the default; only a present key
    // of the wrong type is a problem.
    if (!json.contains(key))
        return {};
    if (!json[key].is_boolean())
        return std::string("has a \"") + key + "\" that is not true or false";
    value = json[key].get<bool>();
    return {};
}

/// Reads json[key] into value when json has it; why it cannot be, or empty.
std::string readPercent(const nlohmann::json& json, const char* key, int& value)
{
    if (!json.contains(key))
        return {};
    const nlohmann::json& number = json[key];
    // The range is checked as long long before get<int>(), so a huge integer is refused rather
    // than narrowed; 100 passes, 101 and -1 fail, and 50.0 fails as not an integer.
    if (!number.is_number_integer() || number.get<long long>() < 0 ||
        number.get<long long>() > Settings::MAX_VOLUME)
        return std::string("has a \"") + key + "\" that is not a whole number from 0 to " +
               std::to_string(Settings::MAX_VOLUME);
    value = number.get<int>();
    return {};
}
} // namespace

std::filesystem::path Settings::defaultFile()
{
    const std::filesystem::path folder = configFolder();
    return folder.empty() ? folder : folder / "settings.json";
}

Settings::Settings(std::filesystem::path file) : m_file(std::move(file)) {}

void Settings::reset()
{
    m_fullScreen = false;
    m_volume = DEFAULT_VOLUME;
    m_muted = false;
    m_musicVolume = DEFAULT_VOLUME;
    m_effectsVolume = DEFAULT_VOLUME;
    m_bindings = Bindings();
}

void Settings::setVolume(int volume)
{
    m_volume = std::clamp(volume, 0, MAX_VOLUME);
}

void Settings::setMusicVolume(int volume)
{
    m_musicVolume = std::clamp(volume, 0, MAX_VOLUME);
}

void Settings::setEffectsVolume(int volume)
{
    m_effectsVolume = std::clamp(volume, 0, MAX_VOLUME);
}

std::string Settings::readValues(const std::string& text)
{
    // Parsing without exceptions yields a discarded value for text that is not JSON, an empty file
    // included.
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded())
        return "is not JSON";
    if (!json.is_object())
        return "is not a JSON object";
    // Every reader in the braced list runs, left to right, before any result is checked, so valid
    // keys are already written when a later one fails; load() undoes that with reset(). The first
    // problem in list order is the one reported.
    for (const std::string& problem :
         {readSwitch(json, FULL_SCREEN_KEY, m_fullScreen), readSwitch(json, MUTED_KEY, m_muted),
          readPercent(json, VOLUME_KEY, m_volume), readPercent(json, MUSIC_KEY, m_musicVolume),
          readPercent(json, EFFECTS_KEY, m_effectsVolume)})
        if (!problem.empty())
            return problem;
    return {};
}

void Settings::readControls(const std::string& text)
{
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_object() || !json.contains(CONTROLS_KEY))
        return;
    std::vector<std::string> problems;
    m_bindings.readJson(json[CONTROLS_KEY], problems);
    for (const std::string& problem : problems)
        std::cerr << "quagmoor: the settings file " << pathText(m_file) << " " << problem << std::endl;
}

void Settings::load()
{
    reset();
    std::error_code error;
    // When exists() itself fails, error is set and the file is not treated as missing: the read
    // below is tried and reports it.
    if (m_file.empty() || (!std::filesystem::exists(m_file, error) && !error))
        return;
    std::string problem = "cannot be read";
    std::string text;
    // A folder opens as a file on Linux and reads as empty.
    if (!std::filesystem::is_directory(m_file, error))
    {
        std::ifstream file(m_file, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        if (file.is_open() && !file.bad())
            problem = readValues(text);
    }
    if (problem.empty())
    {
        readControls(text);
        return;
    }
    // readValues may have written some fields before it found its problem.
    reset();
    std::cerr << "quagmoor: the settings file " << pathText(m_file) << " " << problem
              << "; playing with the default settings" << std::endl;
}

bool Settings::save() const
{
    if (m_file.empty())
        return false;
    std::error_code error;
    std::filesystem::create_directories(m_file.parent_path(), error);
    // nlohmann::json's default object sorts its keys, so the file lists them alphabetically, not
    // in this order.
    nlohmann::json json;
    json[FULL_SCREEN_KEY] = m_fullScreen;
    json[VOLUME_KEY] = m_volume;
    json[MUTED_KEY] = m_muted;
    json[MUSIC_KEY] = m_musicVolume;
    json[EFFECTS_KEY] = m_effectsVolume;
    json[CONTROLS_KEY] = m_bindings.toJson();
    ReplacingFile file(m_file);
    file.write(json.dump(2) + '\n');
    if (file.commit())
        return true;
    std::cerr << "quagmoor: cannot save the settings to " << pathText(m_file) << std::endl;
    return false;
}

} // namespace fyr_gd
