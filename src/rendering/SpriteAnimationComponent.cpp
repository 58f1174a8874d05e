/*
 * Plays a sprite-sheet animation. The constructor registers the component with its draw layer
 * through the event bus, and init() loads the masked sheet and measures one frame. update() steps
 * the texture rectangle along the current row, and draw() draws the sprite with the object's
 * transform. setRow only moves the rectangle's top, which reaches the sprite at the next frame
 * change in update().
 */
#include "rendering/SpriteAnimationComponent.h"

#include "objects/EventBus.h"
#include "objects/GameObject.h"
#include "rendering/MaskedTexture.h"

#include <SFML/System/Err.hpp>

namespace fyr_gd
{
namespace
{
// Keeps a sheet dimension usable as a divisor in init(): a count of 0 or less is reported and
// replaced with 1.
int atLeastOne(int count, const char* what, const std::string& file)
{
    if (count >= 1)
        return count;
    sf::err() << "Sprite sheet " << file << " has " << count << " " << what << ", using 1\n";
    return 1;
}
} // namespace

SpriteAnimationComponent::SpriteAnimationComponent(GameObject& gameObject, sf::RenderWindow& renderWindow,
                                                   std::string textureFile, std::string layerName,
                                                   int columns, int rows, float animationSpeed)
    : IRenderComponent(gameObject, renderWindow), m_textureFile(std::move(textureFile)),
      m_layerName(std::move(layerName)), m_columns(columns), m_rows(rows), m_animationSpeed(animationSpeed)
{
    EventBus::getInstance().fireEvent(std::make_shared<RenderableCreateEvent>(*this, m_layerName));
}

SpriteAnimationComponent::~SpriteAnimationComponent()
{
    EventBus::getInstance().fireEvent(std::make_shared<RenderableDestroyEvent>(*this, m_layerName));
}

bool SpriteAnimationComponent::init()
{
    if (!loadMaskedTexture(m_textureFile, m_texture))
        return false;
    m_sprite.setTexture(m_texture, false);
    m_sprite.setPosition(SHEET_OFFSET_X, SHEET_OFFSET_Y);
    m_columns = atLeastOne(m_columns, "columns", m_textureFile);
    m_rows = atLeastOne(m_rows, "rows", m_textureFile);
    const sf::Vector2u size = m_texture.getSize();
    // Integer division drops leftover pixels: a sheet 100 pixels wide with 3 columns gives frames
    // 33 wide, and its last pixel column is never shown.
    m_frameWidth = static_cast<float>(size.x / static_cast<unsigned>(m_columns));
    m_frameHeight = static_cast<float>(size.y / static_cast<unsigned>(m_rows));
    m_textureRect = sf::IntRect(0, 0, static_cast<int>(m_frameWidth), static_cast<int>(m_frameHeight));
    m_sprite.setTextureRect(m_textureRect);
    // Only the columns are cycled; the row stays wherever setRow put it.
    m_frameCount = m_columns;
    return true;
}

void SpriteAnimationComponent::update(float deltaTime)
{
    // With speed 0 the elapsed time never grows, and 0 > 0 is false, so the frame never changes.
    if (m_animationSpeed != 0.f)
        m_elapsedTime += deltaTime;
    if (!(m_elapsedTime > m_animationSpeed))
        return;
    const float next = static_cast<float>(m_textureRect.left) + m_frameWidth;
    // Wraps after the last column: with frames 32 wide and 4 columns, left 96 gives 96 + 32 = 128,
    // which reaches 4 x 32, so left goes back to 0.
    if (next >= static_cast<float>(m_frameCount) * m_frameWidth)
        m_textureRect.left = 0;
    else
        m_textureRect.left = static_cast<int>(next);
    m_sprite.setTextureRect(m_textureRect);
    m_elapsedTime = 0.f;
}

void SpriteAnimationComponent::draw()
{
    m_renderWindow.draw(m_sprite, sf::RenderStates(m_gameObject.getTransform()));
}

void SpriteAnimationComponent::setRow(int row)
{
    m_textureRect.top = static_cast<int>(m_frameHeight * static_cast<float>(row));
}

} // namespace fyr_gd
