#include "level/TileMapLoader.h"

#include "core/PathText.h"
#include "level/MapFileRead.h"
#include "level/Tileson.h"
#include "objects/EventBus.h"
#include "objects/GameObject.h"
#include "rendering/PictureFile.h"
#include "rendering/StillLayersRenderComponent.h"
#include "rendering/TileGeometry.h"
#include "rendering/TileLayerRenderComponent.h"

#include <SFML/Graphics/Image.hpp>
#include <SFML/System/Err.hpp>

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <iostream>
#include <map>
#include <new>
#include <optional>
#include <set>
#include <variant>

namespace fyr_gd
{
namespace
{
/// The key of an image in the texture table: its path, and its colour key when it has one (one file may be
/// drawn with a key by one tileset and without by another).
std::string textureKey(const std::filesystem::path& imagePath, std::optional<std::uint32_t> colourKey = {})
{
    return colourKey ? imagePath.generic_string() + "#" + std::to_string(*colourKey)
                     : imagePath.generic_string();
}

/// Tile n of a tileset cut from one image, as Tiled cuts it: from the margin on, a spacing between
/// neighbours, as many columns as fit into the image. Empty when the tile lies outside the image.
std::optional<sf::IntRect> tileRect(const tson::Tileset& tileset, const sf::Texture& texture, std::int64_t n)
{
    const std::int64_t tileWidth = tileset.getTileSize().x;
    const std::int64_t tileHeight = tileset.getTileSize().y;
    const std::int64_t spacing = tileset.getSpacing();
    const std::int64_t columns =
        std::max<std::int64_t>(std::int64_t{texture.getSize().x} - tileset.getMargin() + spacing, 0) /
        (tileWidth + spacing);
    const std::int64_t left = tileset.getMargin() + (tileWidth + spacing) * (n % columns);
    const std::int64_t top = tileset.getMargin() + (tileHeight + spacing) * (n / columns);
    if (top + tileHeight > texture.getSize().y)
        return std::nullopt;
    return sf::IntRect(static_cast<int>(left), static_cast<int>(top), static_cast<int>(tileWidth),
                       static_cast<int>(tileHeight));
}

/// The picture of gid (flip bits cleared), or the reason it cannot be drawn.
std::variant<TilePicture, std::string> pictureOf(const tson::Map& map, const TileSetTextures& textures,
                                                 std::uint32_t gid)
{
    const tson::Tileset* tileset = map.findTileset(gid);
    const std::uint32_t n = tileset != nullptr ? gid - tileset->getFirstgid() : 0;
    const auto& images =
        tileset != nullptr ? tileset->getTileImages() : std::map<std::uint32_t, tson::TileImage>{};
    if (tileset == nullptr || (images.empty() ? n >= tileset->getTileCount() : images.count(n) == 0))
        return "Tile id " + std::to_string(gid) + " lies in no tileset; those tiles are not drawn";
    if (!images.empty())
    {
        // An image collection: every tile is a whole picture of its own.
        auto found = textures.find(textureKey(images.at(n).path));
        if (found == textures.end())
            return "Tile id " + std::to_string(gid) + " of tileset " + tileset->getName() +
                   " has no texture; those tiles are not drawn";
        const sf::Vector2u size = found->second->getSize();
        return TilePicture{
            found->second.get(), sf::IntRect(0, 0, static_cast<int>(size.x), static_cast<int>(size.y)), {}};
    }
    auto found = textures.find(textureKey(tileset->getImagePath(), tileset->getTransparentColour()));
    if (found == textures.end())
        return "Tileset " + tileset->getName() + " has no texture; its tiles are not drawn";
    const sf::Texture& texture = *found->second;
    if (std::int64_t{texture.getSize().x} - tileset->getMargin() < tileset->getTileSize().x)
        return "Tileset image of " + tileset->getName() +
               " is narrower than one tile; its tiles are not drawn";
    const std::optional<sf::IntRect> rect = tileRect(*tileset, texture, n);
    if (!rect)
        return "Tile id " + std::to_string(gid) + " lies outside the image of tileset " + tileset->getName() +
               "; those tiles are not drawn";
    TilePicture picture{&texture, *rect, {}};
    const auto animation = tileset->getAnimations().find(n);
    if (animation == tileset->getAnimations().end())
        return picture;
    for (const tson::Frame& frame : animation->second)
    {
        const std::optional<sf::IntRect> frameRect =
            frame.tileId < tileset->getTileCount() ? tileRect(*tileset, texture, frame.tileId) : std::nullopt;
        if (!frameRect)
            return "Tile id " + std::to_string(gid) + " of tileset " + tileset->getName() +
                   " is animated with a tile outside its image; those tiles are not drawn";
        picture.frames.push_back({*frameRect, frame.durationMs});
    }
    return picture;
}

static_assert(TILE_GID_FLAGS == tson::GID_FLAGS && TILE_FLIPPED_HORIZONTALLY == tson::FLIPPED_HORIZONTALLY &&
                  TILE_FLIPPED_VERTICALLY == tson::FLIPPED_VERTICALLY &&
                  TILE_FLIPPED_ANTI_DIAGONALLY == tson::FLIPPED_ANTI_DIAGONALLY,
              "the drawing reads the flags where Tiled writes them");

/// A sprite of the picture placed as placedTile places it, its animation's frames read alike.
std::shared_ptr<sf::Sprite> placedSprite(TilePicture& picture, std::uint32_t tileId, sf::Vector2f corner,
                                         sf::Vector2f size, bool diagonalAllowed)
{
    auto sprite = std::make_shared<sf::Sprite>(
        placedTile(*picture.texture, picture.rect, tileId, corner, size, diagonalAllowed));
    for (TileFrame& frame : picture.frames)
        frame.textureRect = placedTileRect(frame.textureRect, tileId, diagonalAllowed);
    return sprite;
}

bool isDrawLayer(const std::string& name)
{
    return std::find(LEVEL_DRAW_LAYERS.begin(), LEVEL_DRAW_LAYERS.end(), name) != LEVEL_DRAW_LAYERS.end();
}

/// The place of a draw layer's name in LEVEL_DRAW_LAYERS.
std::size_t drawLayerIndex(const std::string& name)
{
    return static_cast<std::size_t>(std::find(LEVEL_DRAW_LAYERS.begin(), LEVEL_DRAW_LAYERS.end(), name) -
                                    LEVEL_DRAW_LAYERS.begin());
}

/// Says once when the layers that draw something are listed in the map in another order than the draw
/// layers they are drawn in: Tiled draws them as listed, the game in its draw layers' order.
void reportLayerOrder(const std::vector<TileLayer>& records)
{
    std::vector<const std::string*> listed;
    for (const TileLayer& record : records)
        if (isDrawLayer(record.name) && record.tileCount() != 0)
            listed.push_back(&record.name);
    std::vector<const std::string*> drawn = listed;
    std::stable_sort(drawn.begin(), drawn.end(),
                     [](const std::string* a, const std::string* b)
                     { return drawLayerIndex(*a) < drawLayerIndex(*b); });
    if (drawn == listed)
        return;
    const auto names = [](const std::vector<const std::string*>& layers)
    {
        std::string text;
        for (const std::string* name : layers)
            text += (text.empty() ? "\"" : ", \"") + *name + "\"";
        return text;
    };
    sf::err() << "The map lists its layers " << names(listed)
              << "; the game draws them in its draw layers' order, " << names(drawn) << "\n";
}

/// subject is what is not drawn ("Tile layer \"Walls\""), plural what is drawn only when named.
void reportUndrawnLayer(const std::string& subject, const char* plural)
{
    sf::err() << subject << " is not drawn: " << plural << " are drawn only when named";
    for (std::size_t i = 0; i < LEVEL_DRAW_LAYERS.size(); ++i)
        sf::err() << (i == 0                              ? " \""
                      : i + 1 == LEVEL_DRAW_LAYERS.size() ? " or \""
                                                          : ", \"")
                  << LEVEL_DRAW_LAYERS[i] << "\"";
    sf::err() << "\n";
}

/// Reports each distinct problem of the tile pass once.
class ProblemReport
{
public:
    void add(const std::string& problem)
    {
        if (!problem.empty() && m_reported.insert(problem).second)
            sf::err() << problem << "\n";
    }

private:
    std::set<std::string> m_reported;
};

/// How a layer is shown once the groups around it are taken into account, as Tiled combines them: hidden
/// if it or any group around it is hidden, opacities multiplied, offsets added.
struct LayerLook
{
    bool visible = true;
    float opacity = 1.f;
    sf::Vector2f offset;

    LayerLook inside(const tson::Layer& layer) const
    {
        return {visible && layer.isVisible(), opacity * layer.getOpacity(),
                offset + sf::Vector2f(layer.getOffset().x, layer.getOffset().y)};
    }
};

/// Every layer of the map, groups and the layers inside them included, in the order Tiled lists them
/// (a group before its layers), each with its combined look.
void collectLayers(const std::vector<tson::Layer>& layers, const LayerLook& around,
                   std::vector<std::pair<const tson::Layer*, LayerLook>>& collected)
{
    for (const tson::Layer& layer : layers)
    {
        const LayerLook look = around.inside(layer);
        collected.emplace_back(&layer, look);
        collectLayers(layer.getLayers(), look, collected);
    }
}

/// The texture rectangle that a flipped one (read backwards along an axis of negative size) reads.
sf::IntRect unflipped(const sf::IntRect& rect)
{
    return {std::min(rect.left, rect.left + rect.width), std::min(rect.top, rect.top + rect.height),
            std::abs(rect.width), std::abs(rect.height)};
}

/// The pieces that draw a tile object moved by offset pixel for pixel where Tiled's painter puts it,
/// stretched, mirrored and half a pixel off as it may be (see paintedTile), an animated one's frames cut
/// alike; none when the object is drawn as its sprite.
std::vector<TileSprite> paintedTileObject(const TileSprite& tile, sf::Vector2f offset)
{
    sf::FloatRect placed = tile.sprite->getGlobalBounds();
    placed.left += offset.x;
    placed.top += offset.y;
    const sf::IntRect flipped = tile.sprite->getTextureRect();
    const bool mirrorX = flipped.width < 0;
    const bool mirrorY = flipped.height < 0;
    const sf::Texture& texture = *tile.sprite->getTexture();
    std::vector<TileSprite> pieces;
    for (sf::Sprite& sprite : paintedTile(texture, unflipped(flipped), placed, mirrorX, mirrorY))
        pieces.push_back({tile.tileIndex, std::make_shared<sf::Sprite>(sprite), {}});
    for (const TileFrame& frame : tile.frames)
    {
        // The frames of a tileset share their size, so each cuts into the same pieces.
        const std::vector<sf::Sprite> cut =
            paintedTile(texture, unflipped(frame.textureRect), placed, mirrorX, mirrorY);
        if (cut.size() != pieces.size())
            return {};
        for (std::size_t i = 0; i < cut.size(); ++i)
            pieces[i].frames.push_back({cut[i].getTextureRect(), frame.durationMs});
    }
    return pieces;
}

/// Moves the layer's sprites by its offset and gives them its opacity. tileObjects: whether the sprites are
/// an object layer's tile objects, which Tiled's painter draws otherwise than an image layer's picture.
void applyLook(TileLayer& record, const LayerLook& look, bool tileObjects)
{
    // Tiled's painter takes opacity in whole 256ths, rounded down, and scales that to 0 .. 255, rounded down:
    // the same alpha blends alike, but for a rounding step where it rounds the sum of the tile's share and
    // the share of what is below once and alpha blending rounds each.
    const int steps = static_cast<int>(std::clamp(look.opacity, 0.f, 1.f) * 256.f);
    const int alpha = steps * 255 / 256;
    const sf::Color colour(255, 255, 255, static_cast<sf::Uint8>(alpha));
    // Tiled's painter lands a tile half a pixel past a pixel edge on the next pixel. The rasteriser's rule
    // decides such a tie by the direction of the target's rows, which differs between the window and the
    // pictures the still layers are composed in: whole pixels leave no tie. Mirrored cells round the other
    // way (TileLayer::cellSprite).
    sf::Vector2f offset = look.offset;
    record.halfPixelX = offset.x - std::floor(offset.x) == 0.5f;
    record.halfPixelY = offset.y - std::floor(offset.y) == 0.5f;
    offset += sf::Vector2f(record.halfPixelX ? 0.5f : 0.f, record.halfPixelY ? 0.5f : 0.f);
    std::vector<TileSprite> tiles;
    for (TileSprite& tile : record.tiles)
    {
        std::vector<TileSprite> painted =
            tileObjects ? paintedTileObject(tile, look.offset) : std::vector<TileSprite>{};
        if (painted.empty())
        {
            tile.sprite->move(offset);
            tile.sprite->setColor(colour);
            tiles.push_back(std::move(tile));
            continue;
        }
        for (TileSprite& piece : painted)
        {
            piece.sprite->setColor(colour);
            tiles.push_back(std::move(piece));
        }
    }
    record.tiles = std::move(tiles);
    record.cellOffset = offset;
    record.cellColour = colour;
}

/// What the tile pass learnt of a layer's cells while reading them.
struct CellFacts
{
    std::size_t drawn = 0;
    bool animated = false;
    /// The area the cells' tiles cover (before the layer's offset) and the sum of their areas.
    sf::FloatRect bounds;
    double area = 0.0;
};

/// A layer whose picture never changes during a run: shown, with something drawn, and nothing animated.
bool isStill(const tson::Layer& layer, const LayerLook& look, const TileLayer& record, const CellFacts& cells)
{
    const bool drawsTiles =
        layer.getType() == tson::LayerType::TileLayer || layer.getType() == tson::LayerType::ImageLayer;
    return drawsTiles && look.visible && (!record.tiles.empty() || cells.drawn != 0) && !cells.animated &&
           std::none_of(record.tiles.begin(), record.tiles.end(),
                        [](const TileSprite& tile) { return !tile.frames.empty(); });
}

/// The runs of still layers (indices into the map's layers) that are drawn as composed pictures, each with
/// the draw layer it is drawn in and what it is drawn over. The first run is the still layers that the
/// frame draws first ("Floor", then "Background" when no objects are drawn in "Floor"): drawn over the
/// cleared window, they compose exactly whatever their opacity. Later runs are the neighbouring still
/// layers at full opacity inside one draw layer.
struct StillRun
{
    std::string drawLayer;
    StillLayersRenderComponent::Backdrop backdrop;
    std::vector<std::size_t> layers;
};

/// Whether the run's tiles cover its area at least once over: only then is one composed picture less to
/// fill than the tiles themselves (a sparse layer of a few trees is cheaper drawn tile by tile).
bool coversItsArea(const StillRun& run, const std::vector<TileLayer>& records,
                   const std::vector<CellFacts>& facts)
{
    double tileArea = 0.0;
    sf::FloatRect bounds;
    bool first = true;
    for (std::size_t index : run.layers)
    {
        std::vector<sf::FloatRect> boxes;
        for (const TileSprite& tile : records[index].tiles)
            boxes.push_back(tile.sprite->getGlobalBounds());
        if (facts[index].drawn != 0)
        {
            const sf::FloatRect& cells = facts[index].bounds;
            boxes.emplace_back(cells.left + records[index].cellOffset.x,
                               cells.top + records[index].cellOffset.y, cells.width, cells.height);
            tileArea += facts[index].area;
        }
        for (const sf::FloatRect& box : boxes)
        {
            if (&box != &boxes.back() || facts[index].drawn == 0)
                tileArea += static_cast<double>(box.width) * box.height;
            const float right = std::max(bounds.left + bounds.width, box.left + box.width);
            const float bottom = std::max(bounds.top + bounds.height, box.top + box.height);
            bounds.left = first ? box.left : std::min(bounds.left, box.left);
            bounds.top = first ? box.top : std::min(bounds.top, box.top);
            bounds.width = (first ? box.left + box.width : right) - bounds.left;
            bounds.height = (first ? box.top + box.height : bottom) - bounds.top;
            first = false;
        }
    }
    return !first && tileArea >= static_cast<double>(bounds.width) * bounds.height;
}

std::vector<StillRun> stillRuns(const std::vector<std::pair<const tson::Layer*, LayerLook>>& mapLayers,
                                const std::vector<TileLayer>& records, const std::vector<CellFacts>& facts)
{
    // Objects of an object layer named like a draw layer are drawn in it, after its tile layers.
    std::set<std::string> objectsDrawnIn;
    for (const auto& [layer, look] : mapLayers)
        if (layer->getType() == tson::LayerType::ObjectGroup)
            objectsDrawnIn.insert(layer->getName());
    std::vector<StillRun> runs;
    bool first = true;
    for (const char* drawLayer : LEVEL_DRAW_LAYERS)
    {
        bool runOpen = false;
        for (std::size_t i = 0; i < mapLayers.size(); ++i)
        {
            // A layer that draws nothing breaks no run.
            if (records[i].name != drawLayer || (records[i].tiles.empty() && facts[i].drawn == 0))
                continue;
            const bool still = isStill(*mapLayers[i].first, mapLayers[i].second, records[i], facts[i]);
            const bool overBlack = first && still;
            const bool opaque = mapLayers[i].second.opacity >= 1.f;
            if (overBlack)
            {
                if (runs.empty())
                    runs.push_back({LEVEL_DRAW_LAYERS[0], StillLayersRenderComponent::Backdrop::Black, {}});
                runs.back().layers.push_back(i);
                continue;
            }
            first = false;
            if (!still || !opaque)
            {
                runOpen = false;
                continue;
            }
            if (!runOpen)
                runs.push_back({drawLayer, StillLayersRenderComponent::Backdrop::Anything, {}});
            runs.back().layers.push_back(i);
            runOpen = true;
        }
        // The cleared window lies under the first run only while nothing else is drawn in between.
        if (objectsDrawnIn.count(drawLayer) != 0 || std::string(drawLayer) != LEVEL_DRAW_LAYERS[0])
            first = false;
    }
    return runs;
}

/// The sprites of one map layer and the reports about them, built in the layer's record.
class LayerPass
{
public:
    /// halfPixels: whether some layer lies half a pixel off the grid, so that the cells' pictures need to
    /// know whether they are opaque.
    LayerPass(const tson::Map& map, const TileSetTextures& textures, ProblemReport& problems, bool halfPixels)
        : m_map(map), m_textures(textures), m_problems(problems), m_halfPixels(halfPixels)
    {
    }

    /// The cells of a tile layer, each kept as its gid when its picture can be drawn and as empty when not;
    /// the pictures go into the map's palette.
    CellFacts addCells(const tson::Layer& layer, TileLayer& record)
    {
        CellFacts facts;
        auto cells = std::make_shared<std::vector<std::uint32_t>>(layer.getData());
        const std::int64_t width = std::max(layer.getSize().x, 1);
        const float tileWidth = static_cast<float>(m_map.getTileSize().x);
        const float tileHeight = static_cast<float>(m_map.getTileSize().y);
        float left = 0.f, top = 0.f, right = 0.f, bottom = 0.f;
        // Neighbouring cells mostly repeat a tile: the last one looked up is looked up again first.
        std::uint32_t lastGid = 0;
        const TilePicture* last = nullptr;
        for (std::size_t t = 0; t < cells->size(); ++t)
        {
            std::uint32_t& cell = (*cells)[t];
            if (cell == 0)
                continue;
            const std::uint32_t gid = cell & ~tson::GID_FLAGS;
            if (gid != lastGid || last == nullptr)
            {
                last = pictureFor(gid);
                lastGid = gid;
            }
            if (last == nullptr)
            {
                cell = 0;
                continue;
            }
            // Tiled anchors a tile at the bottom-left corner of its cell; a diagonal flip turns it.
            const bool turned = (cell & tson::FLIPPED_ANTI_DIAGONALLY) != 0;
            const float tileRight = static_cast<float>(turned ? last->rect.height : last->rect.width);
            const float tileUp = static_cast<float>(turned ? last->rect.width : last->rect.height);
            const float x = tileWidth * static_cast<float>(static_cast<std::int64_t>(t) % width);
            const float y = tileHeight * static_cast<float>(static_cast<std::int64_t>(t) / width + 1);
            left = facts.drawn == 0 ? x : std::min(left, x);
            top = facts.drawn == 0 ? y - tileUp : std::min(top, y - tileUp);
            right = facts.drawn == 0 ? x + tileRight : std::max(right, x + tileRight);
            bottom = facts.drawn == 0 ? y : std::max(bottom, y);
            facts.area += static_cast<double>(tileRight) * tileUp;
            record.cellsOverlap = record.cellsOverlap || tileRight > tileWidth || tileUp > tileHeight;
            facts.animated = facts.animated || !last->frames.empty();
            ++facts.drawn;
        }
        facts.bounds = {left, top, right - left, bottom - top};
        record.cells = std::move(cells);
        record.palette = m_palette;
        return facts;
    }

    /// The tile objects that are scenery rather than one of the game's own objects, in file order.
    void addTileObjects(const tson::Layer& layer, TileLayer& record)
    {
        for (const tson::Object& object : layer.getObjects())
        {
            if (object.getGid() == 0 || !object.isVisible() || isGameObject(object))
                continue;
            auto picture = pictureOf(m_map, m_textures, object.getGid() & ~tson::GID_FLAGS);
            if (auto* problem = std::get_if<std::string>(&picture))
            {
                m_problems.add(*problem);
                continue;
            }
            TilePicture& tile = std::get<TilePicture>(picture);
            const sf::Vector2f corner(static_cast<float>(object.getPosition().x),
                                      static_cast<float>(object.getPosition().y));
            const sf::Vector2f size(static_cast<float>(object.getSize().x),
                                    static_cast<float>(object.getSize().y));
            auto sprite = placedSprite(tile, object.getGid(), corner, size, false);
            record.tiles.push_back(TileSprite{cellUnder(corner - sf::Vector2f(0.f, size.y)),
                                              std::move(sprite), std::move(tile.frames)});
        }
        // The batching files tile objects by the map cell under them.
        if (!record.tiles.empty())
            record.layerSize = sf::Vector2i(m_map.getSize().x, m_map.getSize().y);
    }

    /// An image layer's one picture at the layer's top-left corner.
    void addImage(const tson::Layer& layer, TileLayer& record)
    {
        if (layer.getImagePath().empty())
            return;
        auto found = m_textures.find(textureKey(layer.getImagePath(), layer.getTransparentColour()));
        if (found == m_textures.end())
        {
            m_problems.add("Image layer \"" + layer.getName() + "\" has no texture; it is not drawn");
            return;
        }
        record.tiles.push_back(TileSprite{0, std::make_shared<sf::Sprite>(*found->second), {}});
    }

private:
    /// The picture of gid from the palette, put there on its first use; none (with its problem reported)
    /// when it cannot be drawn.
    const TilePicture* pictureFor(std::uint32_t gid)
    {
        if (auto found = m_palette->find(gid); found != m_palette->end())
            return &found->second;
        if (m_undrawable.count(gid) != 0)
            return nullptr;
        auto picture = pictureOf(m_map, m_textures, gid);
        if (auto* problem = std::get_if<std::string>(&picture))
        {
            m_problems.add(*problem);
            m_undrawable.insert(gid);
            return nullptr;
        }
        TilePicture& made = std::get<TilePicture>(picture);
        made.opaque = m_halfPixels && isOpaque(*made.texture, made.rect);
        return &m_palette->emplace(gid, std::move(made)).first->second;
    }

    /// Whether every pixel of rect in texture is opaque; each texture's pixels are read once.
    bool isOpaque(const sf::Texture& texture, const sf::IntRect& rect)
    {
        auto found = m_pixels.find(&texture);
        if (found == m_pixels.end())
            found = m_pixels.emplace(&texture, texture.copyToImage()).first;
        const sf::Image& pixels = found->second;
        for (int y = rect.top; y < rect.top + rect.height; ++y)
            for (int x = rect.left; x < rect.left + rect.width; ++x)
                if (pixels.getPixel(static_cast<unsigned>(x), static_cast<unsigned>(y)).a != 255)
                    return false;
        return true;
    }

    /// The objects the object pass builds itself draw their own sprites.
    static bool isGameObject(const tson::Object& object)
    {
        return object.getType() == "Sprite" || object.getType() == "Collider" ||
               object.getType() == "Powerup" || object.getName() == "Trigger";
    }

    /// The index of the map cell under point, clamped into the map: where the batching files the sprite.
    int cellUnder(sf::Vector2f point) const
    {
        const int columns = std::max(m_map.getSize().x, 1);
        const int rows = std::max(m_map.getSize().y, 1);
        return lineUnder(point.y, m_map.getTileSize().y, rows) * columns +
               lineUnder(point.x, m_map.getTileSize().x, columns);
    }

    /// The column or row under coordinate, clamped to 0 .. count - 1. Clamped before it becomes an int: an
    /// object far outside a map of small tiles lies more cells away than an int holds.
    static int lineUnder(float coordinate, int cellPixels, int count)
    {
        const double line = std::floor(static_cast<double>(coordinate) / cellPixels);
        return static_cast<int>(std::clamp(line, 0.0, static_cast<double>(count - 1)));
    }

    const tson::Map& m_map;
    const TileSetTextures& m_textures;
    ProblemReport& m_problems;
    std::shared_ptr<TilePalette> m_palette = std::make_shared<TilePalette>();
    std::set<std::uint32_t> m_undrawable;
    bool m_halfPixels;
    std::map<const sf::Texture*, sf::Image> m_pixels;
};

/// Loads each picture a map draws once per colour key, and tries one that cannot be loaded only once.
class TextureLoad
{
public:
    TextureLoad(std::filesystem::path folder, unsigned int maxTextureSide, TileSetTextures& textures)
        : m_folder(std::move(folder)), m_maxTextureSide(maxTextureSide), m_textures(textures)
    {
    }

    /// The picture at imagePath, relative to the folder; pixels of the key's colour become transparent, as
    /// Tiled draws them.
    void load(const std::filesystem::path& imagePath, std::optional<std::uint32_t> colourKey)
    {
        const std::string key = textureKey(imagePath, colourKey);
        if (imagePath.empty() || !m_tried.insert(key).second)
            return;
        const std::filesystem::path file = m_folder / imagePath;
        sf::Image image;
        const std::string problem = readPicture(file, m_maxTextureSide, image);
        auto texture = std::make_shared<sf::Texture>();
        if (problem.empty() && colourKey)
            image.createMaskFromColor(sf::Color(static_cast<sf::Uint8>(*colourKey >> 16),
                                                static_cast<sf::Uint8>(*colourKey >> 8),
                                                static_cast<sf::Uint8>(*colourKey)),
                                      0);
        if (problem.empty() && texture->loadFromImage(image))
            m_textures[key] = texture;
        else
            sf::err() << "Could not load texture " << std::quoted(pathText(file))
                      << (problem.empty() ? std::string() : ": " + problem) << "\n";
    }

    void loadImageLayers(const std::vector<tson::Layer>& layers)
    {
        for (const tson::Layer& layer : layers)
        {
            if (layer.getType() == tson::LayerType::ImageLayer)
                load(layer.getImagePath(), layer.getTransparentColour());
            loadImageLayers(layer.getLayers());
        }
    }

private:
    std::filesystem::path m_folder;
    unsigned int m_maxTextureSide;
    TileSetTextures& m_textures;
    std::set<std::string> m_tried;
};
} // namespace

std::filesystem::path resourceFolder()
{
    return std::filesystem::path("../") / "assets";
}

std::unique_ptr<tson::Map> readTileMap(const std::filesystem::path& mapPath)
{
    MapFileRead read = readMapFile(mapPath);
    std::cerr << read.error;
    return std::move(read.map);
}

void loadTileSetTextures(const tson::Map& map, const std::filesystem::path& resourceFolder,
                         SpriteManager& spriteManager, TileSetTextures& textures, unsigned int maxTextureSide)
{
    TextureLoad load(resourceFolder, maxTextureSide, textures);
    for (const tson::Tileset& tileset : map.getTilesets())
    {
        load.load(tileset.getImagePath(), tileset.getTransparentColour());
        for (const auto& [id, image] : tileset.getTileImages())
            load.load(image.path, {});
    }
    load.loadImageLayers(map.getLayers());
    spriteManager.setTileSetTextures(textures);
}

std::string createTileSprite(const tson::Map& map, const TileSetTextures& textures,
                             std::vector<TileLayer>& layers, std::size_t layerIndex, const tson::Layer& layer,
                             int tileIndex, std::uint32_t tileId)
{
    auto picture = pictureOf(map, textures, tileId & ~tson::GID_FLAGS);
    if (auto* problem = std::get_if<std::string>(&picture))
        return *problem;
    TilePicture& tile = std::get<TilePicture>(picture);
    // Tiled anchors a tile at the bottom-left corner of its cell, so taller tiles reach up into the row
    // above.
    const int layerWidth = layer.getSize().x;
    const sf::Vector2f corner(
        static_cast<float>(map.getTileSize().x * std::int64_t{tileIndex % layerWidth}),
        static_cast<float>(map.getTileSize().y * (std::int64_t{tileIndex / layerWidth} + 1)));
    const sf::Vector2f size(static_cast<float>(tile.rect.width), static_cast<float>(tile.rect.height));
    auto sprite = placedSprite(tile, tileId, corner, size, true);
    layers[layerIndex].tiles.push_back(TileSprite{tileIndex, std::move(sprite), std::move(tile.frames)});
    return {};
}

namespace
{
void buildTileMap(const std::unique_ptr<tson::Map>& map, const std::filesystem::path& resourceFolder,
                  SpriteManager& spriteManager)
{
    TileSetTextures textures;
    loadTileSetTextures(*map, resourceFolder, spriteManager, textures);

    std::vector<std::pair<const tson::Layer*, LayerLook>> mapLayers;
    collectLayers(map->getLayers(), LayerLook{}, mapLayers);
    const sf::Vector2i tileSize(map->getTileSize().x, map->getTileSize().y);
    std::vector<TileLayer> layers(mapLayers.size());
    std::vector<CellFacts> cellFacts(mapLayers.size());
    ProblemReport problems;
    const bool halfPixels = std::any_of(mapLayers.begin(), mapLayers.end(),
                                        [](const auto& layer)
                                        {
                                            const sf::Vector2f offset = layer.second.offset;
                                            return offset.x - std::floor(offset.x) == 0.5f ||
                                                   offset.y - std::floor(offset.y) == 0.5f;
                                        });
    LayerPass pass(*map, textures, problems, halfPixels);
    for (std::size_t i = 0; i < mapLayers.size(); ++i)
    {
        const tson::Layer& layer = *mapLayers[i].first;
        const LayerLook& look = mapLayers[i].second;
        TileLayer& record = layers[i];
        record.name = layer.getName();
        record.layerSize = sf::Vector2i(layer.getSize().x, layer.getSize().y);
        record.tileSize = tileSize;
        // Visibility and opacity are the drawings' own: object layers also hold the level's characters.
        if (!look.visible)
            continue;
        if (layer.getType() == tson::LayerType::TileLayer)
            cellFacts[i] = pass.addCells(layer, record);
        else if (layer.getType() == tson::LayerType::ObjectGroup)
            pass.addTileObjects(layer, record);
        else if (layer.getType() == tson::LayerType::ImageLayer)
            pass.addImage(layer, record);
        if (layer.getType() == tson::LayerType::TileLayer && !isDrawLayer(layer.getName()))
            reportUndrawnLayer("Tile layer \"" + layer.getName() + "\"", "tile layers");
        else if (!record.tiles.empty() && !isDrawLayer(layer.getName()))
            reportUndrawnLayer(
                (layer.getType() == tson::LayerType::ImageLayer ? "Image layer \"" : "Object layer \"") +
                    layer.getName() + "\"",
                "layers");
        applyLook(record, look, layer.getType() == tson::LayerType::ObjectGroup);
    }
    reportLayerOrder(layers);

    std::shared_ptr<GameObject> tileMap = GameObject::create("TileMap");
    EventBus::getInstance().fireEvent(std::make_shared<GameObjectCreateEvent>(tileMap));
    std::vector<StillRun> runs = stillRuns(mapLayers, layers, cellFacts);
    runs.erase(std::remove_if(runs.begin(), runs.end(),
                              [&layers, &cellFacts](const StillRun& run)
                              { return !coversItsArea(run, layers, cellFacts); }),
               runs.end());
    std::vector<bool> composed(layers.size(), false);
    for (std::size_t i = 0; i < layers.size(); ++i)
    {
        // A composed run registers right before its first layer, so it is drawn where that layer was.
        for (const StillRun& run : runs)
        {
            if (run.layers.front() != i)
                continue;
            std::vector<const TileLayer*> members;
            for (std::size_t member : run.layers)
            {
                members.push_back(&layers[member]);
                composed[member] = true;
            }
            tileMap->addComponent<StillLayersRenderComponent>(spriteManager.getWindow(), run.drawLayer,
                                                              members, run.backdrop);
        }
        tileMap->addComponent<TileLayerRenderComponent>(spriteManager.getWindow(), std::move(layers[i]))
            ->setComposed(composed[i]);
    }
    if (!tileMap->init())
        sf::err() << "Could not initialize go " << tileMap->getId() << " in TileMap \n";
}
} // namespace

void loadTileLayers(std::unique_ptr<tson::Map>& map, const std::filesystem::path& resourceFolder,
                    SpriteManager& spriteManager)
{
    if (!map || map->getStatus() != tson::ParseStatus::OK)
        return;
    // The map's cost was checked when it was read; memory the machine still lacks ends the drawing, not
    // the game.
    try
    {
        buildTileMap(map, resourceFolder, spriteManager);
    }
    catch (const std::bad_alloc&)
    {
        sf::err() << "There is not enough memory to load the map's tiles; the level is played without them\n";
    }
}

} // namespace fyr_gd
