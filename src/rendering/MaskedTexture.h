#pragma once

#include <SFML/Graphics/Texture.hpp>

#include <string>

namespace fyr_gd
{

/// Loads the whole image file into texture with every pure black pixel (0, 0, 0, 255) made fully transparent,
/// so sprite art can use black as its background. False when the image file cannot be read or is refused
/// (see readPicture), which writes "Could not load texture from <file>: <reason>" to sf::err(); an image
/// too large for a texture leaves the texture empty, writes "Could not load texture from <file>" and still
/// gives true.
/// Each file is decoded once and kept decoded for the process, until its size or modification time changes.
bool loadMaskedTexture(const std::string& file, sf::Texture& texture);

} // namespace fyr_gd
