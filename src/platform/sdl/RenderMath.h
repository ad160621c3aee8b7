#pragma once
// The small arithmetic that the renderer's parts pass between them: points, the matrices that take
// them to output pixels, and colours with their alpha in SDL's form.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/Matrix.h"

namespace platform::sdl {

struct Point {
    double x;
    double y;
};

// `child` first, then `parent`.
inline platform::Matrix concat(const platform::Matrix& parent, const platform::Matrix& child) {
    platform::Matrix m = child;
    m.concat(parent);
    return m;
}

inline Point apply(const platform::Matrix& m, Point p) {
    Point out{};
    m.transformPoint(p.x, p.y, out.x, out.y);
    return out;
}

inline double determinant(const platform::Matrix& m) {
    return m.a * m.d - m.b * m.c;
}

inline std::vector<Point> rectangle(double x, double y, double w, double h) {
    return {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
}

// An 0xRRGGBB colour with an alpha from 0 to 1 (clamped).
inline SDL_Color colorOf(std::uint32_t rgb, double alpha) {
    const double a = std::clamp(alpha, 0.0, 1.0);
    return SDL_Color{static_cast<Uint8>((rgb >> 16) & 0xFF), static_cast<Uint8>((rgb >> 8) & 0xFF),
                     static_cast<Uint8>(rgb & 0xFF), static_cast<Uint8>(std::lround(a * 255.0))};
}

}  // namespace platform::sdl
