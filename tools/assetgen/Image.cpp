/*
 * Draws into an in-memory buffer of 32-bit pixels and writes it out as a PNG through SDL and
 * SDL_image. Reads and writes are clipped to the image, so fill and paint can run past its edges.
 * Paint turns characters of text rows into colours through a palette. Noise gives a repeatable
 * xorshift sequence.
 */
#include "Image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace assetgen {

void Image::set(int x, int y, std::uint32_t c) {
    // A write outside the image is dropped, so shapes that hang over an edge are clipped.
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    pixels[static_cast<std::size_t>(y * w + x)] = c;
}

std::uint32_t Image::get(int x, int y) const {
    // A read outside the image gives clear and never touches the buffer.
    if (x < 0 || y < 0 || x >= w || y >= h) return clear;
    return pixels[static_cast<std::size_t>(y * w + x)];
}

void Image::fill(int x0, int y0, int width, int height, std::uint32_t c) {
    for (int y = y0; y < y0 + height; ++y)
        for (int x = x0; x < x0 + width; ++x) set(x, y, c);
}

void Image::paint(int x0, int y0, std::initializer_list<const char*> rows, const Palette& palette) {
    int y = y0;
    for (const char* row : rows) {
        // A character missing from the palette leaves its pixel unchanged, so it acts as
        // transparent.
        for (int i = 0; row[i] != '\0'; ++i) {
            const auto found = palette.find(row[i]);
            if (found != palette.end()) set(x0 + i, y, found->second);
        }
        ++y;
    }
}

bool Image::savePng(const std::string& path) const {
    const std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> surface(
        SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888), &SDL_FreeSurface);
    if (!surface) {
        std::fprintf(stderr, "assetgen: cannot make a surface for %s: %s\n", path.c_str(), SDL_GetError());
        return false;
    }
    // Rows are copied one at a time because the surface's pitch can be wider than w * 4 bytes.
    for (int y = 0; y < h; ++y)
        std::memcpy(static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch,
                    &pixels[static_cast<std::size_t>(y * w)], static_cast<std::size_t>(w) * sizeof(std::uint32_t));
    if (IMG_SavePNG(surface.get(), path.c_str()) != 0) {
        std::fprintf(stderr, "assetgen: cannot write %s: %s\n", path.c_str(), IMG_GetError());
        return false;
    }
    return true;
}

// A state of zero stays zero on every call, so the sequence needs a nonzero seed.
std::uint32_t Noise::next() {
    // xorshift32: small, fast and the same everywhere.
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

}  // namespace assetgen
