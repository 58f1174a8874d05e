#include "FuzzSupport.h"

#include "level/Tileson.h"

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/RenderWindow.hpp>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <system_error>
#include <unistd.h>

namespace quagmoor_fuzz
{
namespace fs = std::filesystem;

namespace
{
/// Owns the scratch folder; its destructor at process exit removes it.
struct ScratchFolder
{
    fs::path path;

    ScratchFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "quagmoor-fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
        {
            std::perror("quagmoor-fuzz: cannot create a scratch folder");
            std::abort();
        }
        path = pattern;
    }

    ~ScratchFolder()
    {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};
} // namespace

const fs::path& scratchFolder()
{
    static const ScratchFolder folder;
    return folder.path;
}

namespace
{
void savePicture(const fs::path& path, unsigned width, unsigned height, sf::Color colour)
{
    sf::Image image;
    image.create(width, height, colour);
    require(image.saveToFile(path.string()), "a fuzz asset can be written");
}

fs::path makeAssetFolder()
{
    const fs::path folder = scratchFolder() / "assets";
    fs::create_directories(folder);
    savePicture(folder / "tiles.png", 64, 48, sf::Color::Green);
    savePicture(folder / "sheet.png", 128, 48, sf::Color::Blue);
    savePicture(folder / "narrow.png", 8, 8, sf::Color::Red);
    std::ofstream(folder / "text.png") << "not a picture\n";
    return folder;
}
} // namespace

const fs::path& assetFolder()
{
    static const fs::path folder = makeAssetFolder();
    return folder;
}

sf::RenderWindow& unopenedWindow()
{
    static sf::RenderWindow window;
    return window;
}

void require(bool condition, const char* what)
{
    if (condition)
        return;
    std::fprintf(stderr, "quagmoor-fuzz: property violated: %s\n", what);
    std::abort();
}

std::string asText(const std::uint8_t* data, std::size_t size)
{
    return std::string(reinterpret_cast<const char*>(data), size);
}

std::unique_ptr<tson::Map> readableMap(const std::uint8_t* data, std::size_t size)
{
    std::unique_ptr<tson::Map> map = tson::Tileson{}.parseJson(asText(data, size));
    if (map->getStatus() != tson::ParseStatus::OK)
        return nullptr;
    return map;
}

} // namespace quagmoor_fuzz
