/*
 * Shows one masked image. The constructor registers the component with its draw layer through the
 * event bus, and the destructor unregisters it. init() loads the texture into the sprite, and
 * draw() draws it with the object's transform, but only when it overlaps the view.
 */
#include "rendering/SpriteRenderComponent.h"

#include "objects/EventBus.h"
#include "objects/GameObject.h"
#include "rendering/MaskedTexture.h"
#include "rendering/TileGeometry.h"

namespace fyr_gd
{

SpriteRenderComponent::SpriteRenderComponent(GameObject& gameObject, sf::RenderWindow& renderWindow,
                                             std::string textureFile, std::string layerName)
    : IRenderComponent(gameObject, renderWindow), m_textureFile(std::move(textureFile)),
      m_layerName(std::move(layerName))
{
    EventBus::getInstance().fireEvent(std::make_shared<RenderableCreateEvent>(*this, m_layerName));
}

SpriteRenderComponent::~SpriteRenderComponent()
{
    EventBus::getInstance().fireEvent(std::make_shared<RenderableDestroyEvent>(*this, m_layerName));
}

bool SpriteRenderComponent::init()
{
    if (!loadMaskedTexture(m_textureFile, m_texture))
        return false;
    m_sprite.setTexture(m_texture, false);
    return true;
}

void SpriteRenderComponent::draw()
{
    // A large level holds hundreds of shrines: only those the view shows cost a draw.
    const sf::FloatRect bounds = m_gameObject.getTransform().transformRect(m_sprite.getGlobalBounds());
    // The sprite's bounds were carried through the object's transform into world coordinates, the
    // space of the view's rectangle, so the test matches where the sprite would appear.
    if (!bounds.intersects(worldRectOf(m_renderWindow.getView())))
        return;
    m_renderWindow.draw(m_sprite, sf::RenderStates(m_gameObject.getTransform()));
}

} // namespace fyr_gd
