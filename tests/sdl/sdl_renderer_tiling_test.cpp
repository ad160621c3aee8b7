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
