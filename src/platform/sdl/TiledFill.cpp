#include "platform/sdl/TiledFill.h"

#include <algorithm>
#include <cmath>

#include "platform/DisplayObject.h"
#include "platform/sdl/LossReport.h"

namespace platform::sdl {

using platform::Matrix;

namespace {

// A fill that would need more tiles than this is degenerate (a near-singular matrix); skip it
// rather than stall the frame.
constexpr double kMaxTiles = 1e6;

// SDL's software renderer blits an upright textured rectangle at a position and size each cut to
// whole pixels, so two tiles that meet at a fractional position leave the pixel column or row
// between them uncovered. With every corner on a whole output pixel, tiles that share an edge meet
// exactly on any renderer, and the repeating fill is drawn as one surface.
Point onWholePixels(Point p) {
    return {std::round(p.x), std::round(p.y)};
}

// One pass of Sutherland-Hodgman: keeps the part of a convex polygon on one side of an axis line.
void clipAxis(const std::vector<Point>& in, bool alongX, double bound, bool keepGreater, std::vector<Point>& out) {
    out.clear();
    const auto coord = [alongX](const Point& p) { return alongX ? p.x : p.y; };
    const auto inside = [&](const Point& p) { return keepGreater ? coord(p) >= bound : coord(p) <= bound; };
    const auto cross = [&](const Point& a, const Point& b) {
        const double t = (bound - coord(a)) / (coord(b) - coord(a));
        Point p{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
        (alongX ? p.x : p.y) = bound;
        return p;
    };
    for (std::size_t i = 0; i < in.size(); ++i) {
        const Point& cur = in[i];
        const Point& prev = in[(i + in.size() - 1) % in.size()];
        if (inside(cur)) {
            if (!inside(prev)) out.push_back(cross(prev, cur));
            out.push_back(cur);
        } else if (inside(prev)) {
            out.push_back(cross(prev, cur));
        }
    }
}

// The part of a convex polygon inside the box, in `out` or `scratch` (the one returned): a
// repeating fill clips one polygon per tile, so the two buffers are the caller's, reused.
const std::vector<Point>& clipToBox(const std::vector<Point>& polygon, double x0, double y0, double x1, double y1,
                                    std::vector<Point>& out, std::vector<Point>& scratch) {
    clipAxis(polygon, true, x0, true, out);
    if (out.size() < 3) return out;
    clipAxis(out, true, x1, false, scratch);
    if (scratch.size() < 3) return scratch;
    clipAxis(scratch, false, y0, true, out);
    if (out.size() < 3) return out;
    clipAxis(out, false, y1, false, scratch);
    return scratch;
}

}  // namespace

void TiledFill::draw(const std::vector<Point>& polygon, const TextureFill& fill, const Matrix& toScreen,
                     SDL_Color tint) {
    if (polygon.size() < 3 || fill.width <= 0 || fill.height <= 0) return;
    if (std::abs(determinant(fill.matrix)) < 1e-12) return;
    const Matrix toTexels = fill.matrix.inverted();
    std::vector<Point> texels;
    texels.reserve(polygon.size());
    for (const Point& p : polygon) texels.push_back(apply(toTexels, p));

    const double w = fill.width;
    const double h = fill.height;
    int firstColumn = 0, lastColumn = 0, firstRow = 0, lastRow = 0;
    if (fill.repeat) {
        const auto [minX, maxX] =
            std::minmax_element(texels.begin(), texels.end(), [](auto& a, auto& b) { return a.x < b.x; });
        const auto [minY, maxY] =
            std::minmax_element(texels.begin(), texels.end(), [](auto& a, auto& b) { return a.y < b.y; });
        const double columns = std::ceil(maxX->x / w) - std::floor(minX->x / w);
        const double rows = std::ceil(maxY->y / h) - std::floor(minY->y / h);
        if (!(columns * rows <= kMaxTiles)) return;
        firstColumn = static_cast<int>(std::floor(minX->x / w));
        lastColumn = std::max(firstColumn, static_cast<int>(std::ceil(maxX->x / w)) - 1);
        firstRow = static_cast<int>(std::floor(minY->y / h));
        lastRow = std::max(firstRow, static_cast<int>(std::ceil(maxY->y / h)) - 1);
    }

    // An opaque bitmap drawn at full alpha covers what lies below it: copying its texels gives the
    // same picture as blending them, and SDL's software renderer copies several times faster.
    batch_.use(fill.texture, fill.scaleMode,
               fill.opaque && tint.a == SDL_ALPHA_OPAQUE ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    const Matrix texelsToScreen = concat(toScreen, fill.matrix);
    const bool upright = texelsToScreen.b == 0 && texelsToScreen.c == 0 && texelsToScreen.a > 0 && texelsToScreen.d > 0;
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int column = firstColumn; column <= lastColumn; ++column) {
            const double x0 = column * w;
            const double y0 = row * h;
            const std::vector<Point>& piece = clipToBox(texels, x0, y0, x0 + w, y0 + h, clipped_, clipScratch_);
            if (piece.size() < 3) continue;
            std::vector<SDL_Vertex>& corners = pieceCorners_;
            corners.clear();
            for (const Point& t : piece) {
                const Point s = upright ? onWholePixels(apply(texelsToScreen, t)) : apply(texelsToScreen, t);
                corners.push_back(SDL_Vertex{{static_cast<float>(s.x), static_cast<float>(s.y)},
                                             tint,
                                             {static_cast<float>((t.x - x0) / w), static_cast<float>((t.y - y0) / h)}});
            }
            if (upright)
                batch_.addFan(corners);
            else if (!copyTurnedTile(piece, x0, y0, fill, texelsToScreen, tint))
                batch_.addCentredFan(corners);
        }
    }
}

// A whole tile that is turned and uniformly scaled (a small picture on a turned sprite) is copied
// with the renderer's own rotation: SDL's software triangle filler picks wrong texels from such
// small turned textures. Returns false when the piece is not a whole tile or the turn is not a
// plain rotation.
bool TiledFill::copyTurnedTile(const std::vector<Point>& piece, double x0, double y0, const TextureFill& fill,
                               const Matrix& texelsToScreen, SDL_Color tint) {
    constexpr double eps = 1e-6;
    const double w = fill.width;
    const double h = fill.height;
    if (piece.size() != 4) return false;
    for (const Point& t : piece) {
        const bool onCorner = (std::abs(t.x - x0) < eps || std::abs(t.x - (x0 + w)) < eps) &&
                              (std::abs(t.y - y0) < eps || std::abs(t.y - (y0 + h)) < eps);
        if (!onCorner) return false;
    }
    const Matrix& m = texelsToScreen;
    if (std::abs(m.a - m.d) > eps || std::abs(m.b + m.c) > eps) return false;
    const double scale = std::sqrt(m.a * m.a + m.b * m.b);
    if (scale < eps) return false;
    const Point centre = apply(m, Point{x0 + w / 2, y0 + h / 2});
    const SDL_FRect dst{static_cast<float>(centre.x - w * scale / 2), static_cast<float>(centre.y - h * scale / 2),
                        static_cast<float>(w * scale), static_cast<float>(h * scale)};
    const double degrees = platform::degreesFromRadians(std::atan2(m.b, m.a));
    batch_.flush();
    SDL_SetTextureScaleMode(fill.texture, fill.scaleMode);
    SDL_SetTextureBlendMode(fill.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(fill.texture, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(fill.texture, tint.a);
    if (SDL_RenderCopyExF(renderer_, fill.texture, nullptr, &dst, degrees, nullptr, SDL_FLIP_NONE) < 0)
        reportLoss(Loss::drawing, "drawing: a turned picture could not be drawn");
    SDL_SetTextureColorMod(fill.texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(fill.texture, 255);
    return true;
}

}  // namespace platform::sdl
