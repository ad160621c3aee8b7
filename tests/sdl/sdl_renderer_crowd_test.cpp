// A crowd of small pictures drawn the quick way is the crowd drawn the careful way, pixel for pixel:
// whatever the renderer takes a short cut for (a picture that lies wholly inside its one tile is
// drawn as it stands, not cut along the tile's edges first) must change nothing on the screen.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/BitmapData.h"
#include "platform/Matrix.h"
#include "platform/Random.h"
#include "sdl/RendererFixture.h"

namespace {

constexpr std::uint32_t kStageColour = 0xFFFFFF;

// A person-sized picture with a colour of its own in every texel, a transparent corner and a
// half-transparent row, so that a piece cut in the wrong place or drawn from the wrong texels shows.
std::shared_ptr<platform::BitmapData> figure(int width, int height, std::uint32_t hue) {
    auto bitmap = std::make_shared<platform::BitmapData>(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint32_t alpha = 0xFF;
            if (x == 0 && y == 0) alpha = 0;
            if (y == height / 2) alpha = 0x80;
            bitmap->pixels[static_cast<std::size_t>(y * width + x)] =
                alpha << 24 | hue | static_cast<std::uint32_t>((20 * x) << 8 | (15 * y));
        }
    }
    return bitmap;
}

struct Window {
    double scale;
    int width, height;
};

class Crowd : public SdlRenderer, public ::testing::WithParamInterface<Window> {
protected:
    // Sprites as the game makes them and some it does not: people standing and walking on whole
    // and fractional positions, young ones scaled down, dead ones turned a quarter, some turned by
    // any angle, faded, with a rectangle that overhangs their picture on any side (only the
    // picture's own area is filled), with a fill matrix that moves the picture off its rectangle,
    // and some across the stage's edges.
    void populate() {
        const auto opaque = figure(7, 11, 0xC00000);
        const auto other = figure(7, 11, 0x600000);
        platform::SplitMix64 draws{20240601};
        for (int i = 0; i < 600; ++i) {
            const double x = draws.nextUnit() * 840 - 20;
            const double y = draws.nextUnit() * 640 - 20;
            auto sprite = addSprite(i % 2 == 0 ? std::trunc(x) : x, i % 2 == 0 ? std::trunc(y) : y);
            if (i % 11 == 0) sprite->alpha = 0.5;
            platform::Graphics& g = sprite->graphics();
            const auto& bitmap = i % 3 == 0 ? other : opaque;
            switch (i % 9) {
                case 1:
                    sprite->scaleX = sprite->scaleY = 0.1 + 0.9 * draws.nextUnit();
                    break;
                case 2:
                    sprite->rotation = i % 2 == 0 ? 90 : -90;
                    break;
                case 3:
                    sprite->rotation = draws.nextUnit() * 360;
                    break;
                case 4:
                    g.beginBitmapFill(bitmap, nullptr, false);
                    g.drawRect(-2, -3, 12, 16);
                    continue;
                case 5:
                    g.beginBitmapFill(bitmap, nullptr, false);
                    g.drawRect(0, 0, i % 2 == 0 ? 7 : 9, i % 2 == 0 ? 14 : 11);
                    continue;
                case 6: {
                    platform::Matrix moved;
                    moved.translate(i % 2 == 0 ? 0.5 : -0.5, i % 2 == 0 ? 1.25 : -1.25);
                    g.beginBitmapFill(bitmap, &moved, false);
                    g.drawRect(0, 0, 7, 11);
                    continue;
                }
                default:
                    break;
            }
            g.beginBitmapFill(bitmap, nullptr, false);
            g.drawRect(0, 0, 7, 11);
        }
    }
};

TEST_P(Crowd, DrawnTheQuickWayIsTheCrowdDrawnTheCarefulWay) {
    const Window& window = GetParam();
    open(window.width, window.height);
    ASSERT_NEAR(painter->viewportFor(stage).scale, window.scale, 1e-6);
    populate();

    const auto quick = draw();
    painter->clipEveryPiece(true);
    const auto careful = draw();

    // Every texel has some red: neither the stage colour nor the black bars.
    int crowd = 0;
    for (int y = 0; y < careful.height(); ++y)
        for (int x = 0; x < careful.width(); ++x) crowd += careful.rgb(x, y) != kStageColour && careful.rgb(x, y) != 0;
    EXPECT_GT(crowd, careful.width() * careful.height() / 20) << "the crowd is drawn at all";
    EXPECT_EQ(sdltest::differingPixels(quick, careful), 0);
}

constexpr Window kWindows[] = {{1.0, 800, 600}, {1.166667, 1000, 700}, {0.6, 480, 360}, {1.5425, 1234, 926}};

INSTANTIATE_TEST_SUITE_P(, Crowd, ::testing::ValuesIn(kWindows), [](const auto& info) {
    return "scale_" + std::to_string(static_cast<int>(std::lround(info.param.scale * 1e6)));
});

}  // namespace
