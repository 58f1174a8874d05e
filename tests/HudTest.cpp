/*
 * Checks the HUD builders and helpers against fixed numbers for an 800 x 600 view. The bar, label,
 * points counter and dash ring each sit at a fixed offset from the view's top-left corner, so
 * moving the view moves them all by the same amount. Separate tests cover the pure helpers:
 * health-to-width scaling, zero-padded point text, the cooldown fill share clamped to [0, 1], and
 * wrapping of UTF-8 messages into column-limited lines. The small helpers build views, compare
 * vectors within 1e-3 and measure distances.
 */
#include "screens/Hud.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace fyr_gd;

namespace
{
// Every view is 800 x 600, so its top-left corner is the centre minus (400, 300). For example,
// centre (1000, 700) gives corner (600, 400), which is the shift the cases add.
sf::View viewCentredAt(float x, float y)
{
    return sf::View(sf::Vector2f(x, y), sf::Vector2f(800.f, 600.f));
}

// Compares each component within 1e-3 because positions come from float arithmetic, and `what`
// names the element in failure messages.
void expectNear(sf::Vector2f actual, sf::Vector2f expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
}

float distance(sf::Vector2f a, sf::Vector2f b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}
} // namespace

TEST(Hud, ElementsSitAtTheEdgesOfTheViewAndMoveWithIt)
{
    struct Case
    {
        sf::Vector2f centre;
        sf::Vector2f shift;
    };
    // The second view's centre is (600, 400) past the first's, so every expected position moves by
    // that shift.
    const std::vector<Case> cases = {{{400.f, 300.f}, {0.f, 0.f}}, {{1000.f, 700.f}, {600.f, 400.f}}};
    // A default font has no face loaded, which is enough here because only position, string, size
    // and colour of the texts are checked.
    const sf::Font font;
    for (const auto& c : cases)
    {
        const sf::View view = viewCentredAt(c.centre.x, c.centre.y);
        const sf::RectangleShape bar = makeHealthBar(view, 100);
        // At 5 px from the left, and 575 + 20 = 595, the bar ends 5 px above the bottom edge.
        expectNear(bar.getPosition(), sf::Vector2f(5.f, 575.f) + c.shift, "bar");
        // The width is 100 health times 3.95; the width test below shows the scaling.
        expectNear(bar.getSize(), {395.f, 20.f}, "bar size");
        EXPECT_EQ(bar.getFillColor(), sf::Color::Green);

        const sf::Text label = makeHealthLabel(view, font);
        // The label sits 20 px above the bar: 575 - 20 = 555.
        expectNear(label.getPosition(), sf::Vector2f(5.f, 555.f) + c.shift, "label");
        EXPECT_EQ(label.getString(), "Health");
        EXPECT_EQ(label.getCharacterSize(), 16u);
        EXPECT_EQ(label.getFillColor(), sf::Color::White);

        const sf::Text counter = makePointsCounter(view, font, "0012");
        // The counter sits 5 px below the top edge.
        expectNear(counter.getPosition(), sf::Vector2f(370.f, 5.f) + c.shift, "counter");
        EXPECT_EQ(counter.getString(), "0012");
        EXPECT_EQ(counter.getCharacterSize(), 30u);
        EXPECT_EQ(counter.getFillColor(), sf::Color::White);

        const std::vector<sf::VertexArray> ring = makeDashRing(view, 1.f);
        // Arc k has radius 45 - 0.5k, so the 15 arcs of 50 vertices each run from radius 45 down
        // to 38 around one centre.
        ASSERT_EQ(ring.size(), 15u);
        // With radius 45, the centre (750, 550) puts the outer arc 5 px inside the right and
        // bottom edges.
        const sf::Vector2f ringCentre = sf::Vector2f(750.f, 550.f) + c.shift;
        for (std::size_t k = 0; k < ring.size(); ++k)
        {
            ASSERT_EQ(ring[k].getVertexCount(), 50u);
            EXPECT_EQ(ring[k].getPrimitiveType(), sf::LineStrip);
            for (std::size_t i = 0; i < 50; ++i)
            {
                EXPECT_NEAR(distance(ring[k][i].position, ringCentre), 45.f - 0.5f * k, 1e-3f);
                EXPECT_EQ(ring[k][i].color, sf::Color::Blue);
            }
        }
        // The outer arc reaches to 5 pixels from the right and bottom edges (up to the gaps between
        // vertices).
        const sf::FloatRect outer = ring[0].getBounds();
        // 750 + 45 = 795, which is 800 - 5.
        EXPECT_NEAR(outer.left + outer.width, 795.f + c.shift.x, 0.1f);
        EXPECT_NEAR(outer.top + outer.height, 595.f + c.shift.y, 0.1f);
    }
}

TEST(Hud, HealthBarWidthFollowsHealthWithoutLimits)
{
    struct Case
    {
        int health;
        float width;
    };
    // Width is health times 3.95 with no clamping: 75 gives 296.25, -15 gives a negative -59.25,
    // and 300 gives 1185, wider than the view.
    const std::vector<Case> cases = {{200, 790.f}, {100, 395.f},   {75, 296.25f},
                                     {0, 0.f},     {-15, -59.25f}, {300, 1185.f}};
    for (const auto& c : cases)
        EXPECT_NEAR(makeHealthBar(viewCentredAt(400.f, 300.f), c.health).getSize().x, c.width, 1e-3f)
            << c.health;
}

TEST(Hud, PointsAreZeroPaddedToFourCharacters)
{
    struct Case
    {
        int points;
        const char* text;
    };
    // Padding only fills up to four characters: 12345 stays whole, and a minus sign takes one of
    // the four places (-5 becomes "-005").
    const std::vector<Case> cases = {{0, "0000"},    {7, "0007"},      {123, "0123"},
                                     {9999, "9999"}, {12345, "12345"}, {-5, "-005"}};
    for (const auto& c : cases)
        EXPECT_EQ(formatPoints(c.points), c.text);
}

TEST(Hud, RingFillIsTheCooldownShareClampedToOne)
{
    struct Case
    {
        float timer;
        float fill;
    };
    // Fill is timer divided by cooldown, clamped to [0, 1]: 1 / 2 gives 0.5, 3.5 / 2 = 1.75 clamps
    // to 1, and -1 clamps to 0.
    const std::vector<Case> cases = {{0.f, 0.f}, {1.f, 0.5f}, {2.f, 1.f}, {3.5f, 1.f}, {-1.f, 0.f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(dashRingFill(c.timer, 2.f), c.fill) << c.timer;
    // A zero cooldown and a NaN timer both give a full ring instead of a division by zero or a NaN
    // reaching the vertices.
    EXPECT_FLOAT_EQ(dashRingFill(0.f, 0.f), 1.f);
    EXPECT_FLOAT_EQ(dashRingFill(std::numeric_limits<float>::quiet_NaN(), 2.f), 1.f);
}

TEST(Hud, RingGrowsClockwiseFromTheTopWithTheCooldown)
{
    const sf::View view = viewCentredAt(400.f, 300.f);
    // The top of the outer arc is the centre (750, 550) raised by the radius 45.
    const sf::Vector2f top(750.f, 505.f);

    // No cooldown done: every vertex of the outer arc lies on the top point, nothing visible.
    const std::vector<sf::VertexArray> empty = makeDashRing(view, dashRingFill(0.f, 2.f));
    for (std::size_t i = 0; i < 50; ++i)
        expectNear(empty[0][i].position, top, "empty ring");

    // Half-way: a half circle from the top through the right side to the bottom.
    const std::vector<sf::VertexArray> half = makeDashRing(view, dashRingFill(1.f, 2.f));
    expectNear(half[0][0].position, top, "half start");
    // With y growing downward, ending at the bottom with every inner vertex right of x 750 means
    // the arc ran clockwise.
    expectNear(half[0][49].position, {750.f, 595.f}, "half end");
    for (std::size_t i = 1; i < 49; ++i)
        EXPECT_GT(half[0][i].position.x, 750.f) << i;
    // Rising y across the middle vertices shows the arc heading down the right side.
    EXPECT_LT(half[0][12].position.y, half[0][13].position.y);

    // Done: the arc closes into a full ring and passes the left side.
    const std::vector<sf::VertexArray> full = makeDashRing(view, dashRingFill(2.f, 2.f));
    expectNear(full[0][0].position, top, "full start");
    expectNear(full[0][49].position, top, "full end");
    // 750 - 45 = 705, so the full ring reaches the left side.
    EXPECT_NEAR(full[0].getBounds().left, 705.f, 0.1f);
}

TEST(Hud, MessagesAreBrokenIntoLinesOfAtMostTheGivenCharacters)
{
    struct Case
    {
        std::string text;
        std::size_t columns;
        std::u32string lines;
    };
    // Trailing newlines are dropped, an existing newline restarts the column count, and long runs
    // are cut hard at the limit. The expected UTF-32 shows each multi-byte sequence counting as
    // one column.
    const std::vector<Case> cases = {
        {"short\n", 10, U"short"},
        {"Error loading \"a/b\"\nno map\n", 30, U"Error loading \"a/b\"\nno map"},
        {"abcdefghij", 4, U"abcd\nefgh\nij"},
        {"abcd\nefgh", 4, U"abcd\nefgh"},
        {"h\xc3\xa9ros\xe2\x82\xac", 3, U"h\u00e9r\nos\u20ac"},
        {"", 4, U""},
    };
    for (const Case& c : cases)
    {
        // Comparing as a UTF-32 string checks code points, not bytes.
        const sf::String wrapped = wrapMessage(c.text, c.columns);
        EXPECT_EQ(std::u32string(wrapped.begin(), wrapped.end()), c.lines) << c.text;
    }
}

TEST(Hud, TheMessagePanelSitsBelowTheCounterAcrossTheViewAndHoldsItsText)
{
    const sf::View view = viewCentredAt(1000.f, 700.f);
    const sf::Font font;
    const MessagePanel shown = makeMessagePanel(view, font, "Error loading \"level.tmj\"\nthe reason\n");
    // The view corner (600, 400) plus (5, 50) puts the panel below the counter, and 790 = 800 - 2
    // x 5 leaves a 5 px margin each side.
    EXPECT_EQ(shown.panel.getPosition(), sf::Vector2f(605.f, 450.f));
    EXPECT_EQ(shown.panel.getSize().x, 790.f);
    const std::u32string text(shown.text.getString().begin(), shown.text.getString().end());
    // The trailing newline is trimmed, as in wrapMessage.
    EXPECT_EQ(text, U"Error loading \"level.tmj\"\nthe reason");
}
