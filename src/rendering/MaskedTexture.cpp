#include "rendering/MaskedTexture.h"

#include "rendering/PictureFile.h"

#include <SFML/Graphics/Image.hpp>
#include <SFML/System/Err.hpp>

#include <filesystem>
#include <limits>
#include <system_error>
#include <unordered_map>

namespace fyr_gd
{

namespace
{
/// A decoded and masked image together with the file state it was read from.
struct MaskedImage
{
    std::filesystem::file_time_type writeTime;
    std::uintmax_t size = 0;
    sf::Image image;
};

/// The masked image of file, decoded only when the file is new or has changed since it was last read:
/// a level builds many sprites from the same few sheets. Null if the file cannot be read as an image.
const sf::Image* maskedImage(const std::string& file)
{
    static std::unordered_map<std::string, MaskedImage> s_images;
    std::error_code error;
    const auto writeTime = std::filesystem::last_write_time(file, error);
    const std::uintmax_t size = error ? 0 : std::filesystem::file_size(file, error);
    auto cached = s_images.find(file);
    if (!error && cached != s_images.end() && cached->second.writeTime == writeTime &&
        cached->second.size == size)
        return &cached->second.image;

    // A file whose state cannot be read is decoded every time, never taken from the cache.
    MaskedImage entry{writeTime, size, sf::Image()};
    // A sheet wider than the graphics card's textures is decoded still; loading it into one fails below.
    const std::string problem =
        readPicture(std::filesystem::u8path(file), std::numeric_limits<unsigned int>::max(), entry.image);
    if (!problem.empty())
    {
        sf::err() << "Could not load texture from " << file << ": " << problem << "\n";
        if (cached != s_images.end())
            s_images.erase(cached);
        return nullptr;
    }
    entry.image.createMaskFromColor(sf::Color::Black, 0);
    return &(s_images[file] = std::move(entry)).image;
}
} // namespace

bool loadMaskedTexture(const std::string& file, sf::Texture& texture)
{
    const sf::Image* image = maskedImage(file);
    if (image == nullptr)
        return false;
    // A picture the graphics card cannot hold leaves an empty texture that draws nothing; like a picture
    // that loads, it does not stop the other components of the object from initialising.
    if (!texture.loadFromImage(*image))
        sf::err() << "Could not load texture from " << file << "\n";
    return true;
}

} // namespace fyr_gd
