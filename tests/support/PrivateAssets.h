#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quagmoor_test
{

/// While it lives, the test runs from a fresh folder "bin" whose "../assets" holds links to every file of
/// the game's assets, so a test can remove or replace single files without touching the repository.
class PrivateAssets
{
public:
    PrivateAssets();
    ~PrivateAssets();
    PrivateAssets(const PrivateAssets&) = delete;
    PrivateAssets& operator=(const PrivateAssets&) = delete;

    /// Replaces the asset at relative (e.g. "Musik/Hit.wav") by text; no text removes it.
    void replace(const std::string& relative, const std::optional<std::string>& text) const;

    /// Every file of the game's assets (hidden files such as .gitkeep aside), relative to the assets folder,
    /// sorted.
    static std::vector<std::string> gameAssetFiles();

private:
    std::filesystem::path m_old;
    std::filesystem::path m_assets;
};

} // namespace quagmoor_test
