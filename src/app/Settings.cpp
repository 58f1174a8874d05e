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

/// Why the JSON text cannot be the settings; empty when it can. Fills the three values on success.
std::string readValues(const std::string& text, bool& fullScreen, int& volume, bool& muted)
{
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded())
        return "is not JSON";
    if (!json.is_object())
        return "is not a JSON object";
    if (json.contains(FULL_SCREEN_KEY))
    {
        if (!json[FULL_SCREEN_KEY].is_boolean())
            return std::string("has a \"") + FULL_SCREEN_KEY + "\" that is not true or false";
        fullScreen = json[FULL_SCREEN_KEY].get<bool>();
    }
    if (json.contains(MUTED_KEY))
    {
        if (!json[MUTED_KEY].is_boolean())
            return std::string("has a \"") + MUTED_KEY + "\" that is not true or false";
        muted = json[MUTED_KEY].get<bool>();
    }
    if (json.contains(VOLUME_KEY))
    {
        const nlohmann::json& value = json[VOLUME_KEY];
        if (!value.is_number_integer() || value.get<long long>() < 0 ||
            value.get<long long>() > Settings::MAX_VOLUME)
            return std::string("has a \"") + VOLUME_KEY + "\" that is not a whole number from 0 to " +
                   std::to_string(Settings::MAX_VOLUME);
        volume = value.get<int>();
    }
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
}

void Settings::setVolume(int volume)
{
    m_volume = std::clamp(volume, 0, MAX_VOLUME);
}

void Settings::load()
{
    reset();
    std::error_code error;
    if (m_file.empty() || (!std::filesystem::exists(m_file, error) && !error))
        return;
    std::string problem = "cannot be read";
    // A folder opens as a file on Linux and reads as empty.
    if (!std::filesystem::is_directory(m_file, error))
    {
        std::ifstream file(m_file, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        if (file.is_open() && !file.bad())
            problem = readValues(text, m_fullScreen, m_volume, m_muted);
    }
    if (problem.empty())
        return;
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
    nlohmann::json json;
    json[FULL_SCREEN_KEY] = m_fullScreen;
    json[VOLUME_KEY] = m_volume;
    json[MUTED_KEY] = m_muted;
    ReplacingFile file(m_file);
    file.write(json.dump(2) + '\n');
    if (file.commit())
        return true;
    std::cerr << "quagmoor: cannot save the settings to " << pathText(m_file) << std::endl;
    return false;
}

} // namespace fyr_gd
