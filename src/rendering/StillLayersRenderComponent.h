#pragma once

#include "objects/IRenderComponent.h"
#include "rendering/TileLayer.h"

#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/Graphics/Sprite.hpp>

#include <memory>
#include <string>
#include <vector>

namespace fyr_gd
{

/// Draws a run of tile layers whose pictures never change as a few large pictures, composed once at
/// construction in chunks no larger than the GL driver's largest texture, of which each frame draws only
/// those the view touches (and of those only what the view shows). The layers are composed one after the
/// other, each cell by cell in Tiled's right-down order, so tiles that overlap inside a layer lie as Tiled
/// lays them. Over a black backdrop (the first thing a frame draws on the cleared window) the pixels are
/// exactly those of drawing the layers one by one; over anything else the chunks hold premultiplied colour,
/// which is exact for opaque tiles of layers at full opacity.
class StillLayersRenderComponent : public IRenderComponent
{
public:
    /// What the run is drawn over.
    enum class Backdrop
    {
        /// The cleared window: nothing is drawn before the run.
        Black,
        /// Whatever was drawn before.
        Anything
    };

    /// Composes layers (in drawing order; not kept) and registers in drawLayer with the SpriteManager. A
    /// chunk is at most chunkLimit pixels wide and high (0: the driver's largest texture, so most levels are
    /// one chunk: each chunk is a render texture of its own, whose making costs more than drawing into it).
    StillLayersRenderComponent(GameObject& gameObject, sf::RenderWindow& renderWindow, std::string drawLayer,
                               const std::vector<const TileLayer*>& layers, Backdrop backdrop,
                               unsigned chunkLimit = 0);
    ~StillLayersRenderComponent() override;

    void draw() override;
    /// Draws the chunks the target's current view can see into the target.
    void drawTo(sf::RenderTarget& target) const;
    /// The number of chunks drawTo() draws for view.
    std::size_t visibleChunkCount(const sf::View& view) const;
    /// The number of chunks that hold something.
    std::size_t chunkCount() const { return m_chunks.size(); }

private:
    struct Chunk
    {
        sf::RenderTexture canvas;
        sf::Sprite sprite;
    };

    void compose(const std::vector<const TileLayer*>& layers, const sf::IntRect& area, unsigned chunkLimit);

    std::string m_drawLayer;
    Backdrop m_backdrop;
    /// Pointers, so the sprites' texture pointers stay valid.
    std::vector<std::unique_ptr<Chunk>> m_chunks;
};

} // namespace fyr_gd
