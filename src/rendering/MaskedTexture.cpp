#include "rendering/MaskedTexture.h"

#include <SFML/Graphics/Image.hpp>
#include <SFML/System/Err.hpp>

namespace fyr_gd
{

bool loadMaskedTexture(const std::string& file, sf::Texture& texture)
{
    sf::Image image;
    bool loaded = image.loadFromFile(file);
    if (loaded)
    {
        image.createMaskFromColor(sf::Color::Black, 0);
        loaded = texture.loadFromImage(image);
    }
    if (!loaded)
        sf::err() << "Could not load texture from " << file << "\n";
    return loaded;
}

} // namespace fyr_gd
