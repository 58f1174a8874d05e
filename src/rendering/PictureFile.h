#pragma once

#include <SFML/Graphics/Image.hpp>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace fyr_gd
{

/// Picture files larger than this are refused before they are read.
constexpr std::uintmax_t MAX_PICTURE_BYTES = 64u * 1024u * 1024u;
/// A picture may have at most this many pixels (8192 x 4096): each takes 4 bytes once decoded, and as much
/// again in its texture.
constexpr std::uint64_t MAX_PICTURE_PIXELS = std::uint64_t{1} << 25;

/// Reads and decodes the picture at path into image. Refuses, and says why in the returned text, a path that
/// is no regular file (a folder, a device such as /dev/zero, a pipe), a file larger than MAX_PICTURE_BYTES,
/// and a picture wider or taller than maxSide pixels (the graphics card's largest texture) or with more than
/// MAX_PICTURE_PIXELS; a PNG, JPEG, GIF, BMP or PSD file is measured from its header before it is decoded.
/// Returns an empty text when image holds the picture.
std::string readPicture(const std::filesystem::path& path, unsigned int maxSide, sf::Image& image);

/// The width and height the header of the picture file at path gives (PNG, GIF, BMP, PSD, or a JPEG whose
/// frame header lies in its first 64 KB); nothing when there is no such regular file or header.
std::optional<sf::Vector2u> pictureSize(const std::filesystem::path& path);

} // namespace fyr_gd
