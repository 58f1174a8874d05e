#include "rendering/PictureFile.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>

namespace fyr_gd
{
namespace
{
/// Width and height in pixels.
struct PictureSize
{
    std::uint64_t width = 0;
    std::uint64_t height = 0;
};

std::uint64_t bigEndian(const std::string& bytes, std::size_t at, std::size_t count)
{
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < count; ++i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

std::uint64_t littleEndian(const std::string& bytes, std::size_t at, std::size_t count)
{
    std::uint64_t value = 0;
    for (std::size_t i = count; i > 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + i - 1]);
    return value;
}

bool startsWith(const std::string& bytes, const std::string& signature)
{
    return bytes.compare(0, signature.size(), signature) == 0;
}

/// The size a JPEG's frame header (SOF0 .. SOF15 but DHT, JPG and DAC) gives; the segments before it are
/// skipped by their lengths.
std::optional<PictureSize> jpegSize(const std::string& bytes)
{
    std::size_t at = 2;
    while (at + 9 <= bytes.size() && static_cast<unsigned char>(bytes[at]) == 0xff)
    {
        const unsigned marker = static_cast<unsigned char>(bytes[at + 1]);
        const bool frame =
            marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        if (frame)
            return PictureSize{bigEndian(bytes, at + 7, 2), bigEndian(bytes, at + 5, 2)};
        at += 2 + bigEndian(bytes, at + 2, 2);
    }
    return std::nullopt;
}

/// The size the file's header gives, for the formats whose headers tell it; nothing for the others (TGA,
/// HDR, PIC), which are measured once decoded.
std::optional<PictureSize> headerSize(const std::string& bytes)
{
    if (startsWith(bytes, "\x89PNG\r\n\x1a\n") && bytes.size() >= 24)
        return PictureSize{bigEndian(bytes, 16, 4), bigEndian(bytes, 20, 4)};
    if (startsWith(bytes, "GIF8") && bytes.size() >= 10)
        return PictureSize{littleEndian(bytes, 6, 2), littleEndian(bytes, 8, 2)};
    if (startsWith(bytes, "BM") && bytes.size() >= 26)
    {
        // A bitmap stored top row first gives a negative height.
        const auto height = static_cast<std::int32_t>(littleEndian(bytes, 22, 4));
        return PictureSize{static_cast<std::uint32_t>(littleEndian(bytes, 18, 4)),
                           static_cast<std::uint64_t>(height < 0 ? -std::int64_t{height} : height)};
    }
    if (startsWith(bytes, "8BPS") && bytes.size() >= 22)
        return PictureSize{bigEndian(bytes, 18, 4), bigEndian(bytes, 14, 4)};
    if (startsWith(bytes, "\xff\xd8"))
        return jpegSize(bytes);
    return std::nullopt;
}

/// Why a picture of size cannot be used, or an empty text.
std::string sizeProblem(PictureSize size, unsigned int maxSide)
{
    const std::string measured = std::to_string(size.width) + " x " + std::to_string(size.height) + " pixels";
    if (size.width > maxSide || size.height > maxSide)
        return "the picture is " + measured + ", larger than the " + std::to_string(maxSide) + " x " +
               std::to_string(maxSide) + " this graphics card can draw";
    // Each side is checked alone first, so the product of two sides of 32 bits cannot overflow.
    if (size.width > MAX_PICTURE_PIXELS || size.height > MAX_PICTURE_PIXELS ||
        size.width * size.height > MAX_PICTURE_PIXELS)
        return "the picture is " + measured + "; a picture may have at most " +
               std::to_string(MAX_PICTURE_PIXELS) + " pixels (8192 x 4096)";
    return {};
}
} // namespace

std::string readPicture(const std::filesystem::path& path, unsigned int maxSide, sf::Image& image)
{
    std::error_code error;
    if (!std::filesystem::exists(path, error))
        return "there is no such file";
    // A device never ends (/dev/zero) and a pipe may never answer: only files are read.
    if (!std::filesystem::is_regular_file(path, error))
        return "it is not a regular file";
    const std::uintmax_t bytes = std::filesystem::file_size(path, error);
    if (error)
        return "its size cannot be measured";
    if (bytes > MAX_PICTURE_BYTES)
        return "the file has " + std::to_string(bytes) + " bytes; a picture file may have at most " +
               std::to_string(MAX_PICTURE_BYTES / (1024 * 1024)) + " MB";
    // Read through the path itself, so a folder with letters beyond ASCII opens on Windows too, where SFML
    // would take the name in the system's code page.
    std::ifstream stream(path, std::ios::binary);
    const std::string content((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    if (content.empty())
        return "the file is empty or cannot be read";
    if (const std::optional<PictureSize> size = headerSize(content))
        if (std::string problem = sizeProblem(*size, maxSide); !problem.empty())
            return problem;
    if (!image.loadFromMemory(content.data(), content.size()))
        return "it is not a picture the game can read (PNG, JPEG, BMP, GIF, TGA, PSD, HDR or PIC)";
    return sizeProblem({image.getSize().x, image.getSize().y}, maxSide);
}

std::optional<sf::Vector2u> pictureSize(const std::filesystem::path& path)
{
    constexpr std::size_t HEADER_BYTES = 64 * 1024;
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return std::nullopt;
    std::ifstream stream(path, std::ios::binary);
    std::string header(HEADER_BYTES, '\0');
    stream.read(header.data(), static_cast<std::streamsize>(header.size()));
    header.resize(static_cast<std::size_t>(stream.gcount()));
    const std::optional<PictureSize> size = headerSize(header);
    // A picture too large is refused when it is loaded, and takes nothing.
    if (!size || size->width > MAX_PICTURE_PIXELS || size->height > MAX_PICTURE_PIXELS ||
        size->width * size->height > MAX_PICTURE_PIXELS)
        return std::nullopt;
    return sf::Vector2u(static_cast<unsigned>(size->width), static_cast<unsigned>(size->height));
}

} // namespace fyr_gd
