#pragma once

#include "objects/GameObjectManager.h"
#include "rendering/SpriteManager.h"

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/RenderWindow.hpp>

#include <filesystem>
#include <string>

namespace quagmoor_test
{

/// The level's tile layers, loaded from one map the way a level start loads them, and drawn as a frame
/// draws them.
class LoadedTileMap
{
public:
    /// Paths inside the map are taken from folder.
    LoadedTileMap(const std::filesystem::path& mapFile, const std::filesystem::path& folder);
    ~LoadedTileMap();

    /// The level's picture as a frame shows it in a window of size, over the cleared window's black; the
    /// window's top-left pixel shows the world point origin.
    sf::Image draw(sf::Vector2u size, sf::Vector2f origin);

    /// Plays frames of frameSeconds each, as the game's frames update the level.
    void play(int frames, float frameSeconds);

    /// Whether every tile of every layer is one quad (six vertices) of the batches a view of everything
    /// draws.
    bool everyTileIsOneQuad();

private:
    sf::RenderWindow m_window;
    fyr_gd::SpriteManager m_sprites{m_window};
    fyr_gd::GameObjectManager m_objects;
};

/// The picture laid over black, as the cleared window shows it.
sf::Image overBlack(const sf::Image& picture);

/// The first pixel that differs by more than tolerance in a channel, described; empty when none does.
std::string firstDifference(const sf::Image& drawn, const sf::Image& reference, int tolerance);

/// The number of pixels that differ by more than tolerance in a channel (every pixel when the sizes
/// differ).
std::size_t differingPixels(const sf::Image& drawn, const sf::Image& reference, int tolerance);

} // namespace quagmoor_test
