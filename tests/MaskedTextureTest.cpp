/*
 * Tests loadMaskedTexture, which loads an image file into an sf::Texture with black pixels made
 * fully transparent. savePicture writes a 2 x 1 PNG, black on the left, and loaded reads the
 * texture back through copyToImage so single pixels can be compared. The tests show a decoding is
 * reused while the file keeps its size and modification time and redone when the time moves on. A
 * missing file fails with a message on sf::err each time and is loaded as soon as it exists.
 */
#include "rendering/MaskedTexture.h"
#include "support/StreamCapture.h"

#include <SFML/Graphics/Image.hpp>
#include <SFML/System/Err.hpp>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

using fyr_gd::loadMaskedTexture;
using quagmoor_test::StreamCapture;
namespace fs = std::filesystem;

namespace
{

/// A 2 x 1 PNG: black on the left, the given colour on the right.
void savePicture(const std::string& file, const sf::Color& right)
{
    sf::Image image;
    image.create(2, 1, sf::Color::Black);
    image.setPixel(1, 0, right);
    // An ASSERT in a void helper returns only from the helper, not from the calling test.
    ASSERT_TRUE(image.saveToFile(file));
}

sf::Image loaded(const std::string& file)
{
    sf::Texture texture;
    // EXPECT rather than ASSERT, so the helper still returns an image when loading fails.
    EXPECT_TRUE(loadMaskedTexture(file, texture));
    return texture.copyToImage();
}

} // namespace

TEST(MaskedTexture, BlackBecomesTransparentEachTimeTheSameFileIsLoaded)
{
    savePicture("sheet.png", sf::Color::Red);
    for (int i = 0; i < 2; ++i)
    {
        const sf::Image image = loaded("sheet.png");
        // Opaque black (0, 0, 0, 255) comes back with alpha 0.
        EXPECT_EQ(image.getPixel(0, 0), sf::Color(0, 0, 0, 0));
        EXPECT_EQ(image.getPixel(1, 0), sf::Color::Red);
    }
}

TEST(MaskedTexture, AnUnchangedFileIsNotDecodedAgain)
{
    savePicture("sheet.png", sf::Color::Red);
    EXPECT_EQ(loaded("sheet.png").getPixel(1, 0), sf::Color::Red);

    // Same size and modification time, but no longer an image: only the kept decoding can still be used.
    const auto writeTime = fs::last_write_time("sheet.png");
    const auto size = fs::file_size("sheet.png");
    // The same number of bytes, all 'x', so the size matches but decoding would fail.
    std::ofstream("sheet.png", std::ios::binary | std::ios::trunc) << std::string(size, 'x');
    // Restoring the old time makes the file look unchanged by size and time.
    fs::last_write_time("sheet.png", writeTime);

    EXPECT_EQ(loaded("sheet.png").getPixel(1, 0), sf::Color::Red);
}

TEST(MaskedTexture, AChangedFileIsDecodedAgain)
{
    savePicture("sheet.png", sf::Color::Red);
    EXPECT_EQ(loaded("sheet.png").getPixel(1, 0), sf::Color::Red);
    const auto writeTime = fs::last_write_time("sheet.png");

    savePicture("sheet.png", sf::Color::Blue);
    // Moved two seconds on, so the time differs even where timestamps are coarse.
    fs::last_write_time("sheet.png", writeTime + std::chrono::seconds(2));
    EXPECT_EQ(loaded("sheet.png").getPixel(1, 0), sf::Color::Blue);
}

TEST(MaskedTexture, AMissingFileFailsEveryTimeUntilItExists)
{
    sf::Texture texture;
    for (int i = 0; i < 2; ++i)
    {
        // Captured per pass, so each pass's message is checked on its own.
        StreamCapture err(sf::err());
        EXPECT_FALSE(loadMaskedTexture("absent.png", texture));
        EXPECT_NE(err.text().find("Could not load texture from absent.png: there is no such file\n"),
                  std::string::npos)
            << err.text();
    }
    // A failed load is not remembered: once the file exists, it loads.
    savePicture("absent.png", sf::Color::Green);
    EXPECT_EQ(loaded("absent.png").getPixel(1, 0), sf::Color::Green);
}
