/*
 * Checks the sprite render component. At init it loads its image into a texture with pure black
 * made transparent, keeps a texture rectangle set before init, and reports load failures through
 * sf::err. When drawn, by the sprite manager or directly, it takes its object's position and
 * scale, even when only part of it is in the view. saveRow writes one-row test images of chosen
 * colours, and capture copies what the window shows into an image for pixel checks.
 */
#include "rendering/SpriteRenderComponent.h"
#include "objects/GameObject.h"
#include "rendering/SpriteManager.h"
#include "support/RecordingComponent.h"
#include "support/StreamCapture.h"

#include <SFML/Graphics/Image.hpp>
#include <SFML/System/Err.hpp>
#include <gtest/gtest.h>

using namespace fyr_gd;

namespace
{

/// Saves a w x 1 image whose pixels have the given colours, left to right.
std::string saveRow(const std::string& file, const std::vector<sf::Color>& colours)
{
    // The image is as wide as the colour list and one pixel high; the file name is returned so a
    // test can save and name its file in one expression.
    sf::Image image;
    image.create(static_cast<unsigned>(colours.size()), 1);
    for (unsigned x = 0; x < colours.size(); ++x)
        image.setPixel(x, 0, colours[x]);
    EXPECT_TRUE(image.saveToFile(file));
    return file;
}

sf::Image capture(const sf::RenderWindow& window)
{
    // The texture is the window's size, so image pixels sit at the same coordinates as window
    // pixels.
    sf::Texture texture;
    texture.create(window.getSize().x, window.getSize().y);
    texture.update(window);
    return texture.copyToImage();
}

} // namespace

TEST(SpriteRenderComponent, PureBlackBecomesTransparentAndNearBlackStaysOpaque)
{
    // (1, 1, 1) is one step from black in each channel; the checks show only exact black loses its
    // alpha.
    const std::string file = saveRow("sprite.png", {sf::Color::Black, sf::Color(1, 1, 1), sf::Color::Red});
    sf::RenderWindow window;
    auto object = GameObject::create("Trigger");
    auto sprite = object->addComponent<SpriteRenderComponent>(window, file, "Objects");
    ASSERT_TRUE(object->init());

    const sf::Image loaded = sprite->getSprite().getTexture()->copyToImage();
    EXPECT_EQ(loaded.getPixel(0, 0).a, 0);
    EXPECT_EQ(loaded.getPixel(1, 0), sf::Color(1, 1, 1, 255));
    EXPECT_EQ(loaded.getPixel(2, 0), sf::Color::Red);
}

TEST(SpriteRenderComponent, KeepsARectangleSetBeforeInitAndOtherwiseShowsTheWholeImage)
{
    const std::string file =
        saveRow("sheet.png", {sf::Color::Red, sf::Color::Green, sf::Color::Blue, sf::Color::White});
    sf::RenderWindow window;
    auto object = GameObject::create("Trigger");
    auto cut = object->addComponent<SpriteRenderComponent>(window, file, "Objects");
    // Both components load the same four-pixel file on one object; only cut has its rectangle set
    // before init.
    auto whole = object->addComponent<SpriteRenderComponent>(window, file, "Objects");
    cut->getSprite().setTextureRect(sf::IntRect(2, 0, 1, 1));
    ASSERT_TRUE(object->init());
    EXPECT_EQ(cut->getSprite().getTextureRect(), sf::IntRect(2, 0, 1, 1));
    // Without a preset rectangle the whole 4 x 1 image is shown.
    EXPECT_EQ(whole->getSprite().getTextureRect(), sf::IntRect(0, 0, 4, 1));
}

TEST(SpriteRenderComponent, AMissingImageFailsInitWithOneLine)
{
    sf::RenderWindow window;
    auto object = GameObject::create("Trigger");
    auto sprite = object->addComponent<SpriteRenderComponent>(window, "../assets/missing.png", "Objects");
    quagmoor_test::StreamCapture err(sf::err());
    EXPECT_FALSE(sprite->init());
    EXPECT_NE(err.text().find("Could not load texture from ../assets/missing.png: there is no such file\n"),
              std::string::npos);
    // A failed load leaves the sprite without any texture.
    EXPECT_EQ(sprite->getSprite().getTexture(), nullptr);
}

TEST(SpriteRenderComponent, AnImageTooLargeForATextureIsReportedButTheObjectInitialisesOn)
{
    sf::RenderWindow window(sf::VideoMode(8, 8), "texture limit");
    std::vector<sf::Color> row(sf::Texture::getMaximumSize() + 1, sf::Color::Red);
    const std::string file = saveRow("wide.png", row);
    // Declared before the object: the recording component writes into it when it is destroyed.
    std::vector<std::string> log;
    auto object = GameObject::create("Trigger");
    auto sprite = object->addComponent<SpriteRenderComponent>(window, file, "Objects");
    object->addComponent<quagmoor_test::RecordingComponent>(log, "collider");

    quagmoor_test::StreamCapture err(sf::err());
    EXPECT_TRUE(object->init());
    EXPECT_NE(err.text().find("Could not load texture from wide.png\n"), std::string::npos);
    EXPECT_EQ(err.text().find("Could not initialize component"), std::string::npos);
    EXPECT_EQ(log, std::vector<std::string>{"collider.init"});
    ASSERT_NE(sprite->getSprite().getTexture(), nullptr);
    // Unlike a missing file, an image too large leaves a texture attached but empty, and the
    // object's init goes on to its next component.
    EXPECT_EQ(sprite->getSprite().getTexture()->getSize(), sf::Vector2u(0, 0));
}

TEST(SpriteRenderComponent, IsDrawnWithItsObjectsTransformUntilDestroyed)
{
    sf::Image red;
    red.create(4, 4, sf::Color::Red);
    ASSERT_TRUE(red.saveToFile("red.png"));
    sf::RenderWindow window(sf::VideoMode(64, 64), "sprite test");
    SpriteManager manager(window);
    manager.init();
    manager.setLayerOrder({"Objects"});

    auto object = GameObject::create("Trigger");
    auto sprite = object->addComponent<SpriteRenderComponent>(window, "red.png", "Objects");
    ASSERT_TRUE(object->init());
    // The position is set after init, so the drawn place comes from the object at draw time.
    object->setPosition(10.f, 20.f);
    auto drawFrame = [&]()
    {
        window.clear(sf::Color::Black);
        manager.draw();
        return capture(window);
    };

    sf::Image frame = drawFrame();
    // The 4 x 4 image at (10, 20) covers pixels 10 to 13 and 20 to 23, so (14, 20) is already
    // black.
    EXPECT_EQ(frame.getPixel(10, 20), sf::Color::Red);
    EXPECT_EQ(frame.getPixel(13, 23), sf::Color::Red);
    EXPECT_EQ(frame.getPixel(14, 20), sf::Color::Black);
    EXPECT_EQ(frame.getPixel(1, 1), sf::Color::Black);
    // The sprite itself stays at the origin; the object's transform is applied when drawing.
    EXPECT_EQ(sprite->getSprite().getPosition(), sf::Vector2f(0.f, 0.f));

    object->setScale(2.f, 2.f);
    // Scaled by 2 about the object's origin, the image covers 10 to 17 and 20 to 27, so (17, 27)
    // is red only now.
    EXPECT_EQ(drawFrame().getPixel(17, 27), sf::Color::Red);

    // Once the component and its object are gone, the manager no longer draws them.
    sprite.reset();
    object.reset();
    EXPECT_EQ(drawFrame().getPixel(10, 20), sf::Color::Black);
    manager.shutdown();
}

// A shrine or a power-up is drawn wherever any part of it is in view, whatever the view: the sprites outside
// it are left out of the frame, and that must never cut one that reaches into the picture.
TEST(SpriteRenderComponent, ASpriteReachingIntoTheViewIsDrawnThere)
{
    struct Case
    {
        const char* what;
        sf::Vector2f objectAt;
        sf::View view;
        /// A pixel of the 64 x 64 window that the white 16 x 16 sprite covers when it is drawn.
        sf::Vector2u whitePixel;
        bool isDrawn;
    };
    sf::View moved(sf::Vector2f(1000, 1000), sf::Vector2f(64, 64));
    sf::View zoomedOut(sf::Vector2f(64, 64), sf::Vector2f(128, 128));
    sf::View turned(sf::Vector2f(32, 32), sf::Vector2f(64, 64));
    turned.setRotation(45.0f);
    // For the moved view, which spans 968 to 1032, the sprite at x 960 to 976 shows in window
    // columns 0 to 8 and y 1000 to 1016 in rows 32 to 48, hence (4, 40). The zoomed-out view maps
    // 120 to 136 onto 60 to 68 at half scale, hence (62, 62). The turned view keeps its centre
    // (32, 32) inside the sprite at 30 to 46. At x 70 the sprite starts past the 64-pixel view.
    const std::vector<Case> cases = {
        {"in the bottom-right corner", {56, 56}, sf::View(sf::FloatRect(0, 0, 64, 64)), {60, 60}, true},
        {"at the left edge of a moved view", {960, 1000}, moved, {4, 40}, true},
        {"in the corner of a view twice as large", {120, 120}, zoomedOut, {62, 62}, true},
        {"near the middle of a turned view", {30, 30}, turned, {32, 32}, true},
        {"beyond the right edge", {70, 10}, sf::View(sf::FloatRect(0, 0, 64, 64)), {63, 16}, false},
    };

    sf::RenderWindow window(sf::VideoMode(64, 64), "Sprite in view", sf::Style::None);
    sf::Image white;
    white.create(16, 16, sf::Color::White);
    ASSERT_TRUE(white.saveToFile("shrine.png"));
    auto object = GameObject::create("Shrine");
    auto sprite = object->addComponent<SpriteRenderComponent>(window, "shrine.png", "Objects");
    // The component is initialised and drawn directly, without a sprite manager, so the view alone
    // decides what appears.
    ASSERT_TRUE(sprite->init());
    for (const Case& c : cases)
    {
        object->setPosition(c.objectAt);
        window.setView(c.view);
        window.clear(sf::Color::Black);
        sprite->draw();
        const sf::Image picture = capture(window);
        EXPECT_EQ(picture.getPixel(c.whitePixel.x, c.whitePixel.y) == sf::Color::White, c.isDrawn) << c.what;
    }
}
