/*
 * Writes a plain white PNG of the asked size into the work folder and returns its path.
 */
#include "support/SpriteSheet.h"

#include "support/TestWorkspace.h"

#include <SFML/Graphics/Image.hpp>

namespace quagmoor_test
{

std::string writeSpriteSheet(const std::string& fileName, unsigned width, unsigned height)
{
    sf::Image image;
    image.create(width, height, sf::Color::White);
    // fileName may name subfolders of the work folder, such as level/assets/Player0.png.
    const std::string path = (workDir() / fileName).string();
    image.saveToFile(path);
    return path;
}

} // namespace quagmoor_test
