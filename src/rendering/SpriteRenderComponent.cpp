#include "rendering/SpriteRenderComponent.h"

#include "objects/EventBus.h"
#include "objects/GameObject.h"
#include "rendering/MaskedTexture.h"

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
    m_renderWindow.draw(m_sprite, sf::RenderStates(m_gameObject.getTransform()));
}

} // namespace fyr_gd
