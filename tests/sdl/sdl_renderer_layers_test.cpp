// Drawing shortcuts that must not show: layers of one translucent rectangle drawn as one fill,
// opaque bitmaps copied instead of blended.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include "platform/BitmapData.h"
#include "platform/Graphics.h"
#include "sdl/RendererFixture.h"

namespace {

constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kRed = 0xFF0000;

int grey(std::uint32_t rgb) {
    return static_cast<int>(rgb & 0xFF);
}

struct LayerCase {
    const char* name;
    int layers;
    std::optional<platform::LineStyle> line;  // in force while the layers are laid
    bool penMovesBetween;                     // pen calls between the layers, as the path search leaves them
};

class LayeredFade : public SdlRenderer, public ::testing::WithParamInterface<LayerCase> {};

// Every layer takes 3 % of the light that is left: n layers leave 0.97^n of it, as a renderer
// with exact arithmetic would show them one over the other.
TEST_P(LayeredFade, LeavesTheLightOfEveryLayerInTurn) {
    const LayerCase& c = GetParam();
    auto sprite = addSprite();
    platform::Graphics& g = sprite->graphics();
    if (c.line) g.lineStyle(c.line->thickness, c.line->color, c.line->alpha);
    for (int i = 0; i < c.layers; ++i) {
        g.beginFill(kBlack, 0.03);
        g.drawRect(0, 0, 800, 600);
        if (c.penMovesBetween) {
            g.moveTo(10 * i, 20);
            g.lineStyle(1, kBlack, 0.1);
            if (c.line) g.lineStyle(c.line->thickness, c.line->color, c.line->alpha);
        }
    }
    const auto pixels = draw();
    const double expected = 255 * std::pow(0.97, c.layers);
    EXPECT_NEAR(grey(pixels.rgb(400, 300)), expected, 2.0);
    EXPECT_NEAR(grey(pixels.rgb(799, 599)), expected, 2.0);
    // An opaque hairline outlines the rectangle along its top and left edges.
    const bool outlined = c.line.has_value();
    EXPECT_EQ(pixels.rgb(400, 0) == kBlack, outlined);
    EXPECT_EQ(pixels.rgb(0, 300) == kBlack, outlined);
}

INSTANTIATE_TEST_SUITE_P(
    , LayeredFade,
    ::testing::Values(LayerCase{"one", 1, std::nullopt, false}, LayerCase{"two", 2, std::nullopt, false},
                      LayerCase{"a dead player's fade", 31, std::nullopt, false},
                      LayerCase{"under a hairline", 31, platform::LineStyle{0, kBlack, 1}, false},
                      LayerCase{"between path searches", 31, platform::LineStyle{0, kBlack, 1}, true},
                      LayerCase{"a long fade", 120, std::nullopt, false}),
    [](const auto& info) {
        std::string name = info.param.name;
        for (char& ch : name)
            if (ch == ' ' || ch == '\'') ch = '_';
        return name;
    });

TEST_F(SdlRenderer, LayersOfDifferentRectanglesStayApart) {
    auto sprite = addSprite();
    for (int i = 0; i < 10; ++i) {
        sprite->graphics().beginFill(kBlack, 0.03);
        sprite->graphics().drawRect(0, 0, 400, 600);
        sprite->graphics().beginFill(kBlack, 0.03);
        sprite->graphics().drawRect(400, 0, 400, 600);
    }
    const auto pixels = draw();
    // Ten layers each, drawn one by one: the software renderer's rounding darkens them a little.
    const double tenLayers = 255 * std::pow(0.97, 10);
    for (const int x : {200, 600}) {
        EXPECT_NEAR(grey(pixels.rgb(x, 300)), tenLayers, 8.0);
        EXPECT_GT(grey(pixels.rgb(x, 300)), 255 * std::pow(0.97, 20) + 20) << "taken for twenty layers of one";
    }
}

TEST_F(SdlRenderer, ATranslucentOutlineKeepsEveryLayerWithItsOwnStroke) {
    auto sprite = addSprite();
    sprite->graphics().lineStyle(4, kRed, 0.5);
    for (int i = 0; i < 5; ++i) {
        sprite->graphics().beginFill(kBlack, 0.03);
        sprite->graphics().drawRect(100, 100, 200, 200);
    }
    const auto pixels = draw();
    EXPECT_NEAR(grey(pixels.rgb(200, 200)), 255 * std::pow(0.97, 5), 4.0);
    // Five half-red strokes over each other leave the edge nearly red.
    const std::uint32_t edge = pixels.rgb(200, 100);
    EXPECT_GT((edge >> 16) & 0xFF, 200u);
    EXPECT_LT(edge & 0xFF, 30u);
}

struct BitmapBlendCase {
    const char* name;
    std::uint32_t texel;  // 0xAARRGGBB
    double spriteAlpha;
    std::uint32_t expected;
};

class BitmapBlend : public SdlRenderer, public ::testing::WithParamInterface<BitmapBlendCase> {};

// The bitmap lies over a red rectangle: only an opaque bitmap at full alpha hides it.
TEST_P(BitmapBlend, ShowsWhatLiesBelowWhereTheBitmapLetsItThrough) {
    const BitmapBlendCase& c = GetParam();
    auto below = addSprite();
    below->graphics().beginFill(kRed);
    below->graphics().drawRect(0, 0, 100, 100);
    auto bitmap = std::make_shared<platform::BitmapData>(2, 2);
    bitmap->pixels.assign(4, c.texel);
    auto above = addSprite();
    above->alpha = c.spriteAlpha;
    above->graphics().beginBitmapFill(bitmap);
    above->graphics().drawRect(0, 0, 100, 100);
    const std::uint32_t pixel = draw().rgb(50, 50);
    for (const int shift : {16, 8, 0})
        EXPECT_NEAR(static_cast<int>((pixel >> shift) & 0xFF), static_cast<int>((c.expected >> shift) & 0xFF), 2)
            << std::hex << pixel;
}

INSTANTIATE_TEST_SUITE_P(, BitmapBlend,
                         ::testing::Values(BitmapBlendCase{"opaque", 0xFF0000FF, 1.0, 0x0000FF},
                                           BitmapBlendCase{"opaque_half_visible", 0xFF0000FF, 0.5, 0x800080},
                                           BitmapBlendCase{"transparent", 0x000000FF, 1.0, 0xFF0000},
                                           BitmapBlendCase{"half_transparent", 0x800000FF, 1.0, 0x7F0080}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
