#pragma once

#include "objects/IRenderComponent.h"

#include <SFML/Graphics/Rect.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Texture.hpp>

#include <string>

namespace fyr_gd
{

/// Plays one row of a sprite sheet cut into columns x rows equal frames, left to right, one frame each time
/// more than animationSpeed seconds have passed (0 stands still). The frame is drawn with the object's
/// transform, offset by SHEET_OFFSET. Registers with the SpriteManager like SpriteRenderComponent.
class SpriteAnimationComponent : public IRenderComponent
{
public:
    /// Where a frame is drawn relative to the object's position, whatever the frame size.
    static constexpr float SHEET_OFFSET_X = -40.f;
    static constexpr float SHEET_OFFSET_Y = -48.f;

    SpriteAnimationComponent(GameObject& gameObject, sf::RenderWindow& renderWindow, std::string textureFile,
                             std::string layerName, int columns, int rows, float animationSpeed);
    ~SpriteAnimationComponent() override;

    /// Loads the sheet (pure black made transparent) and shows its top-left frame. A sheet size below 1
    /// column or row is taken as 1, with a line on sf::err(). False when the image cannot be loaded.
    bool init() override;
    /// Advances at most one frame per call; the elapsed time beyond the frame time is dropped.
    void update(float deltaTime) override;
    void draw() override;

    /// Chooses the sheet row; it shows from the next frame change on, never while the animation stands still.
    void setRow(int row);

    /// The sprite; init() replaces any texture rectangle set on it before.
    sf::Sprite& getSprite() { return m_sprite; }
    /// The frame shown (after the next frame change, for a row just set).
    const sf::IntRect& getTextureRect() const { return m_textureRect; }

private:
    std::string m_textureFile;
    sf::Texture m_texture;
    sf::Sprite m_sprite;
    std::string m_layerName;
    int m_columns;
    int m_rows;
    float m_animationSpeed;
    float m_frameWidth = 0.f;
    float m_frameHeight = 0.f;
    sf::IntRect m_textureRect;
    float m_elapsedTime = 0.f;
    int m_frameCount = 0;
};

} // namespace fyr_gd
