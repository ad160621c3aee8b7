// A repeating bitmap fill is one surface at every scale: no stage colour shows between its tiles,
// and no tile lies over its neighbour.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/BitmapData.h"
#include "sdl/RendererFixture.h"

namespace {

constexpr std::uint32_t kStageColour = 0xFFFFFF;

// An opaque tile with a colour of its own in every texel, none of them the stage colour.
std::shared_ptr<platform::BitmapData> patternTile(int width, int height) {
    auto bitmap = std::make_shared<platform::BitmapData>(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bitmap->pixels[static_cast<std::size_t>(y * width + x)] =
                0xFF000000u | static_cast<std::uint32_t>((40 + 6 * x) << 16 | (30 + 5 * y) << 8 | 90);
    return bitmap;
}

// A tile of one half-transparent colour: a gap shows white, an overlap a darker blend.
std::shared_ptr<platform::BitmapData> translucentTile(int width, int height) {
    auto bitmap = std::make_shared<platform::BitmapData>(width, height);
    for (auto& pixel : bitmap->pixels) pixel = 0x800060C0;
    return bitmap;
}

struct TilingCase {
    double scale;
    bool throughTheWindow;  // the stage scaled to fit a window; else a scaled sprite on a 1:1 stage
    int tileW, tileH;
    bool translucent;
};

// Windows that scale the stage by each of the scales.
struct ScaledWindow {
    double scale;
    int width, height;
};
constexpr ScaledWindow kWindows[] = {
    {1.166667, 1000, 700}, {0.8, 640, 480}, {1.125, 900, 675}, {1.5425, 1234, 926}, {0.6, 480, 360}};

std::string caseName(const TilingCase& c) {
    std::string name = "scale_" + std::to_string(static_cast<int>(std::lround(c.scale * 1e6)));
    name += c.throughTheWindow ? "_window" : "_sprite";
    name += "_tile" + std::to_string(c.tileW) + "x" + std::to_string(c.tileH);
    if (c.translucent) name += "_translucent";
    return name;
}

class RepeatedFill : public SdlRenderer, public ::testing::WithParamInterface<TilingCase> {};

TEST_P(RepeatedFill, CoversItsRectangleAsOneSurface) {
    const TilingCase& c = GetParam();
    const auto bitmap = c.translucent ? translucentTile(c.tileW, c.tileH) : patternTile(c.tileW, c.tileH);
    // The rectangle in window pixels: [left, right) x [top, bottom).
    double left = 0, top = 0, right = 0, bottom = 0;
    if (c.throughTheWindow) {
        // The background of the world: the whole stage, in a window that scales it by c.scale.
        for (const ScaledWindow& window : kWindows)
            if (window.scale == c.scale) open(window.width, window.height);
        ASSERT_NEAR(painter->viewportFor(stage).scale, c.scale, 1e-6);
        auto sprite = addSprite();
        sprite->graphics().beginBitmapFill(bitmap);
        sprite->graphics().drawRect(0, 0, 800, 600);
        right = 800 * c.scale;
        bottom = 600 * c.scale;
    } else {
        auto sprite = addSprite(13.3, 7.7);
        sprite->scaleX = sprite->scaleY = c.scale;
        sprite->graphics().beginBitmapFill(bitmap);
        sprite->graphics().drawRect(0, 0, 480, 360);
        left = 13.3;
        top = 7.7;
        right = left + 480 * c.scale;
        bottom = top + 360 * c.scale;
    }
    const auto pixels = draw();

    const int x0 = static_cast<int>(std::ceil(left));
    const int y0 = static_cast<int>(std::ceil(top));
    const int x1 = std::min(static_cast<int>(std::floor(right)), pixels.width());
    const int y1 = std::min(static_cast<int>(std::floor(bottom)), pixels.height());
    const std::uint32_t once = pixels.rgb(x0, y0);  // the translucent colour blended once over white
    int wrong = 0;
    std::string first;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const std::uint32_t rgb = pixels.rgb(x, y);
            const bool bad = c.translucent ? rgb != once : rgb == kStageColour;
            if (bad && wrong++ == 0) first = "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
        }
    }
    EXPECT_EQ(wrong, 0) << "first at " << first;
    if (c.translucent) {
        EXPECT_NE(once, kStageColour);
    }
}

std::vector<TilingCase> tilingCases() {
    std::vector<TilingCase> cases;
    for (const ScaledWindow& window : kWindows) {
        const double scale = window.scale;
        cases.push_back({scale, true, 32, 32, false});
        cases.push_back({scale, true, 32, 32, true});
        cases.push_back({scale, false, 7, 11, false});
        cases.push_back({scale, false, 7, 11, true});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(, RepeatedFill, ::testing::ValuesIn(tilingCases()),
                         [](const auto& info) { return caseName(info.param); });

}  // namespace

namespace {

// The background drawn once into a texture and copied afterwards is the picture drawn tile by tile,
// at every scale of the window, and it is drawn again as soon as its scale or its bitmap changes.
class ComposedFill : public SdlRenderer, public ::testing::WithParamInterface<ScaledWindow> {
protected:
    void setBackground(const std::shared_ptr<platform::BitmapData>& bitmap) {
        background->graphics().clear();
        background->graphics().beginBitmapFill(bitmap);
        background->graphics().drawRect(0, 0, 800, 600);
    }
    sdltest::Pixels tileByTile() {
        painter->composeRepeatedFills(false);
        auto pixels = draw();
        painter->composeRepeatedFills(true);
        return pixels;
    }
    // A draw that composes the fill `composed` times.
    sdltest::Pixels drawComposing(std::uint64_t composed) {
        const std::uint64_t before = painter->fillCompositions();
        auto pixels = draw();
        EXPECT_EQ(painter->fillCompositions() - before, composed);
        return pixels;
    }

    std::shared_ptr<platform::Sprite> background;
};

TEST_P(ComposedFill, IsThePictureDrawnTileByTileUntilItsScaleOrBitmapChanges) {
    const ScaledWindow& window = GetParam();
    open(window.width, window.height);
    ASSERT_NEAR(painter->viewportFor(stage).scale, window.scale, 1e-6);
    background = addSprite();
    setBackground(patternTile(32, 32));
    // Something translucent over it, blended over the copy as over the tiles.
    auto shade = addSprite(100.5, 50.25);
    shade->graphics().beginFill(0x102030, 0.5);
    shade->graphics().drawRect(0, 0, 60, 40);

    const auto composed = drawComposing(1);
    const auto copied = drawComposing(0);
    stage.scaleMode = platform::StageScaleMode::NO_SCALE;
    // Unscaled, the stage overflows the smaller windows: a fill the output cuts is drawn tile by tile.
    const bool fits = window.width >= 800 && window.height >= 600;
    const auto unscaled = drawComposing(fits && window.scale != 1.0 ? 1 : 0);
    stage.scaleMode = platform::StageScaleMode::SHOW_ALL;
    const auto otherBitmap = patternTile(7, 11);
    setBackground(otherBitmap);
    const auto changed = drawComposing(1);

    setBackground(patternTile(32, 32));
    const auto expected = tileByTile();
    EXPECT_EQ(sdltest::differingPixels(composed, expected), 0);
    EXPECT_EQ(sdltest::differingPixels(copied, expected), 0);
    stage.scaleMode = platform::StageScaleMode::NO_SCALE;
    EXPECT_EQ(sdltest::differingPixels(unscaled, tileByTile()), 0);
    stage.scaleMode = platform::StageScaleMode::SHOW_ALL;
    setBackground(otherBitmap);
    EXPECT_EQ(sdltest::differingPixels(changed, tileByTile()), 0);
}

constexpr ScaledWindow kComposedWindows[] = {{1.0, 800, 600},   {1.166667, 1000, 700}, {0.8, 640, 480},
                                             {1.125, 900, 675}, {1.5425, 1234, 926},   {0.6, 480, 360}};

INSTANTIATE_TEST_SUITE_P(, ComposedFill, ::testing::ValuesIn(kComposedWindows), [](const auto& info) {
    return "scale_" + std::to_string(static_cast<int>(std::lround(info.param.scale * 1e6)));
});

}  // namespace
