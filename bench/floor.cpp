// The floor of a Quagmoor frame: what drawing the level's tile layers into the game's window cannot cost
// less than. Each frame polls the window's events, clears to black, draws one window-sized textured quad
// per tile layer and displays, timed by the same "Frame" scope the game writes into its runtime trace.
//
//     quagmoor_floor <texture image> <tile layers> <seconds> <trace file> [<width>x<height>]
//
// With a size, each quad shows the middle of a picture that large, made of the image once at the start,
// instead of the image itself: the game draws its ground from pictures the size of the level, and a
// software rasteriser reads a window's worth of a large picture more slowly than a small image it keeps
// in its caches.

#include "core/TraceProfiler.h"

#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <SFML/System/Clock.hpp>
#include <SFML/Window/Event.hpp>

#include <SFML/Graphics/RenderTexture.hpp>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

namespace
{
// The game's window (see src/app/main.cpp).
constexpr unsigned WINDOW_WIDTH = 800;
constexpr unsigned WINDOW_HEIGHT = 600;
} // namespace

int main(int argc, char** argv)
{
    unsigned pictureWidth = 0;
    unsigned pictureHeight = 0;
    char end = 0;
    if ((argc != 5 && argc != 6) ||
        (argc == 6 && (std::sscanf(argv[5], "%ux%u%c", &pictureWidth, &pictureHeight, &end) != 2 ||
                       pictureWidth < WINDOW_WIDTH || pictureHeight < WINDOW_HEIGHT)))
    {
        std::cerr << "usage: quagmoor_floor <texture image> <tile layers> <seconds> <trace file> "
                     "[<width>x<height>, at least the window's 800x600]\n";
        return 2;
    }
    const std::string imagePath = argv[1];
    const int layers = std::atoi(argv[2]);
    const float seconds = static_cast<float>(std::atof(argv[3]));
    if (layers < 0 || seconds <= 0.0f)
    {
        std::cerr << "quagmoor_floor: the layer count must be 0 or more and the seconds more than 0\n";
        return 2;
    }

    sf::Texture texture;
    if (!texture.loadFromFile(imagePath))
        return 1;
    // Repeated and mapped one texel per pixel, as the tiles are drawn.
    texture.setRepeated(true);
    sf::Sprite quad(texture, sf::IntRect(0, 0, WINDOW_WIDTH, WINDOW_HEIGHT));

    sf::RenderWindow window(sf::VideoMode(WINDOW_WIDTH, WINDOW_HEIGHT, 32), "Quagmoor floor",
                            sf::Style::Default);
    // Made with the window's context active, as the game makes its pictures.
    sf::RenderTexture picture;
    if (pictureWidth > 0)
    {
        if (!window.setActive(true) || !picture.create(pictureWidth, pictureHeight))
            return 1;
        picture.draw(sf::Sprite(
            texture, sf::IntRect(0, 0, static_cast<int>(pictureWidth), static_cast<int>(pictureHeight))));
        picture.display();
        quad.setTexture(picture.getTexture());
        quad.setTextureRect(sf::IntRect(static_cast<int>(pictureWidth - WINDOW_WIDTH) / 2,
                                        static_cast<int>(pictureHeight - WINDOW_HEIGHT) / 2,
                                        static_cast<int>(WINDOW_WIDTH), static_cast<int>(WINDOW_HEIGHT)));
    }
    fyr_gd::TraceProfiler::getInstance().beginSession("floor", argv[4]);
    const sf::Clock runClock;
    while (window.isOpen() && runClock.getElapsedTime().asSeconds() < seconds)
    {
        fyr_gd::ProfileScope frameScope("Frame");
        sf::Event event;
        while (window.pollEvent(event))
            if (event.type == sf::Event::Closed)
                window.close();
        window.clear(sf::Color::Black);
        for (int i = 0; i < layers; ++i)
            window.draw(quad);
        window.display();
    }
    fyr_gd::TraceProfiler::getInstance().endSession();
    return 0;
}
