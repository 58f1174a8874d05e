/*
 * Checks how a sprite-sheet animation chooses the rectangle its sprite shows. The sheet is split
 * into columns by rows of equal whole-pixel frames, update steps one column each time enough time
 * has gathered, and a chosen row appears only at the next step. Sheet writes a plain image, adds
 * the component to a fresh object and initialises it. Each test then drives update and setRow and
 * reads the sprite's texture rectangle back.
 */
#include "rendering/SpriteAnimationComponent.h"
#include "objects/GameObject.h"
#include "support/StreamCapture.h"

#include <SFML/Graphics/Image.hpp>
#include <SFML/System/Err.hpp>
#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace fyr_gd;

namespace
{

/// An object with a sprite sheet of the given pixel size, initialised.
struct Sheet
{
    // The body runs after the member initialisers, so object already exists here; every Sheet
    // overwrites the same sheet.png.
    Sheet(unsigned width, unsigned height, int columns, int rows, float speed)
    {
        sf::Image image;
        image.create(width, height, sf::Color::Green);
        EXPECT_TRUE(image.saveToFile("sheet.png"));
        animation = object->addComponent<SpriteAnimationComponent>(window, "sheet.png", "GameObjects",
                                                                   columns, rows, speed);
        EXPECT_TRUE(object->init());
    }

    /// The rectangle the sprite shows.
    sf::IntRect shown() const { return animation->getSprite().getTextureRect(); }

    sf::RenderWindow window;
    std::shared_ptr<GameObject> object = GameObject::create("Player0");
    std::shared_ptr<SpriteAnimationComponent> animation;
};

} // namespace

TEST(SpriteAnimationComponent, StartsOnTheTopLeftFrameDrawnAboveAndLeftOfTheObject)
{
    Sheet sheet(256, 96, 4, 2, 0.1f);
    // Frames are 256 / 4 = 64 wide and 96 / 2 = 48 high.
    EXPECT_EQ(sheet.shown(), sf::IntRect(0, 0, 64, 48));
    EXPECT_EQ(sheet.animation->getSprite().getPosition(), sf::Vector2f(-40.f, -48.f));
}

TEST(SpriteAnimationComponent, StepsOneFrameWhenTheElapsedTimeExceedsTheSpeed)
{
    Sheet sheet(256, 64, 4, 1, 0.1f);
    // Left edge shown after each of 17 updates of 0.03 s: a change on every fourth update.
    const int expected[] = {0, 0, 0, 64, 64, 64, 64, 128, 128, 128, 128, 192, 192, 192, 192, 0, 0};
    // The expected lefts show that a step drops the time gathered. Four updates reach 0.12 s and
    // step, and the next step comes after four more rather than three, which a carried remainder
    // of 0.02 s would give. After 192 the fourth column wraps to 0.
    for (int i = 0; i < 17; ++i)
    {
        sheet.animation->update(0.03f);
        EXPECT_EQ(sheet.shown().left, expected[i]) << "after update " << i + 1;
        EXPECT_EQ(sheet.shown().width, 64);
    }
}

TEST(SpriteAnimationComponent, SpeedZeroStandsStillAndNeverShowsANewRow)
{
    // With speed 0 no step happens, so the row set here does not reach the sprite even after 100
    // s.
    Sheet sheet(256, 96, 4, 2, 0.f);
    sheet.animation->setRow(1);
    for (int i = 0; i < 100; ++i)
        sheet.animation->update(1.f);
    EXPECT_EQ(sheet.shown(), sf::IntRect(0, 0, 64, 48));
}

TEST(SpriteAnimationComponent, ARowShowsFromTheNextFrameChange)
{
    Sheet sheet(192, 144, 4, 3, 0.1f);
    // Frames are 192 / 4 = 48 wide and 144 / 3 = 48 high, so row 2 starts at 96; getTextureRect
    // already reports it while the sprite keeps row 0.
    sheet.animation->setRow(2);
    EXPECT_EQ(sheet.animation->getTextureRect().top, 96);
    EXPECT_EQ(sheet.shown().top, 0);
    sheet.animation->update(0.05f);
    EXPECT_EQ(sheet.shown().top, 0);
    // 0.05 + 0.06 = 0.11 s passes the 0.1 s speed, so column 1 (left 48) and row 2 arrive
    // together.
    sheet.animation->update(0.06f);
    EXPECT_EQ(sheet.shown(), sf::IntRect(48, 96, 48, 48));
}

TEST(SpriteAnimationComponent, OneColumnStaysOnTheLeftButStillChangesRows)
{
    Sheet sheet(32, 64, 1, 2, 0.1f);
    // The step happens but wraps straight back to the only column; the frame is 32 wide and 64 / 2
    // = 32 high.
    sheet.animation->update(0.2f);
    EXPECT_EQ(sheet.shown(), sf::IntRect(0, 0, 32, 32));
    sheet.animation->setRow(1);
    sheet.animation->update(0.2f);
    EXPECT_EQ(sheet.shown(), sf::IntRect(0, 32, 32, 32));
}

TEST(SpriteAnimationComponent, FrameWidthsAreCutDownToWholePixels)
{
    // 100 / 3 is cut to 33, so the columns start at 0, 33 and 66 and the last pixel column is not
    // shown; each 0.11 s update makes one step.
    Sheet sheet(100, 10, 3, 1, 0.1f);
    const int expected[] = {33, 66, 0, 33};
    for (int left : expected)
    {
        sheet.animation->update(0.11f);
        EXPECT_EQ(sheet.shown(), sf::IntRect(left, 0, 33, 10));
    }
}

TEST(SpriteAnimationComponent, ASheetWithoutColumnsOrRowsIsTakenAsOneByOne)
{
    quagmoor_test::StreamCapture err(sf::err());
    Sheet sheet(40, 20, 0, 0, 0.1f);
    // Both counts become 1, so the frame is the whole 40 x 20 image and a step stays on column 0.
    EXPECT_EQ(sheet.shown(), sf::IntRect(0, 0, 40, 20));
    EXPECT_EQ(err.text(),
              "Sprite sheet sheet.png has 0 columns, using 1\nSprite sheet sheet.png has 0 rows, using 1\n");
    sheet.animation->update(0.2f);
    EXPECT_EQ(sheet.shown().left, 0);
}

TEST(SpriteAnimationComponent, AnUnreadableSheetFailsInitAndOneTooLargeForATextureDoesNot)
{
    struct Case
    {
        const char* file;
        unsigned width; // 0: no file is written
        bool initResult;
    };
    sf::RenderWindow window(sf::VideoMode(8, 8), "texture limit");
    // One pixel wider than the largest texture: the file exists and init succeeds, yet no texture
    // can hold it. none.png is never written.
    const Case cases[] = {{"none.png", 0, false}, {"wide.png", sf::Texture::getMaximumSize() + 1, true}};
    for (const Case& c : cases)
    {
        sf::Image image;
        image.create(c.width, 2, sf::Color::Green);
        if (c.width > 0)
        {
            ASSERT_TRUE(image.saveToFile(c.file));
        }
        auto object = GameObject::create("Enemy1");
        auto animation =
            object->addComponent<SpriteAnimationComponent>(window, c.file, "GameObjects", 4, 1, 0.1f);
        // Capturing starts after the component is added, so only init's messages are checked, by
        // search since other text may come with them.
        quagmoor_test::StreamCapture err(sf::err());
        EXPECT_EQ(animation->init(), c.initResult) << c.file;
        EXPECT_NE(err.text().find(std::string("Could not load texture from ") + c.file), std::string::npos);
        animation->update(0.2f);
        // Neither failed load leaves a frame to show, even after an update longer than the speed.
        EXPECT_EQ(animation->getSprite().getTextureRect(), sf::IntRect(0, 0, 0, 0)) << c.file;
    }
}
