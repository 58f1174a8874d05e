#pragma once

#include "objects/IRenderComponent.h"

#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Texture.hpp>

#include <string>

namespace fyr_gd
{

/// Shows one still image (or the part of it chosen by the sprite's texture rectangle) with its object's
/// transform, in the draw layer m_layerName. Registers with the SpriteManager from its constructor and
/// unregisters first thing in its destructor. Nothing is drawn before init() has loaded the texture.
class SpriteRenderComponent : public IRenderComponent
{
public:
    SpriteRenderComponent(GameObject& gameObject, sf::RenderWindow& renderWindow, std::string textureFile,
                          std::string layerName);
    ~SpriteRenderComponent() override;

    /// Loads the image with pure black made transparent; a texture rectangle set before stays in force.
    /// False (with "Could not load texture from <file>" on sf::err()) when the image cannot be loaded.
    bool init() override;
    void draw() override;

    /// The sprite, for setting its texture rectangle before init().
    sf::Sprite& getSprite() { return m_sprite; }

private:
    std::string m_textureFile;
    sf::Texture m_texture;
    sf::Sprite m_sprite;
    std::string m_layerName;
};

} // namespace fyr_gd
