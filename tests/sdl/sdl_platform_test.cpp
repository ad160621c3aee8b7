/*
 * Tests loadImage, which decodes a PNG file into BitmapData holding one 32-bit ARGB value per
 * pixel, row after row, or returns false with a reason, and showErrorBox, which writes its title
 * and text to standard error when neither DISPLAY nor WAYLAND_DISPLAY is set.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

#include "platform/BitmapData.h"
#include "platform/sdl/SdlBackend.h"
#include "platform/sdl/SdlHandles.h"
#include "sdl/SdlTestSupport.h"

namespace {

using platform::sdl::loadImage;

TEST(SdlImageLoader, DecodesAPngIntoArgbPixelsRowByRow) {
    const sdltest::ScratchDir scratch;
    // Six ARGB values for the 3 by 2 surface, row by row; they must come back unchanged and in the
    // same order.
    const std::uint32_t source[6] = {0xFFFF0000, 0xFF00FF00, 0x80000080, 0x00000000, 0xFFFFFFFF, 0xFF123456};
    const platform::sdl::SurfaceHandle surface(SDL_CreateRGBSurfaceWithFormat(0, 3, 2, 32, SDL_PIXELFORMAT_ARGB8888));
    ASSERT_NE(surface, nullptr);
    for (int y = 0; y < 2; ++y)
        std::memcpy(static_cast<char*>(surface->pixels) + y * surface->pitch, source + 3 * y, 12);
    const std::string path = scratch.file("three-by-two.png");
    ASSERT_EQ(IMG_SavePNG(surface.get(), path.c_str()), 0) << IMG_GetError();

    platform::BitmapData bitmap;
    std::string reason;
    ASSERT_TRUE(loadImage(path, bitmap, reason)) << reason;
    EXPECT_EQ(bitmap.width, 3);
    EXPECT_EQ(bitmap.height, 2);
    ASSERT_EQ(bitmap.pixels.size(), 6u);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(bitmap.pixels[i], source[i]) << "pixel " << i;
}

TEST(SdlImageLoader, AFileItCannotReadGivesFalseAndAReason) {
    const sdltest::ScratchDir scratch;
    sdltest::writeWav(scratch.file("a-sound.png"), 10);
    const platform::sdl::SurfaceHandle surface(SDL_CreateRGBSurfaceWithFormat(0, 2, 2, 32, SDL_PIXELFORMAT_ARGB8888));
    // A BMP under a .png name: the loader must refuse it by its content, not by its name.
    ASSERT_EQ(SDL_SaveBMP(surface.get(), scratch.file("a-bmp.png").c_str()), 0);  // decodable, but not a PNG
    std::ofstream(scratch.file("cut-short.png"), std::ios::binary)
        .write("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR\0\0\0\x02\0\0\0\x02\x08\x06", 26);
    // The first three reasons come from the loader; the fourth comes from the decoder, so only its
    // being non-empty is checked.
    const std::pair<std::string, std::string> cases[] = {
        {"missing.png", "not found"},
        {"a-sound.png", "not a PNG image"},
        {"a-bmp.png", "not a PNG image"},
        {"cut-short.png", ""},  // the decoder's own words
    };
    for (const auto& [name, expected] : cases) {
        SCOPED_TRACE(name);
        platform::BitmapData bitmap;
        std::string reason;
        EXPECT_FALSE(loadImage(scratch.file(name), bitmap, reason));
        if (expected.empty())
            EXPECT_FALSE(reason.empty());
        else
            EXPECT_EQ(reason, expected);
    }
}

TEST(SdlErrorBox, WithoutADisplayTheTextGoesToStandardError) {
    // Both display variables are unset, so no window can show the box.
    const sdltest::EnvOverride display{"DISPLAY", std::nullopt};
    const sdltest::EnvOverride wayland{"WAYLAND_DISPLAY", std::nullopt};
    testing::internal::CaptureStderr();
    platform::sdl::showErrorBox("Error", "the world fell over");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error: the world fell over\n");
}

}  // namespace
