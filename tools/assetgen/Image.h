#pragma once
// A small RGBA canvas for pixel art, written out as PNG.
#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace assetgen {

constexpr std::uint32_t clear = 0x00000000u;

// 0xRRGGBB made opaque.
constexpr std::uint32_t rgb(std::uint32_t c) {
    return 0xFF000000u | c;
}

using Palette = std::map<char, std::uint32_t>;

class Image {
public:
    Image(int width, int height) : w(width), h(height), pixels(static_cast<std::size_t>(width * height), clear) {}

    int w;
    int h;
    std::vector<std::uint32_t> pixels;  // 0xAARRGGBB, top row first

    void set(int x, int y, std::uint32_t c);
    std::uint32_t get(int x, int y) const;
    void fill(int x0, int y0, int width, int height, std::uint32_t c);
    // Paints one character per pixel from the top-left corner; '.' and characters the palette
    // lacks leave the pixel as it is.
    void paint(int x0, int y0, std::initializer_list<const char*> rows, const Palette& palette);
    // Writes a PNG; false with a message on standard error when it cannot.
    bool savePng(const std::string& path) const;
};

// A deterministic source of numbers for textures, independent of the platform's generators.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state(seed) {}
    std::uint32_t next();
    double unit() { return static_cast<double>(next()) / 4294967296.0; }  // [0, 1)

private:
    std::uint32_t state;
};

}  // namespace assetgen
