/*
 * Tests of the SDL renderer through the SdlRenderer fixture: each test builds a display list on
 * the fixture's stage with addSprite or addChild, calls draw(), and checks colours in the returned
 * sdltest::Pixels at chosen window pixels. Untouched stage shows white and the letterbox outside
 * the scaled stage shows black. open(w, h) reopens the window at another size, and the counters on
 * painter (labelRenders, textureUploads) let tests check that text and bitmaps are only prepared
 * again when they must be. Without an open call the sample coordinates are the stage coordinates,
 * so the window matches the stage one to one.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include "platform/BitmapData.h"
#include "platform/Matrix.h"
#include "platform/Sprite.h"
#include "platform/Stage.h"
#include "platform/TextField.h"
#include "platform/sdl/Renderer.h"
#include "platform/sdl/SdlHandles.h"
#include "sdl/RendererFixture.h"
#include "sdl/SdlTestSupport.h"

namespace {

// Colours are 0xRRGGBB with no alpha byte, the form Pixels::rgb returns and compares against.
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kRed = 0xFF0000;
constexpr std::uint32_t kGreen = 0x00FF00;
constexpr std::uint32_t kBlue = 0x0000FF;
constexpr std::uint32_t kYellow = 0xFFFF00;

// A window pixel and the colour it must have.
struct Sample {
    int x;
    int y;
    std::uint32_t rgb;
};

// Each sample is its own EXPECT_EQ, so every wrong pixel is reported with its coordinates, not
// only the first.
void expectPixels(const sdltest::Pixels& pixels, std::initializer_list<Sample> samples) {
    for (const Sample& sample : samples)
        EXPECT_EQ(pixels.rgb(sample.x, sample.y), sample.rgb) << "at (" << sample.x << ", " << sample.y << ")";
}

// A 2x2 bitmap: red, green on top; blue, yellow below.
std::shared_ptr<platform::BitmapData> checker() {
    // Each shared sprite fill gets a fresh bitmap, so no test sees another's cached texture.
    auto bitmap = std::make_shared<platform::BitmapData>(2, 2);
    // Row-major texels, each fully opaque (alpha 0xFF): index 0 is (0,0), 1 is (1,0), 2 is (0,1),
    // 3 is (1,1).
    bitmap->pixels = {0xFF000000 | kRed, 0xFF000000 | kGreen, 0xFF000000 | kBlue, 0xFF000000 | kYellow};
    return bitmap;
}

TEST_F(SdlRenderer, FillsARectangleWithItsColourOnTheStageColour) {
    // addSprite returns the new sprite, which is also child 0 of the stage, so the fill begun here
    // and the rectangle drawn through getChildAt(0) land on the same Graphics.
    addSprite(100, 50)->graphics().beginFill(kRed);
    stage.getChildAt(0)->graphics().drawRect(10, 10, 20, 20);
    const auto pixels = draw();
    // Rectangle 10..30 offset by (100, 50) covers window 110..129 by 60..79; 109 and 130 check
    // that the left edge is inclusive and the right edge exclusive.
    expectPixels(pixels, {
                             {110, 60, kRed},
                             {129, 79, kRed},
                             {109, 60, kWhite},
                             {130, 79, kWhite},
                             {5, 5, kWhite},
                         });
}

// repeat selects a tiled fill; (x, y) is the window pixel sampled and expected its colour.
struct BitmapCase {
    const char* name;
    bool repeat;
    int x, y;
    std::uint32_t expected;
};

class SdlRendererBitmapFill : public SdlRenderer, public ::testing::WithParamInterface<BitmapCase> {};

// The bitmap is anchored at the sprite's origin: the rectangle starts on the bitmap's second
// column and row.
TEST_P(SdlRendererBitmapFill, SamplesTheBitmapPixelByPixel) {
    auto sprite = addSprite(200, 100);
    sprite->graphics().beginBitmapFill(checker(), nullptr, GetParam().repeat);
    // Window 201 is local 1, hence texel column 1. Tiled, (202, 102) is local (2, 2), which wraps
    // to texel (0, 0), red; (203, 105) is local (3, 5), texel (1, 1), yellow. Clamped, local (2,
    // 2) lies outside the 2x2 bitmap and stays white, and 207 is past the rectangle's end at 1 +
    // 6.
    sprite->graphics().drawRect(1, 1, 6, 6);
    const auto pixels = draw();
    EXPECT_EQ(pixels.rgb(GetParam().x, GetParam().y), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(, SdlRendererBitmapFill,
                         ::testing::Values(BitmapCase{"clamped_inside", false, 201, 101, kYellow},
                                           BitmapCase{"clamped_outside_the_bitmap", false, 202, 102, kWhite},
                                           BitmapCase{"clamped_before_the_rectangle", false, 200, 100, kWhite},
                                           BitmapCase{"tiled_first", true, 201, 101, kYellow},
                                           BitmapCase{"tiled_next_column", true, 202, 101, kBlue},
                                           BitmapCase{"tiled_next_row", true, 201, 102, kGreen},
                                           BitmapCase{"tiled_next_tile", true, 202, 102, kRed},
                                           BitmapCase{"tiled_whole_tile_first_texel", true, 202, 104, kRed},
                                           BitmapCase{"tiled_whole_tile_last_texel", true, 203, 105, kYellow},
                                           BitmapCase{"tiled_far_corner", true, 206, 106, kRed},
                                           BitmapCase{"tiled_beyond_the_rectangle", true, 207, 103, kWhite}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SdlRenderer, AFillMatrixPlacesTheBitmap) {
    auto sprite = addSprite(300, 300);
    platform::Matrix matrix;
    // The matrix moves the bitmap's origin to local (-4, -1), the rectangle's corner, so texel (0,
    // 0) lands on window (296, 299), red; (297, 300) is texel (1, 1), yellow; column 298 is texel
    // column 2, past the bitmap.
    matrix.translate(-4, -1);
    sprite->graphics().beginBitmapFill(checker(), &matrix, false);
    sprite->graphics().drawRect(-4, -1, 8, 3);
    const auto pixels = draw();
    expectPixels(pixels, {
                             {296, 299, kRed}, {297, 300, kYellow}, {298, 299, kWhite},  // beyond the unrepeated bitmap
                         });
}

TEST_F(SdlRenderer, ABitmapTurnsWithItsSprite) {
    auto sprite = addSprite(300, 300);
    // Ninety degrees turns clockwise on screen: local (x, y) lands at window (300 - y, 300 + x),
    // so texel (1, 0), centred at local (1.5, 0.5), lands on (299, 301), green, and texel (0, 1)
    // on (298, 300), blue.
    sprite->rotation = 90;
    sprite->graphics().beginBitmapFill(checker(), nullptr, false);
    sprite->graphics().drawRect(0, 0, 2, 2);
    const auto pixels = draw();
    expectPixels(pixels, {
                             {299, 300, kRed},
                             {299, 301, kGreen},
                             {298, 300, kBlue},
                             {298, 301, kYellow},
                             {300, 300, kWhite},
                         });
}

// An arrow in flight: a small bitmap turned by an odd angle keeps its halves in place.
TEST_F(SdlRenderer, ABitmapTurnedByAnOddAngleKeepsItsTexels) {
    auto bitmap = std::make_shared<platform::BitmapData>(8, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 8; ++x) bitmap->pixels[y * 8 + x] = 0xFF000000 | (x < 4 ? kRed : kBlue);
    auto sprite = addSprite(300, 300);
    sprite->rotation = 30;
    sprite->scaleX = sprite->scaleY = 3;
    platform::Matrix matrix;
    // Centres the 8x2 bitmap on the sprite's origin, matching the rectangle from -4 to 4 by -1 to
    // 1.
    matrix.translate(-4, -1);
    sprite->graphics().beginBitmapFill(bitmap, &matrix, false);
    sprite->graphics().drawRect(-4, -1, 8, 2);
    // Texel -2 lands at (300 - 3·2·cos30, 300 - 3·2·sin30) ≈ (294.8, 297). (300, 310) maps back to
    // local ≈ (1.7, 2.9) and (290, 300) to ≈ (-2.9, 1.7), both past the rectangle's half-height of
    // 1.
    const auto pixels = draw();
    // Texel x -2 and +2 on the axis, turned 30 degrees and scaled 3 times about (300, 300).
    expectPixels(pixels, {
                             {295, 297, kRed},
                             {305, 303, kBlue},
                             {300, 310, kWhite},
                             {290, 300, kWhite},
                         });
}

TEST_F(SdlRenderer, RotatesAndScalesWithEveryParent) {
    auto parent = addSprite(300, 300);
    parent->rotation = 90;  // clockwise on screen
    auto child = std::make_shared<platform::Sprite>();
    child->scaleX = 2;
    parent->addChild(child);
    child->graphics().beginFill(kBlue);
    // The child's scale applies before the parent's turn: local 0..40 by 0..10, turned, covers
    // window 290..300 by 300..340, which the first three samples bracket.
    child->graphics().drawRect(0, 0, 20, 10);  // 40 x 10 after scaling, then turned to 10 x 40
    const auto pixels = draw();
    expectPixels(pixels, {
                             {295, 301, kBlue},
                             {291, 338, kBlue},
                             {295, 342, kWhite},
                             {320, 305, kWhite},  // where the unturned rectangle would be
                         });
}

struct AlphaCase {
    const char* name;
    double fillAlpha;
    double spriteAlpha;
    bool visible;
    int expectedGrey;
};

class SdlRendererAlpha : public SdlRenderer, public ::testing::WithParamInterface<AlphaCase> {};

TEST_P(SdlRendererAlpha, BlendsBlackOverWhiteByTheCombinedAlpha) {
    auto sprite = addSprite();
    sprite->alpha = GetParam().spriteAlpha;
    sprite->visible = GetParam().visible;
    sprite->graphics().beginFill(kBlack, GetParam().fillAlpha);
    sprite->graphics().drawRect(0, 0, 800, 600);
    const auto pixel = draw().rgb(400, 300);
    EXPECT_NEAR(static_cast<int>(pixel & 0xFF), GetParam().expectedGrey, 2);
    // Blue equal to red shows black over white blends to a pure grey, with no tint.
    EXPECT_EQ(pixel & 0xFF, (pixel >> 16) & 0xFF);
}

INSTANTIATE_TEST_SUITE_P(
    , SdlRendererAlpha,
    ::testing::Values(AlphaCase{"opaque", 1.0, 1.0, true, 0}, AlphaCase{"start_overlay", 0.7, 1.0, true, 77},
                      AlphaCase{"half_sprite", 1.0, 0.5, true, 128}, AlphaCase{"both_halved", 0.5, 0.5, true, 191},
                      AlphaCase{"transparent_fill", 0.0, 1.0, true, 255}, AlphaCase{"invisible", 1.0, 1.0, false, 255}),
    [](const auto& info) { return std::string(info.param.name); });

// Thirty fills of 3 % over one another leave 255 · 0.97^30 ≈ 102; the bounds 80..120 allow for
// rounding at each blend.
TEST_F(SdlRenderer, FaintFillsAccumulateLikeTheDeathFade) {
    auto sprite = addSprite();
    for (int i = 0; i < 30; ++i) {
        sprite->graphics().beginFill(kBlack, 0.03);
        sprite->graphics().drawRect(0, 0, 800, 600);
    }
    const int grey = static_cast<int>(draw().rgb(400, 300) & 0xFF);
    EXPECT_LT(grey, 120);
    EXPECT_GT(grey, 80);
}

// Counts pixels of one colour in column x from fromY to toY, both inclusive.
int countColumn(const sdltest::Pixels& pixels, int x, int fromY, int toY, std::uint32_t color) {
    int n = 0;
    for (int y = fromY; y <= toY; ++y) n += pixels.rgb(x, y) == color;
    return n;
}

struct LineCase {
    const char* name;
    double thickness;
    double viewScale;  // the window's size over the stage's
    int expectedPixels;
};

class SdlRendererLine : public SdlRenderer, public ::testing::WithParamInterface<LineCase> {};

// Thickness 0 is a hairline, one pixel at any window scale; a thickness of 4 grows with the scale,
// giving 8 pixels at 2.
TEST_P(SdlRendererLine, StrokesWithTheLineThicknessAndAHairlineOfOnePixel) {
    const double scale = GetParam().viewScale;
    open(static_cast<int>(800 * scale), static_cast<int>(600 * scale));
    auto sprite = addSprite();
    sprite->graphics().lineStyle(GetParam().thickness, kGreen);
    sprite->graphics().moveTo(10, 200);
    sprite->graphics().lineTo(300, 200);
    const auto pixels = draw();
    const int column = static_cast<int>(100 * scale);
    EXPECT_EQ(countColumn(pixels, column, static_cast<int>(190 * scale), static_cast<int>(210 * scale), kGreen),
              GetParam().expectedPixels);
    // Stage x 350 lies past the line's end at 300, so no green at any height shows the stroke
    // stops at its end point.
    EXPECT_EQ(countColumn(pixels, static_cast<int>(350 * scale), 0, pixels.height() - 1, kGreen), 0);
}

INSTANTIATE_TEST_SUITE_P(, SdlRendererLine,
                         ::testing::Values(LineCase{"hairline", 0, 1, 1}, LineCase{"hairline_scaled_up", 0, 2, 1},
                                           LineCase{"four_pixels", 4, 1, 4}, LineCase{"four_scaled_up", 4, 2, 8}),
                         [](const auto& info) { return std::string(info.param.name); });

// An outline with alpha 0 must leave the pixels just outside the 10x10 fill, (99, 99) and (110,
// 110), white.
TEST_F(SdlRenderer, TransparentLineStyleDrawsNoOutline) {
    auto sprite = addSprite(100, 100);
    sprite->graphics().lineStyle(0, kRed, 0);
    sprite->graphics().beginFill(kBlue);
    sprite->graphics().drawRect(0, 0, 10, 10);
    const auto pixels = draw();
    expectPixels(pixels, {
                             {100, 100, kBlue},
                             {99, 99, kWhite},
                             {110, 110, kWhite},
                         });
}

TEST_F(SdlRenderer, CircleFillsItsDiscAndStrokesItsRim) {
    auto sprite = addSprite(400, 300);
    sprite->graphics().lineStyle(2, kRed);
    sprite->graphics().beginFill(kBlue);
    sprite->graphics().drawCircle(0, 0, 50);
    const auto pixels = draw();
    // (440, 340) is about 56.6 from the centre and (460, 300) is 60, both past the radius of 50
    // and the two-pixel rim.
    expectPixels(pixels, {
                             {400, 300, kBlue},
                             {440, 300, kBlue},
                             {400, 260, kBlue},
                             {440, 340, kWhite},  // 56 from the centre
                             {460, 300, kWhite},
                         });
    // The rim crosses column 400 near y 250 and y 350; at least two red pixels across both windows
    // accepts any anti-aliasing.
    EXPECT_GE(countColumn(pixels, 400, 240, 260, kRed) + countColumn(pixels, 400, 340, 360, kRed), 2);
}

TEST_F(SdlRenderer, EndFillStopsFilling) {
    auto sprite = addSprite();
    sprite->graphics().beginFill(kRed);
    sprite->graphics().drawRect(0, 0, 10, 10);
    // After endFill with no line style set, the second rectangle draws nothing at all.
    sprite->graphics().endFill();
    sprite->graphics().drawRect(20, 0, 10, 10);
    const auto pixels = draw();
    EXPECT_EQ(pixels.rgb(5, 5), kRed);
    EXPECT_EQ(pixels.rgb(25, 5), kWhite);
}

TEST_F(SdlRenderer, LaterChildrenDrawAboveEarlierOnes) {
    addSprite()->graphics().beginFill(kRed);
    stage.getChildAt(0)->graphics().drawRect(0, 0, 50, 50);
    addSprite()->graphics().beginFill(kBlue);
    stage.getChildAt(1)->graphics().drawRect(25, 0, 50, 50);
    const auto pixels = draw();
    EXPECT_EQ(pixels.rgb(10, 10), kRed);
    EXPECT_EQ(pixels.rgb(30, 10), kBlue);
}

// insideX/insideY and barX/barY are window pixels, not stage pixels.
struct ViewCase {
    const char* name;
    int windowW, windowH;
    int insideX, insideY;  // a window pixel on the stage's red square (stage 10..30)
    int barX, barY;        // a window pixel in the letterbox bar
};

class SdlRendererViewport : public SdlRenderer, public ::testing::WithParamInterface<ViewCase> {};

// The stage scales by the smaller of width/800 and height/600 and sits at the top-left: 1000x600
// gives 1 with a bar from x 800; 400x600 gives 0.5 with the stage ending at y 300; 1700x1200 gives
// 2, so the red square covers 20..60.
TEST_P(SdlRendererViewport, ScalesTheStageUniformlyToTheTopLeftWithBlackBars) {
    open(GetParam().windowW, GetParam().windowH);
    auto sprite = addSprite();
    sprite->graphics().beginFill(kRed);
    sprite->graphics().drawRect(10, 10, 20, 20);
    sprite->graphics().drawRect(790, 590, 100, 100);  // reaches past the stage: clipped
    const auto pixels = draw();
    expectPixels(pixels, {
                             {GetParam().insideX, GetParam().insideY, kRed},
                             {GetParam().barX, GetParam().barY, kBlack},
                             {pixels.width() - 1, pixels.height() - 1, kBlack},
                         });
}

INSTANTIATE_TEST_SUITE_P(, SdlRendererViewport,
                         ::testing::Values(ViewCase{"wider", 1000, 600, 29, 29, 850, 595},
                                           ViewCase{"taller_half_size", 400, 600, 14, 14, 397, 320},
                                           ViewCase{"double_size_wider", 1700, 1200, 58, 58, 1650, 1190}),
                         [](const auto& info) { return std::string(info.param.name); });

std::shared_ptr<platform::TextField> label(const std::string& text, std::uint32_t color) {
    auto field = std::make_shared<platform::TextField>();
    field->setDefaultTextFormat(platform::TextFormat("_sans", 48, color, true));
    // Auto-sizing makes width() and height() follow the text, which the tests below use as the
    // field's box.
    field->setAutoSize(platform::TextFieldAutoSize::LEFT);
    field->setText(text);
    return field;
}

// Counts pixels of one colour in the half-open box [x0, x1) by [y0, y1).
int countInBox(const sdltest::Pixels& pixels, int x0, int y0, int x1, int y1, std::uint32_t color) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += pixels.rgb(x, y) == color;
    return n;
}

TEST_F(SdlRenderer, TextFieldDrawsItsTextInsideItsBoxInItsColour) {
    auto field = label("click", kBlue);
    field->x = 100;
    field->y = 100;
    stage.addChild(field);
    const auto pixels = draw();
    const int inside = countInBox(pixels, 100, 100, 100 + static_cast<int>(field->width()),
                                  100 + static_cast<int>(field->height()), kBlue);
    EXPECT_GT(inside, 200);
    // Nothing blue above the field's top at y 100, nor left of x 102.
    EXPECT_EQ(countInBox(pixels, 0, 0, 800, 100, kBlue), 0);
    EXPECT_EQ(countInBox(pixels, 0, 100, 102, 600, kBlue), 0);  // the two-pixel gutter stays clear
    EXPECT_GT(field->width(), 100);                             // measured with the real font
}

TEST_F(SdlRenderer, TextFieldHoldsSeveralLinesOneBelowTheOther) {
    auto one = label("DEAD", kBlack);
    auto two = label("DEAD\nDEAD", kBlack);
    two->x = 400;
    stage.addChild(one);
    stage.addChild(two);
    const auto pixels = draw();
    // Taking 4 off each height compares only the lines: two lines come out twice one line within a
    // pixel.
    EXPECT_NEAR(two->height() - 4, 2 * (one->height() - 4), 1);
    const int firstLine = countInBox(pixels, 0, 0, 400, static_cast<int>(one->height()), kBlack);
    const int bothLines = countInBox(pixels, 400, 0, 800, static_cast<int>(two->height()), kBlack);
    EXPECT_GT(firstLine, 100);
    // The second field's dark pixels are twice the first's within 10 %, so the second line is
    // drawn below the first rather than over it.
    EXPECT_NEAR(bothLines, 2 * firstLine, firstLine / 10);
}

TEST_F(SdlRenderer, TextIsRenderedAgainOnlyWhenItChanges) {
    auto field = label("10", kBlack);
    stage.addChild(field);
    draw();
    draw();
    // labelRenders counts since the painter was opened: two draws of unchanged text render it
    // once.
    EXPECT_EQ(painter->labelRenders(), 1u);
    field->setText("11");
    draw();
    draw();
    EXPECT_EQ(painter->labelRenders(), 2u);
}

TEST_F(SdlRenderer, ABitmapIsUploadedOnceForEveryUse) {
    const auto bitmap = checker();
    for (int i = 0; i < 3; ++i) {
        auto sprite = addSprite(10.0 * i, 0);
        sprite->graphics().beginBitmapFill(bitmap);
        sprite->graphics().drawRect(0, 0, 4, 4);
    }
    draw();
    draw();
    // Three sprites sharing one bitmap over two draws upload a single texture.
    EXPECT_EQ(painter->textureUploads(), 1u);
}

TEST_F(SdlRenderer, ABitmapOutlivingItsRendererIsSafeToDrop) {
    const auto bitmap = checker();
    addSprite()->graphics().beginBitmapFill(bitmap);
    stage.getChildAt(0)->graphics().drawRect(0, 0, 4, 4);
    draw();
    // The first draw stores the renderer's texture in the bitmap's backendCache.
    ASSERT_NE(bitmap->backendCache, nullptr);
    // The painter is reset before the renderer it draws with.
    painter.reset();
    renderer.reset();  // frees the texture with the renderer
    open(800, 600);
    // Red is texel (0, 0); the stale cache entry must be replaced, and the new painter's counter
    // shows one fresh upload.
    EXPECT_EQ(draw().rgb(0, 0), kRed);  // uploaded again for the new renderer
    EXPECT_EQ(painter->textureUploads(), 1u);
}

}  // namespace
