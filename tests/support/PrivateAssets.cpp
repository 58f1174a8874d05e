/*
 * Gives a test its own view of the game's assets. The constructor links or copies every asset file
 * into a numbered folder beside the work folder and switches into its bin. replace then rewrites
 * or deletes single files there, and the destructor returns to the earlier working folder.
 */
#include "support/PrivateAssets.h"

#include "support/TestWorkspace.h"

#include <algorithm>
#include <fstream>

namespace quagmoor_test
{
namespace fs = std::filesystem;

PrivateAssets::PrivateAssets() : m_old(fs::current_path())
{
    // The counter gives each instance in the process a new folder: the first is private-assets-1,
    // the next private-assets-2. They sit beside workDir, in the folder the test listener clears
    // after each test.
    static int s_count = 0;
    const fs::path root = workDir().parent_path() / ("private-assets-" + std::to_string(++s_count));
    m_assets = root / "assets";
    fs::create_directories(root / "bin");
    // Files are linked one by one rather than as a whole folder, so replace only ever removes a
    // link in the private folder.
    for (const std::string& relative : gameAssetFiles())
    {
        fs::create_directories((m_assets / relative).parent_path());
        linkOrCopy(sourceDir() / "assets" / relative, m_assets / relative);
    }
    fs::current_path(root / "bin");
}

PrivateAssets::~PrivateAssets()
{
    fs::current_path(m_old);
}

void PrivateAssets::replace(const std::string& relative, const std::optional<std::string>& text) const
{
    // Removing first breaks the link, so the write below makes a new file instead of writing
    // through a symbolic link into the repository's asset.
    fs::remove(m_assets / relative);
    if (text)
        std::ofstream(m_assets / relative, std::ios::binary) << *text;
}

std::vector<std::string> PrivateAssets::gameAssetFiles()
{
    const fs::path assets = sourceDir() / "assets";
    std::vector<std::string> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(assets))
        if (entry.is_regular_file() && entry.path().filename().string().front() != '.')
            files.push_back(entry.path().lexically_relative(assets).generic_string());
    // Sorting makes the list independent of the directory iteration order.
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace quagmoor_test
