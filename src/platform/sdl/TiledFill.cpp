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

// Whether every corner of the polygon lies in the box, by the same tests that clipToBox keeps them
// by: such a polygon is its own piece of the box.
bool insideBox(const std::vector<Point>& polygon, double x0, double y0, double x1, double y1) {
    return std::all_of(polygon.begin(), polygon.end(),
                       [&](const Point& p) { return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1; });
}

}  // namespace

void TiledFill::draw(const std::vector<Point>& polygon, const TextureFill& fill, const Matrix& toScreen,
                     SDL_Color tint) {
    if (polygon.size() < 3 || fill.width <= 0 || fill.height <= 0) return;
    if (std::abs(determinant(fill.matrix)) < 1e-12) return;
    const Matrix toTexels = fill.matrix.inverted();
    std::vector<Point>& texels = texels_;
    texels.clear();
    for (const Point& p : polygon) texels.push_back(apply(toTexels, p));

    const double w = fill.width;
    const double h = fill.height;
    TileRange tiles;
    if (fill.repeat) {
        const auto [minX, maxX] =
            std::minmax_element(texels.begin(), texels.end(), [](auto& a, auto& b) { return a.x < b.x; });
        const auto [minY, maxY] =
            std::minmax_element(texels.begin(), texels.end(), [](auto& a, auto& b) { return a.y < b.y; });
        const double columns = std::ceil(maxX->x / w) - std::floor(minX->x / w);
        const double rows = std::ceil(maxY->y / h) - std::floor(minY->y / h);
        if (!(columns * rows <= kMaxTiles)) return;
        tiles.firstColumn = static_cast<int>(std::floor(minX->x / w));
        tiles.lastColumn = std::max(tiles.firstColumn, static_cast<int>(std::ceil(maxX->x / w)) - 1);
        tiles.firstRow = static_cast<int>(std::floor(minY->y / h));
        tiles.lastRow = std::max(tiles.firstRow, static_cast<int>(std::ceil(maxY->y / h)) - 1);
    }

    const Matrix texelsToScreen = concat(toScreen, fill.matrix);
    if (fill.repeat && drawComposed(polygon, texels, fill, texelsToScreen, tint, tiles)) return;
    // An opaque bitmap drawn at full alpha covers what lies below it: copying its texels gives the
    // same picture as blending them, and SDL's software renderer copies several times faster.
    batch_.use(fill.texture, fill.scaleMode,
               fill.opaque && tint.a == SDL_ALPHA_OPAQUE ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    addPieces(texels, fill, texelsToScreen, tint, tiles, Point{0, 0});
}

// Each tile's piece of the polygon (texel space), `shift` taken off its output corners.
void TiledFill::addPieces(const std::vector<Point>& texels, const TextureFill& fill, const Matrix& texelsToScreen,
                          SDL_Color tint, const TileRange& tiles, Point shift) {
    const double w = fill.width;
    const double h = fill.height;
    const bool upright = texelsToScreen.b == 0 && texelsToScreen.c == 0 && texelsToScreen.a > 0 && texelsToScreen.d > 0;
    // A sprite's picture is one tile that its rectangle covers exactly: nothing to cut.
    const bool oneTile = tiles.firstColumn == tiles.lastColumn && tiles.firstRow == tiles.lastRow;
    for (int row = tiles.firstRow; row <= tiles.lastRow; ++row) {
        for (int column = tiles.firstColumn; column <= tiles.lastColumn; ++column) {
            const double x0 = column * w;
            const double y0 = row * h;
            const bool whole = oneTile && !clipEveryPiece_ && insideBox(texels, x0, y0, x0 + w, y0 + h);
            const std::vector<Point>& piece =
                whole ? texels : clipToBox(texels, x0, y0, x0 + w, y0 + h, clipped_, clipScratch_);
            if (piece.size() < 3) continue;
            std::vector<SDL_Vertex>& corners = pieceCorners_;
            corners.clear();
            for (const Point& t : piece) {
                const Point s = upright ? onWholePixels(apply(texelsToScreen, t)) : apply(texelsToScreen, t);
                corners.push_back(SDL_Vertex{{static_cast<float>(s.x - shift.x), static_cast<float>(s.y - shift.y)},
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

void TiledFill::beginPass() {
    for (Composed& composed : composed_) composed.drawn = false;
}

void TiledFill::endPass() {
    std::erase_if(composed_, [](const Composed& composed) { return !composed.drawn; });
}

void TiledFill::setComposing(bool on) {
    composing_ = on;
    if (!on) composed_.clear();
}

// The background repeats one opaque bitmap over the whole stage, and SDL's software renderer would
// blit it again tile by tile every frame. Such a fill is drawn once into a texture the size of its
// place in the output and that texture is copied afterwards, until anything that places its tiles
// changes. The copy is exact only where the tiles' pixels do not depend on what lies below them or
// on where the output clips them, and where each tile is blitted as it would be onto the output: an
// upright rectangle of an opaque bitmap at full alpha, wholly inside the output and its clipping,
// on the software renderer, composed in the output's own pixel format. Anything else is drawn tile
// by tile. Returns false when the fill is still to be drawn.
bool TiledFill::drawComposed(const std::vector<Point>& polygon, const std::vector<Point>& texels,
                             const TextureFill& fill, const Matrix& texelsToScreen, SDL_Color tint,
                             const TileRange& tiles) {
    if (!composing_ || fill.upload == 0 || !fill.opaque || polygon.size() != 4) return false;
    if (tint.r != 255 || tint.g != 255 || tint.b != 255 || tint.a != SDL_ALPHA_OPAQUE) return false;
    const Matrix& m = texelsToScreen;
    if (m.b != 0 || m.c != 0 || !(m.a > 0) || !(m.d > 0)) return false;
    const auto& t = texels;
    const bool rectangle = (t[0].y == t[1].y && t[1].x == t[2].x && t[2].y == t[3].y && t[3].x == t[0].x) ||
                           (t[0].x == t[1].x && t[1].y == t[2].y && t[2].x == t[3].x && t[3].y == t[0].y);
    if (!rectangle) return false;
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_, &info) < 0 || !(info.flags & SDL_RENDERER_SOFTWARE)) return false;

    // Every piece's corner is a corner of the rectangle or a tile edge inside it, each coordinate
    // placed on its own (the map is upright) and rounded as the pieces are: the rounded corners
    // bound them all.
    const auto [minX, maxX] = std::minmax({t[0].x, t[1].x, t[2].x, t[3].x});
    const auto [minY, maxY] = std::minmax({t[0].y, t[1].y, t[2].y, t[3].y});
    const Point low = onWholePixels(apply(m, Point{minX, minY}));
    const Point high = onWholePixels(apply(m, Point{maxX, maxY}));
    if (!(std::abs(low.x) < 1e6 && std::abs(low.y) < 1e6 && std::abs(high.x) < 1e6 && std::abs(high.y) < 1e6))
        return false;
    const SDL_Rect place{static_cast<int>(low.x), static_cast<int>(low.y), static_cast<int>(high.x - low.x),
                         static_cast<int>(high.y - low.y)};
    if (place.w <= 0 || place.h <= 0) return false;
    int outputW = 0;
    int outputH = 0;
    SDL_GetRendererOutputSize(renderer_, &outputW, &outputH);
    SDL_Rect bounds{0, 0, outputW, outputH};
    if (SDL_RenderIsClipEnabled(renderer_)) {
        SDL_Rect clip{};
        SDL_RenderGetClipRect(renderer_, &clip);
        if (!SDL_IntersectRect(&bounds, &clip, &bounds)) return false;
    }
    if (place.x < bounds.x || place.y < bounds.y || place.x + place.w > bounds.x + bounds.w ||
        place.y + place.h > bounds.y + bounds.h)
        return false;

    const auto same = [&](const Composed& c) {
        return c.source == fill.texture && c.upload == fill.upload && c.scaleMode == fill.scaleMode &&
               c.texelsToScreen.a == m.a && c.texelsToScreen.d == m.d && c.texelsToScreen.tx == m.tx &&
               c.texelsToScreen.ty == m.ty && c.corners[0].x == t[0].x && c.corners[0].y == t[0].y &&
               c.corners[1].x == t[1].x && c.corners[1].y == t[1].y && c.corners[2].x == t[2].x &&
               c.corners[2].y == t[2].y && c.corners[3].x == t[3].x && c.corners[3].y == t[3].y &&
               SDL_RectEquals(&c.place, &place);
    };
    auto found = std::find_if(composed_.begin(), composed_.end(), same);
    Composed* composed = found != composed_.end() ? &*found : compose(texels, fill, m, tiles, place);
    if (!composed) return false;
    composed->drawn = true;
    batch_.flush();
    if (SDL_RenderCopy(renderer_, composed->texture.get(), nullptr, &composed->place) < 0)
        reportLoss(Loss::drawing, "drawing: a repeated picture could not be drawn");
    return true;
}

TiledFill::Composed* TiledFill::compose(const std::vector<Point>& texels, const TextureFill& fill,
                                        const Matrix& texelsToScreen, const TileRange& tiles, SDL_Rect place) {
    batch_.flush();
    SDL_Texture* const target = SDL_GetRenderTarget(renderer_);
    Uint32 format = SDL_PIXELFORMAT_ARGB8888;
    if (target) {
        SDL_QueryTexture(target, &format, nullptr, nullptr, nullptr);
    } else if (SDL_Window* const window = SDL_RenderGetWindow(renderer_)) {
        if (const SDL_Surface* const surface = SDL_GetWindowSurface(window)) format = surface->format->format;
    }
    TextureHandle texture(SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_TARGET, place.w, place.h));
    if (!texture) return nullptr;
    SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_NONE);

    const bool clipping = SDL_RenderIsClipEnabled(renderer_);
    SDL_Rect clip{};
    SDL_RenderGetClipRect(renderer_, &clip);
    if (SDL_SetRenderTarget(renderer_, texture.get()) < 0) return nullptr;
    Uint8 r = 0, g = 0, b = 0, a = 0;
    SDL_GetRenderDrawColor(renderer_, &r, &g, &b, &a);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderClear(renderer_);
    SDL_SetRenderDrawColor(renderer_, r, g, b, a);
    batch_.use(fill.texture, fill.scaleMode, SDL_BLENDMODE_NONE);
    addPieces(texels, fill, texelsToScreen, SDL_Color{255, 255, 255, SDL_ALPHA_OPAQUE}, tiles,
              Point{static_cast<double>(place.x), static_cast<double>(place.y)});
    batch_.flush();
    SDL_SetRenderTarget(renderer_, target);
    SDL_RenderSetClipRect(renderer_, clipping ? &clip : nullptr);

    ++compositions_;
    Composed& composed = composed_.emplace_back();
    composed.source = fill.texture;
    composed.upload = fill.upload;
    composed.scaleMode = fill.scaleMode;
    composed.texelsToScreen = texelsToScreen;
    for (std::size_t i = 0; i < 4; ++i) composed.corners[i] = texels[i];
    composed.place = place;
    composed.texture = std::move(texture);
    composed.drawn = false;
    return &composed;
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
