// Open font faces are kept by recent use and bounded: every window size gives the labels new pixel
// sizes, and each open face holds a file and its glyph tables.
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/TextFormat.h"
#include "platform/sdl/FaceCache.h"
#include "platform/sdl/Fonts.h"

namespace {

using platform::sdl::FaceCache;
using platform::sdl::FontHandle;
using platform::sdl::Fonts;

constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

std::size_t openFiles() {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
    return n;
}

TEST(FaceCache, KeepsTheMostRecentlyUsedFacesAndReopensOthers) {
    ASSERT_TRUE(TTF_WasInit() > 0 || TTF_Init() == 0);
    std::vector<int> opened;
    FaceCache cache(3, [&](const std::string& file, int pixelSize) {
        opened.push_back(pixelSize);
        return FontHandle(TTF_OpenFont(file.c_str(), pixelSize));
    });
    TTF_Font* const ten = cache.get(kFontFile, 10);
    ASSERT_NE(ten, nullptr);
    cache.get(kFontFile, 11);
    cache.get(kFontFile, 12);
    EXPECT_EQ(cache.get(kFontFile, 10), ten);                    // held: not opened again, and now the most recent
    cache.get(kFontFile, 13);                                    // closes 11, the least recently used
    EXPECT_EQ(cache.get("/nonexistent/font.ttf", 14), nullptr);  // closes nothing
    EXPECT_EQ(cache.get(kFontFile, 10), ten);
    cache.get(kFontFile, 11);
    EXPECT_EQ(opened, (std::vector<int>{10, 11, 12, 13, 14, 11}));
    EXPECT_EQ(cache.size(), 3u);
    cache.clear();
    EXPECT_EQ(cache.size(), 0u);
}

// 400 window scales, each giving the labels' regular and bold faces a pixel size of its own.
TEST(FaceCache, FourHundredScalesKeepFewFacesAndFilesOpen) {
    Fonts& fonts = Fonts::instance();
    const std::size_t filesBefore = openFiles();
    for (int step = 1; step <= 400; ++step) {
        const double scale = step / 20.0;
        for (const bool bold : {false, true}) {
            const platform::TextFormat format("_sans", 20 * scale, 0x000000, bold);
            TTF_Font* const face = fonts.face(format, platform::sdl::pixelSizeFor(format.size));
            ASSERT_NE(face, nullptr) << "step " << step;
            ASSERT_GT(TTF_FontHeight(face), 0);
        }
        ASSERT_LE(fonts.openFaces(), FaceCache::kCapacity) << "step " << step;
    }
    EXPECT_LE(openFiles(), filesBefore + FaceCache::kCapacity);
}

}  // namespace
