/*
 * Draws the wanderer and knight sprite sheets in code. Each frame is a FRAME_WIDTH x FRAME_HEIGHT
 * canvas: a translucent shadow ellipse goes down first at the feet, then a figure drawn and
 * outlined on its own transparent canvas is blitted over it, so the outline never rings the
 * shadow. placeFrame places frames into sheet cells, mirrored for the opposite direction, and
 * saveSheet keys untouched pixels to KEY_BLACK before writing. Every variation comes from the row
 * and column through fixed poses, hash01 and seeded Random, so each run writes the same images.
 */
#include "assetgen/Characters.h"

#include "assetgen/Canvas.h"
#include "assetgen/Palette.h"

#include <cmath>

namespace fyr_gd::assetgen
{
namespace p = palette;

namespace
{
const sf::Color CLOAK{156, 82, 44};
const sf::Color BOOT{64, 46, 36};
const sf::Color FACE_SHADOW{38, 26, 30};
const sf::Color EYES{252, 226, 150};
const sf::Color BELT{96, 62, 40};
const sf::Color BRASS{206, 176, 92};
const sf::Color ARMOUR{156, 162, 174};
const sf::Color ARMOUR_LIGHT{206, 212, 220};
const sf::Color ARMOUR_DARK{92, 98, 112};
const sf::Color TABARD{128, 32, 42};
const sf::Color PLUME{176, 40, 48};
const sf::Color PLUME_LIGHT{222, 92, 88};
const sf::Color BLADE{214, 220, 228};
const sf::Color SPEED_LINE{214, 236, 236, 150};

// Feet coordinates as floats for the shape geometry; all figures are placed relative to these.
constexpr float CX = static_cast<float>(FEET_X);
constexpr float FEET = static_cast<float>(FEET_Y);

/// One drawing of the wanderer; the sheet varies these per frame.
struct WandererPose
{
    int bob = 0;    ///< upper body lowered by this many pixels
    int stride = 0; ///< -1 left foot raised, 1 right foot raised
    // Leaves out the eyes.
    bool blink = false;
    float glow = 1.f; ///< brightness of the staff's crystal
    // Adds cloak flaps blowing out to the left.
    bool windswept = false;
};

/// The cloak widens from the shoulders to a ragged hem; lit from the left.
void drawCloak(Canvas& c, int bob, bool windswept)
{
    // Rows run from the shoulders (50 + bob) to the hem at 75, and half the width grows 0.3 px per
    // row from 7; with bob 0 the hem row has half 14.5.
    for (int y = 50 + bob; y <= 75; ++y)
    {
        const float half = 7.f + static_cast<float>(y - 50 - bob) * 0.3f;
        // The hash is constant per row and only matters at the hem, where every third pixel is
        // dropped with a 0 or 1 offset, giving a ragged edge.
        const int hem = hash01(static_cast<int>(CX), y, 5) > 0.5f ? 1 : 0;
        for (int x = static_cast<int>(CX - half); x <= static_cast<int>(CX + half); ++x)
        {
            if (y == 75 && (x + hem) % 3 == 0)
                continue;
            // u is the position across the row from 0 to 1: the left 18% is lighter and the right
            // 32% is darker.
            const float u = (static_cast<float>(x) - (CX - half)) / (2.f * half);
            sf::Color colour = u < 0.18f ? shade(CLOAK, 1.18f) : (u > 0.68f ? shade(CLOAK, 0.74f) : CLOAK);
            // Two darker fold lines run down the lower cloak below y 62.
            if ((x == static_cast<int>(CX) - 3 || x == static_cast<int>(CX) + 4) && y > 62)
                colour = shade(CLOAK, 0.8f);
            c.set(x, y, colour);
        }
    }
    // Three shrinking ellipses trail to the left, each 5 px further out and 4 px lower.
    if (windswept)
        for (int k = 0; k < 3; ++k)
            c.fillEllipse(CX - 14.f - k * 5.f, 58.f + k * 4.f + static_cast<float>(bob), 7.f - k, 3.f,
                          shade(CLOAK, 0.9f));
    // The belt is drawn after the cloak so it lies on top, with a 3 px brass buckle in the centre.
    c.fillRect(static_cast<int>(CX) - 8, 62 + bob, 17, 2, BELT);
    c.fillRect(static_cast<int>(CX) - 1, 62 + bob, 3, 2, BRASS);
}

void drawHood(Canvas& c, const WandererPose& pose)
{
    const float y = 44.f + static_cast<float>(pose.bob);
    c.fillEllipse(CX, y, 8.5f, 8.5f, CLOAK);
    c.fillEllipse(CX - 3.f, y - 3.f, 4.f, 4.f, shade(CLOAK, 1.15f));
    // The hood's point is five stacked rows going up, with widths 4, 4, 3, 3, 2 from the integer k
    // / 2.
    for (int k = 0; k < 5; ++k)
        c.fillRect(static_cast<int>(CX) - 2 + k / 2, static_cast<int>(y) - 9 - k, 4 - k / 2, 1, CLOAK);
    // The face shadow goes down before the eyes so the eyes sit on it.
    c.fillEllipse(CX, y + 2.f, 5.f, 4.5f, FACE_SHADOW);
    if (!pose.blink)
    {
        c.set(static_cast<int>(CX) - 2, static_cast<int>(y) + 2, EYES);
        c.set(static_cast<int>(CX) + 2, static_cast<int>(y) + 2, EYES);
    }
}

void drawStaff(Canvas& c, const WandererPose& pose)
{
    const float x = CX + 11.f;
    const float top = 37.f + static_cast<float>(pose.bob);
    // The darker line sits one pixel right and starts 2 px lower, giving the shaft a shaded right
    // side.
    c.line(x, top, x, 78.f, p::BARK_LIGHT);
    c.line(x + 1.f, top + 2.f, x + 1.f, 78.f, p::BARK_DARK);
    c.fillEllipse(x - 1.f, 62.f + static_cast<float>(pose.bob), 2.5f, 2.f, sf::Color{206, 162, 124});
    // The halo alpha is 60 * glow: 60 at full glow and 30 at glow 0.5.
    c.fillEllipse(x + 0.5f, top - 2.f, 6.5f, 6.5f,
                  withAlpha(p::GLOW, static_cast<std::uint8_t>(60 * pose.glow)));
    // mix clamps glow - 0.5, so glow 1 gives a core halfway to GLOW_PALE and glow 0.5 gives plain
    // GLOW.
    c.fillEllipse(x + 0.5f, top - 2.f, 2.8f, 3.4f, mix(p::GLOW, p::GLOW_PALE, pose.glow - 0.5f));
    c.set(static_cast<int>(x), static_cast<int>(top) - 4, p::GLOW_PALE);
}

void drawBoots(Canvas& c, int stride)
{
    // The raised foot is drawn 2 px higher.
    const int left = stride < 0 ? 2 : 0;
    const int right = stride > 0 ? 2 : 0;
    c.fillRect(static_cast<int>(CX) - 6, 73 - left, 5, 6, BOOT);
    c.fillRect(static_cast<int>(CX) + 2, 73 - right, 5, 6, BOOT);
}

Canvas drawWanderer(const WandererPose& pose)
{
    // Boots come first so the cloak covers their tops, and the staff comes last so it is in front.
    // outline only rings fully opaque pixels, so the translucent halo gets none.
    Canvas c(FRAME_WIDTH, FRAME_HEIGHT);
    drawBoots(c, pose.stride);
    drawCloak(c, pose.bob, pose.windswept);
    drawHood(c, pose);
    drawStaff(c, pose);
    c.outline(p::OUTLINE, sf::Color::Transparent);
    return c;
}

/// A copy of a figure washed towards `tint` at the given opacity: the trail a dash leaves.
Canvas ghost(const Canvas& figure, sf::Color tint, std::uint8_t alpha)
{
    // Only fully opaque pixels are copied, pulled 60% towards tint and given the new alpha;
    // translucent pixels such as the halo are dropped.
    Canvas result(static_cast<unsigned>(figure.width()), static_cast<unsigned>(figure.height()));
    for (int y = 0; y < figure.height(); ++y)
        for (int x = 0; x < figure.width(); ++x)
            if (figure.get(x, y).a == 255)
                result.set(x, y, withAlpha(mix(figure.get(x, y), tint, 0.6f), alpha));
    return result;
}

void drawShadow(Canvas& frame, float rx)
{
    frame.fillEllipse(CX, FEET, rx, 4.f, p::SHADOW);
}

Canvas wandererFrame(int row, int column)
{
    Canvas frame(FRAME_WIDTH, FRAME_HEIGHT);
    WandererPose pose;
    // 1.57 is close to a quarter turn, so columns 0..3 give glow of about 0.75, 1.0, 0.75 and 0.5.
    pose.glow = 0.75f + 0.25f * static_cast<float>(std::sin(column * 1.57));
    if (row == 0)
    {
        // Standing row: column 2 sinks one pixel and column 3 blinks.
        pose.bob = column == 2 ? 1 : 0;
        pose.blink = column == 3;
        drawShadow(frame, 11.f);
        frame.blit(drawWanderer(pose), 0, 0, sf::Color::Transparent);
        return frame;
    }
    if (row == 1)
    {
        // Walking row: column must be 0..3 to index strides, and the body sinks on the columns
        // where a foot is raised.
        const int strides[4] = {-1, 0, 1, 0};
        pose.stride = strides[column];
        pose.bob = column % 2 == 0 ? 1 : 0;
        drawShadow(frame, 11.f);
        frame.blit(drawWanderer(pose), 0, 0, sf::Color::Transparent);
        return frame;
    }
    // Dashing: the figure leans into the run, trailing fading copies and speed lines.
    pose.windswept = true;
    // The feet alternate, and the pose stays windswept.
    pose.stride = column % 2 == 0 ? -1 : 1;
    const Canvas figure = drawWanderer(pose);
    const float lean = 0.3f;
    drawShadow(frame, 14.f);
    // Ghosts are drawn first, 24 and 12 px behind, fainter the farther back, with the same shear
    // about the feet so they match the leaning figure.
    frame.blit(ghost(figure, p::GLOW, 50), -24, 0, sf::Color::Transparent, false, lean, FEET_Y);
    frame.blit(ghost(figure, p::GLOW, 100), -12, 0, sf::Color::Transparent, false, lean, FEET_Y);
    // A seed per column fixes each frame's speed lines while still varying them between frames.
    Random rng(4000 + static_cast<std::uint64_t>(column));
    for (int i = 0; i < 6; ++i)
    {
        const float y = static_cast<float>(rng.range(40, 76));
        const float x = static_cast<float>(rng.range(6, 30));
        // line uses set, so these pixels take SPEED_LINE's alpha 150 as is, replacing ghost pixels
        // beneath them.
        frame.line(x, y, x + static_cast<float>(rng.range(10, 22)), y, SPEED_LINE);
    }
    // The figure goes last, over the ghosts and the lines.
    frame.blit(figure, 0, 0, sf::Color::Transparent, false, lean, FEET_Y);
    return frame;
}

/// The knight seen from the side, facing left, with shield in front and sword raised.
Canvas knightFigure(int column)
{
    Canvas c(FRAME_WIDTH, FRAME_HEIGHT);
    // The legs swing up to 5 px each way; columns 1 and 3 are the passing poses. column must be
    // 0..3.
    const int strides[4] = {5, 0, -5, 0};
    const float s = static_cast<float>(strides[column]);
    const float bob = column % 2 == 1 ? 1.f : 0.f;
    // Far leg first, then the near one over it.
    c.line(CX + 1.f, 66.f + bob, CX + 1.f + s, 77.f, ARMOUR_DARK);
    c.fillRect(static_cast<int>(CX + s) - 2, 66 + static_cast<int>(bob), 5, 3, ARMOUR_DARK);
    // Five 1-px lines offset by k from -2 to 2 make each leg 5 px wide, lit on its left.
    for (float k = -2.f; k <= 2.f; k += 1.f)
    {
        c.line(CX + 1.f + k, 66.f + bob, CX + 1.f + s + k, 77.f,
               k < 0.f ? ARMOUR_DARK : shade(ARMOUR_DARK, 0.85f));
        c.line(CX - 1.f + k, 66.f + bob, CX - 1.f - s + k, 77.f, k < 0.f ? ARMOUR_LIGHT : ARMOUR);
    }
    c.fillRect(static_cast<int>(CX + s) - 4, 77, 7, 3, ARMOUR_DARK);
    c.fillRect(static_cast<int>(CX - s) - 6, 77, 8, 3, ARMOUR);
    // Body: breastplate, tabard with a pale cross, belt.
    c.fillEllipse(CX, 57.f + bob, 9.f, 11.f, ARMOUR);
    c.fillEllipse(CX - 4.f, 54.f + bob, 3.5f, 6.f, ARMOUR_LIGHT);
    c.fillRect(static_cast<int>(CX) - 5, 55 + static_cast<int>(bob), 11, 15, TABARD);
    c.fillRect(static_cast<int>(CX) - 1, 57 + static_cast<int>(bob), 3, 9, p::STONE_PALE);
    c.fillRect(static_cast<int>(CX) - 4, 60 + static_cast<int>(bob), 9, 2, p::STONE_PALE);
    c.fillRect(static_cast<int>(CX) - 8, 66 + static_cast<int>(bob), 17, 2, BELT);
    // Helmet with a visor slit on the front side and a plume streaming back.
    const float head = 40.f + bob;
    // Six puffs step right and down from behind the helmet; on odd columns the odd-numbered puffs
    // drop 1 px so the plume flutters. They are drawn before the helmet so it covers their root.
    for (int k = 0; k < 6; ++k)
        c.fillEllipse(CX + 4.f + k * 2.2f, head - 8.f + k * 1.6f + (k % 2) * (column % 2 ? 1.f : 0.f), 3.5f,
                      2.5f, k < 3 ? PLUME : PLUME_LIGHT);
    c.fillEllipse(CX, head, 7.5f, 8.f, ARMOUR);
    c.fillEllipse(CX - 3.f, head - 3.f, 3.f, 3.f, ARMOUR_LIGHT);
    // The visor slit is on the left half, the side the figure faces, drawn in the outline colour.
    c.fillRect(static_cast<int>(CX) - 8, static_cast<int>(head), 8, 2, p::OUTLINE);
    c.fillRect(static_cast<int>(CX) - 7, static_cast<int>(head) + 4, 2, 1, ARMOUR_DARK);
    c.fillEllipse(CX + 4.f, 50.f + bob, 5.f, 4.f, ARMOUR_LIGHT);
    // Sword held high behind, shield held in front.
    const float swing = column % 2 == 0 ? 0.f : 2.f;
    c.line(CX + 7.f, 58.f + bob, CX + 14.f, 34.f + swing, BLADE);
    c.line(CX + 8.f, 58.f + bob, CX + 15.f, 34.f + swing, shade(BLADE, 0.75f));
    c.fillRect(static_cast<int>(CX) + 4, 57 + static_cast<int>(bob), 7, 2, BRASS);
    // The brass rim with a tabard-red centre and two pale strokes meeting at (CX - 10, 60 + bob)
    // forms the shield.
    c.fillEllipse(CX - 10.f, 59.f + bob, 6.f, 9.f, BRASS);
    c.fillEllipse(CX - 10.f, 59.f + bob, 4.5f, 7.5f, TABARD);
    c.line(CX - 13.f, 55.f + bob, CX - 10.f, 60.f + bob, p::STONE_PALE);
    c.line(CX - 7.f, 55.f + bob, CX - 10.f, 60.f + bob, p::STONE_PALE);
    c.outline(p::OUTLINE, sf::Color::Transparent);
    return c;
}

/// Places `frame` at (column, row) of the sheet, mirrored when asked.
void placeFrame(Canvas& sheet, const Canvas& frame, int column, int row, bool mirror)
{
    // The cell origin is column * FRAME_WIDTH, row * FRAME_HEIGHT; transparent frame pixels leave
    // the sheet untouched.
    sheet.blit(frame, column * FRAME_WIDTH, row * FRAME_HEIGHT, sf::Color::Transparent, mirror);
}

bool saveSheet(Canvas& sheet, const std::string& assetsDir, const SheetInfo& info)
{
    // Keying happens after every frame is placed, so only untouched pixels turn KEY_BLACK while
    // shadows keep their partial alpha.
    sheet.keyBackground();
    return sheet.save(assetsDir + "/" + info.image);
}
} // namespace

SheetInfo playerSheet()
{
    return {"Sprites/wanderer.png", 4, 4};
}

SheetInfo knightSheet()
{
    return {"Sprites/knight.png", 4, 2};
}

// Rows 0 to 2 come straight from wandererFrame, and row 3 repeats the dash frames mirrored, so
// each dash pose is drawn twice.
bool writePlayerSheet(const std::string& assetsDir)
{
    const SheetInfo info = playerSheet();
    Canvas sheet(static_cast<unsigned>(info.columns * FRAME_WIDTH),
                 static_cast<unsigned>(info.rows * FRAME_HEIGHT));
    for (int column = 0; column < info.columns; ++column)
    {
        for (int row = 0; row < 3; ++row)
            placeFrame(sheet, wandererFrame(row, column), column, row, false);
        placeFrame(sheet, wandererFrame(2, column), column, 3, true);
    }
    return saveSheet(sheet, assetsDir, info);
}

bool writeKnightSheet(const std::string& assetsDir)
{
    const SheetInfo info = knightSheet();
    Canvas sheet(static_cast<unsigned>(info.columns * FRAME_WIDTH),
                 static_cast<unsigned>(info.rows * FRAME_HEIGHT));
    for (int column = 0; column < info.columns; ++column)
    {
        // One frame serves both rows: row 0 as drawn, facing left, and row 1 mirrored.
        Canvas frame(FRAME_WIDTH, FRAME_HEIGHT);
        drawShadow(frame, 14.f);
        frame.blit(knightFigure(column), 0, 0, sf::Color::Transparent);
        placeFrame(sheet, frame, column, 0, false);
        placeFrame(sheet, frame, column, 1, true);
    }
    return saveSheet(sheet, assetsDir, info);
}

} // namespace fyr_gd::assetgen
