#include "rendering/MaskedTexture.h"

#include <SFML/Graphics/Image.hpp>
#include <SFML/System/Err.hpp>

namespace fyr_gd
{

bool loadMaskedTexture(const std::string& file, sf::Texture& texture)
{
    sf::Image image;
    if (!image.loadFromFile(file))
    {
        sf::err() << "Could not load texture from " << file << "\n";
        return false;
    }
    image.createMaskFromColor(sf::Color::Black, 0);
    // A picture the graphics card cannot hold leaves an empty texture that draws nothing; like a picture
    // that loads, it does not stop the other components of the object from initialising.
    if (!texture.loadFromImage(image))
        sf::err() << "Could not load texture from " << file << "\n";
    return true;
}

} // namespace fyr_gd
