#include "platform/sdl/Renderer.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <string_view>

#include "platform/DisplayObjectContainer.h"
#include "platform/sdl/Fonts.h"
#include "platform/sdl/LossReport.h"

namespace platform::sdl {

using platform::Matrix;
using Point = Renderer::Point;

namespace {

constexpr int kCircleSegments = 48;
// A fill that would need more tiles than this is degenerate (a near-singular matrix); skip it
// rather than stall the frame.
constexpr double kMaxTiles = 1e6;

// `child` first, then `parent`.
Matrix concat(const Matrix& parent, const Matrix& child) {
    Matrix m = child;
    m.concat(parent);
    return m;
}

Point apply(const Matrix& m, Point p) {
    Point out{};
    m.transformPoint(p.x, p.y, out.x, out.y);
    return out;
}

// SDL's software renderer blits an upright textured rectangle at a position and size each cut to
// whole pixels, so two tiles that meet at a fractional position leave the pixel column or row
// between them uncovered. With every corner on a whole output pixel, tiles that share an edge meet
// exactly on any renderer, and the repeating fill is drawn as one surface.
Point onWholePixels(Point p) {
    return {std::round(p.x), std::round(p.y)};
}

double determinant(const Matrix& m) {
    return m.a * m.d - m.b * m.c;
}

std::vector<Point> rectangle(double x, double y, double w, double h) {
    return {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
}

std::vector<Point> circle(double cx, double cy, double radius) {
    std::vector<Point> points;
    points.reserve(kCircleSegments);
    for (int i = 0; i < kCircleSegments; ++i) {
        const double angle = 2.0 * std::numbers::pi * i / kCircleSegments;
        points.push_back({cx + radius * std::cos(angle), cy + radius * std::sin(angle)});
    }
    return points;
}

SDL_Color colorOf(std::uint32_t rgb, double alpha) {
    const double a = std::clamp(alpha, 0.0, 1.0);
    return SDL_Color{static_cast<Uint8>((rgb >> 16) & 0xFF), static_cast<Uint8>((rgb >> 8) & 0xFF),
                     static_cast<Uint8>(rgb & 0xFF), static_cast<Uint8>(std::lround(a * 255.0))};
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

// The death fade lays the same translucent rectangle over the world once per frame. A run of such
// layers (the same solid fill and the same rectangle again and again, with nothing between them but
// pen moves and line styles, and the same line style at every layer) is drawn as one fill with the
// alpha of all its layers: the same picture in one pass instead of dozens, and without the rounding
// that each 8-bit blend adds. A stroke must then be opaque or absent, so that the last one covers
// the others.
struct LayerRun {
    int layers = 1;
    std::size_t last = 0;  // the run's last command, a DrawRect
    Point pen{0, 0};       // the pen after it
};

bool sameRect(const platform::GraphicsCommand& a, const platform::GraphicsCommand& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

LayerRun layerRun(const std::vector<platform::GraphicsCommand>& commands, std::size_t at,
                  const platform::GraphicsCommand& fill, const std::optional<platform::LineStyle>& line, Point pen) {
    using Type = platform::GraphicsCommand::Type;
    LayerRun run{1, at, pen};
    std::optional<platform::LineStyle> lineNow = line;
    std::size_t i = at + 1;
    while (i < commands.size()) {
        const platform::GraphicsCommand& next = commands[i];
        if (next.type == Type::LineStyle) {
            lineNow = next.line;
        } else if (next.type == Type::MoveTo) {
            pen = {next.x, next.y};
        } else if (next.type == Type::BeginFill && next.color == fill.color && next.alpha == fill.alpha) {
            // the same fill again: the rectangle must follow
        } else if (next.type == Type::DrawRect && sameRect(next, commands[at]) && lineNow == line) {
            ++run.layers;
            run.last = i;
            run.pen = pen;
        } else {
            break;
        }
        ++i;
    }
    return run;
}

bool allOpaque(const platform::BitmapData& bitmap) {
    return std::all_of(bitmap.pixels.begin(), bitmap.pixels.end(),
                       [](std::uint32_t argb) { return (argb >> 24) == 0xFF; });
}

std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('\n', start);
        std::string_view line =
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return lines;
}

// A bitmap's texture, kept in BitmapData::backendCache. It belongs to one renderer; once that
// renderer is gone SDL has freed the texture with it, so it must not be destroyed again.
struct BitmapTexture {
    std::weak_ptr<int> rendererLife;
    TextureHandle texture;
    int width = 0;
    int height = 0;
    bool opaque = false;
    BitmapTexture() = default;
    BitmapTexture(const BitmapTexture&) = delete;
    BitmapTexture& operator=(const BitmapTexture&) = delete;
    ~BitmapTexture() {
        if (rendererLife.expired()) static_cast<void>(texture.release());
    }
};

}  // namespace

struct Renderer::Label {
    std::weak_ptr<const platform::DisplayObject> owner;
    bool tracked = false;  // false for a field not held by a shared_ptr: then only its revision counts
    std::uint64_t revision = 0;
    int pixelSize = 0;
    TextureHandle texture;
    int width = 0;
    int height = 0;
    std::uint64_t lastPass = 0;
};

Renderer::Renderer(SDL_Renderer* renderer) : renderer_(renderer), life_(std::make_shared<int>(0)) {}

Renderer::~Renderer() = default;

platform::Stage::Viewport Renderer::viewportFor(const platform::Stage& stage) const {
    int w = 0;
    int h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return stage.viewportFor(w, h);
}

void Renderer::drawFrame(const platform::Stage& stage) {
    const platform::Stage::Viewport viewport = viewportFor(stage);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);

    const int left = static_cast<int>(std::lround(viewport.offsetX));
    const int top = static_cast<int>(std::lround(viewport.offsetY));
    const SDL_Rect area{left, top,
                        static_cast<int>(std::lround(viewport.offsetX + stage.stageWidth * viewport.scale)) - left,
                        static_cast<int>(std::lround(viewport.offsetY + stage.stageHeight * viewport.scale)) - top};
    // The bars; when the stage fills the output there are none, and a software renderer would
    // spend a whole-picture fill on black that the stage colour then covers.
    int outputW = 0;
    int outputH = 0;
    SDL_GetRendererOutputSize(renderer_, &outputW, &outputH);
    if (area.x > 0 || area.y > 0 || area.x + area.w < outputW || area.y + area.h < outputH) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        if (SDL_RenderClear(renderer_) < 0) reportLoss(Loss::drawing, "drawing: the window could not be cleared");
    }
    const SDL_Color background = colorOf(stage.color, 1.0);
    SDL_SetRenderDrawColor(renderer_, background.r, background.g, background.b, 255);
    if (SDL_RenderFillRect(renderer_, &area) < 0)
        reportLoss(Loss::drawing, "drawing: the stage's colour could not be drawn");

    SDL_RenderSetClipRect(renderer_, &area);
    drawDisplayList(stage, Matrix{viewport.scale, 0, 0, viewport.scale, viewport.offsetX, viewport.offsetY});
    SDL_RenderSetClipRect(renderer_, nullptr);
}

void Renderer::drawDisplayList(const platform::DisplayObject& root, const Matrix& base) {
    ++pass_;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    drawObject(root, base, 1.0);
    flush();
    std::erase_if(labels_, [this](const auto& entry) { return entry.second->lastPass != pass_; });
}

void Renderer::drawObject(const platform::DisplayObject& object, const Matrix& parent, double parentAlpha) {
    if (!object.visible) return;
    const double alpha = parentAlpha * object.alpha;
    if (alpha <= 0) return;
    const Matrix toScreen = concat(parent, object.localMatrix());
    drawGraphics(object.graphics(), toScreen, alpha);
    if (const auto* field = dynamic_cast<const platform::TextField*>(&object)) drawTextField(*field, toScreen, alpha);
    if (!object.isContainer()) return;
    for (const auto& child : static_cast<const platform::DisplayObjectContainer&>(object).children())
        if (child) drawObject(*child, toScreen, alpha);
}

// Fill and line state work as in a vector drawing API: a fill stays in force until endFill or
// clear and fills every rectangle and circle drawn under it; the line style strokes their outlines
// and the segments of moveTo/lineTo. Paths made of lineTo are stroked only, never filled.
void Renderer::drawGraphics(const platform::Graphics& graphics, const Matrix& toScreen, double alpha) {
    using Type = platform::GraphicsCommand::Type;
    const platform::GraphicsCommand* fill = nullptr;
    std::optional<platform::LineStyle> line;
    Point pen{0, 0};
    const auto fillShape = [&](const std::vector<Point>& polygon) {
        if (!fill) return;
        if (fill->type == Type::BeginFill) {
            if (fill->alpha * alpha > 0) fillSolid(polygon, toScreen, colorOf(fill->color, fill->alpha * alpha));
            return;
        }
        if (!fill->bitmap) return;
        SDL_Texture* const texture = textureFor(*fill->bitmap);
        if (!texture) return;
        const TextureFill source{texture,
                                 fill->bitmap->width,
                                 fill->bitmap->height,
                                 fill->matrix.value_or(Matrix{}),
                                 fill->repeat,
                                 fill->smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest,
                                 isOpaque(*fill->bitmap)};
        fillTextured(polygon, source, toScreen, colorOf(0xFFFFFF, alpha));
    };
    const auto drawShape = [&](const std::vector<Point>& polygon) {
        fillShape(polygon);
        if (line) strokeClosed(polygon, *line, toScreen, alpha);
    };
    const std::vector<platform::GraphicsCommand>& commands = graphics.commands();
    for (std::size_t i = 0; i < commands.size(); ++i) {
        const platform::GraphicsCommand& command = commands[i];
        switch (command.type) {
            case Type::BeginFill:
            case Type::BeginBitmapFill:
                fill = &command;
                break;
            case Type::EndFill:
                fill = nullptr;
                break;
            case Type::LineStyle:
                line = command.line;
                break;
            case Type::MoveTo:
                pen = {command.x, command.y};
                break;
            case Type::LineTo: {
                const Point to{command.x, command.y};
                if (line) strokeSegment(pen, to, *line, toScreen, alpha);
                pen = to;
                break;
            }
            case Type::DrawRect: {
                const std::vector<Point> rect = rectangle(command.x, command.y, command.w, command.h);
                const bool layerable = fill && fill->type == Type::BeginFill && (!line || line->alpha * alpha >= 1);
                const LayerRun run = layerable ? layerRun(commands, i, *fill, line, pen) : LayerRun{1, i, pen};
                if (run.layers == 1) {
                    drawShape(rect);
                    break;
                }
                const double layer = std::clamp(fill->alpha * alpha, 0.0, 1.0);
                const double layered = 1 - std::pow(1 - layer, run.layers);
                if (layered > 0) fillSolid(rect, toScreen, colorOf(fill->color, layered));
                if (line) strokeClosed(rect, *line, toScreen, alpha);
                i = run.last;
                pen = run.pen;
                break;
            }
            case Type::DrawCircle:
                drawShape(circle(command.x, command.y, command.w));
                break;
        }
    }
}

void Renderer::drawTextField(const platform::TextField& field, const Matrix& toScreen, double alpha) {
    const std::vector<Point> box = rectangle(0, 0, field.width(), field.height());
    if (field.background) fillSolid(box, toScreen, colorOf(0xFFFFFF, alpha));
    if (field.text().empty()) return;
    const double screenScale = std::sqrt(std::abs(determinant(toScreen)));
    if (screenScale <= 0) return;
    const platform::TextFormat& format = field.defaultTextFormat;
    const int pixelSize = pixelSizeFor(format.size * screenScale);
    const Label* const label = labelFor(field, pixelSize);
    if (!label || !label->texture) return;

    // Glyphs are rendered at the output's size; put their first texel on a whole output pixel so
    // they stay sharp.
    Matrix placed = toScreen;
    if (placed.b == 0 && placed.c == 0) {
        const Point origin = apply(placed, {2, 2});
        placed.tx += std::round(origin.x) - origin.x;
        placed.ty += std::round(origin.y) - origin.y;
    }
    const double texel = format.size / pixelSize;
    const TextureFill source{label->texture.get(), label->width, label->height, Matrix{texel, 0, 0, texel, 2, 2}, false,
                             SDL_ScaleModeLinear};
    fillTextured(box, source, placed, colorOf(format.color, alpha));
}

void Renderer::fillSolid(const std::vector<Point>& polygon, const Matrix& toScreen, SDL_Color color) {
    if (polygon.size() < 3) return;
    useTexture(nullptr, SDL_ScaleModeNearest);
    std::vector<SDL_Vertex> corners;
    corners.reserve(polygon.size());
    for (const Point& p : polygon) {
        const Point s = apply(toScreen, p);
        corners.push_back(SDL_Vertex{{static_cast<float>(s.x), static_cast<float>(s.y)}, color, {0, 0}});
    }
    emitFan(corners);
}

// SDL's software renderer turns two triangles that make an upright rectangle into a blit, and
// in SDL 2.26 it takes the wrong texels when their shared diagonal runs from the top-right to the
// bottom-left corner. Starting the fan at the corner nearest the top-left keeps the diagonal on the
// other pair.
void Renderer::emitFan(const std::vector<SDL_Vertex>& polygon) {
    const auto first = std::min_element(polygon.begin(), polygon.end(), [](const SDL_Vertex& a, const SDL_Vertex& b) {
        return a.position.x + a.position.y < b.position.x + b.position.y;
    });
    const int base = static_cast<int>(vertices_.size());
    vertices_.insert(vertices_.end(), first, polygon.end());
    vertices_.insert(vertices_.end(), polygon.begin(), first);
    for (int i = 1; i + 1 < static_cast<int>(polygon.size()); ++i)
        indices_.insert(indices_.end(), {base, base + i, base + i + 1});
}

// The polygon is taken into texel space, cut along the bitmap's edges (one piece per tile when
// the bitmap repeats, the bitmap's own area when it does not) and each piece is drawn with texture
// coordinates inside one tile: renderers do not all wrap texture coordinates.
void Renderer::fillTextured(const std::vector<Point>& polygon, const TextureFill& fill, const Matrix& toScreen,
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
    useTexture(fill.texture, fill.scaleMode,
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
                emitFan(corners);
            else if (!copyTurnedTile(piece, x0, y0, fill, texelsToScreen, tint))
                emitCentredFan(corners);
        }
    }
}

// A whole tile turned and uniformly scaled (a flying arrow, a fallen person) is copied with the
// renderer's own rotation: SDL's software triangle filler picks wrong texels from such small turned
// textures. Returns false when the piece is not a whole tile or the turn is not a plain rotation.
bool Renderer::copyTurnedTile(const std::vector<Point>& piece, double x0, double y0, const TextureFill& fill,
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
    flush();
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

// A segment is a quad of the line's thickness with square ends, so the corners of an outline
// close. Thickness 0 is a hairline: one output pixel wide at any scale.
void Renderer::strokeSegment(Point from, Point to, const platform::LineStyle& line, const Matrix& toScreen,
                             double alpha) {
    if (line.alpha * alpha <= 0) return;
    const bool hairline = line.thickness <= 0;
    // A hairline through whole coordinates covers the pixels right and below them, as one
    // pixel wide lines do, rather than straddling two rows.
    const auto onScreen = [&toScreen](Point p) {
        const Point s = apply(toScreen, p);
        return Point{s.x + 0.5, s.y + 0.5};
    };
    const Point a = hairline ? onScreen(from) : from;
    const Point b = hairline ? onScreen(to) : to;
    const double length = std::hypot(b.x - a.x, b.y - a.y);
    if (length <= 0) return;
    const double half = hairline ? 0.5 : line.thickness / 2;
    const double ux = (b.x - a.x) / length * half;
    const double uy = (b.y - a.y) / length * half;
    Point corners[4] = {{a.x - ux - uy, a.y - uy + ux},
                        {b.x + ux - uy, b.y + uy + ux},
                        {b.x + ux + uy, b.y + uy - ux},
                        {a.x - ux + uy, a.y - uy - ux}};
    if (!hairline)
        for (Point& corner : corners) corner = apply(toScreen, corner);
    emitQuad(corners, colorOf(line.color, line.alpha * alpha));
}

void Renderer::strokeClosed(const std::vector<Point>& polygon, const platform::LineStyle& line, const Matrix& toScreen,
                            double alpha) {
    for (std::size_t i = 0; i < polygon.size(); ++i)
        strokeSegment(polygon[i], polygon[(i + 1) % polygon.size()], line, toScreen, alpha);
}

void Renderer::emitQuad(const Point (&corners)[4], SDL_Color color) {
    useTexture(nullptr, SDL_ScaleModeNearest);
    std::vector<SDL_Vertex> quad;
    for (const Point& c : corners)
        quad.push_back(SDL_Vertex{{static_cast<float>(c.x), static_cast<float>(c.y)}, color, {0, 0}});
    emitFan(quad);
}

// The same software renderer also blits an upright rectangle whose texture is turned or mirrored
// as if it were not; a fan around the centre never looks like a rectangle to it.
void Renderer::emitCentredFan(const std::vector<SDL_Vertex>& polygon) {
    SDL_Vertex centre{{0, 0}, polygon.front().color, {0, 0}};
    for (const SDL_Vertex& v : polygon) {
        centre.position.x += v.position.x / static_cast<float>(polygon.size());
        centre.position.y += v.position.y / static_cast<float>(polygon.size());
        centre.tex_coord.x += v.tex_coord.x / static_cast<float>(polygon.size());
        centre.tex_coord.y += v.tex_coord.y / static_cast<float>(polygon.size());
    }
    const int base = static_cast<int>(vertices_.size());
    const int n = static_cast<int>(polygon.size());
    vertices_.push_back(centre);
    vertices_.insert(vertices_.end(), polygon.begin(), polygon.end());
    for (int i = 0; i < n; ++i) indices_.insert(indices_.end(), {base, base + 1 + i, base + 1 + (i + 1) % n});
}

SDL_Texture* Renderer::textureFor(const platform::BitmapData& bitmap) {
    if (bitmap.width <= 0 || bitmap.height <= 0 ||
        bitmap.pixels.size() < static_cast<std::size_t>(bitmap.width) * static_cast<std::size_t>(bitmap.height))
        return nullptr;
    if (auto cached = std::static_pointer_cast<BitmapTexture>(bitmap.backendCache)) {
        if (cached->rendererLife.lock() == life_ && cached->width == bitmap.width && cached->height == bitmap.height)
            return cached->texture.get();
    }
    auto entry = std::make_shared<BitmapTexture>();
    entry->texture.reset(
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, bitmap.width, bitmap.height));
    if (!entry->texture) {
        reportLoss(Loss::picture, "pictures: a bitmap could not be made into a texture");
        return nullptr;
    }
    if (SDL_UpdateTexture(entry->texture.get(), nullptr, bitmap.pixels.data(), bitmap.width * 4) < 0)
        reportLoss(Loss::picture, "pictures: a bitmap's pixels could not be copied into its texture");
    SDL_SetTextureBlendMode(entry->texture.get(), SDL_BLENDMODE_BLEND);
    entry->rendererLife = life_;
    entry->width = bitmap.width;
    entry->height = bitmap.height;
    entry->opaque = allOpaque(bitmap);
    ++textureUploads_;
    SDL_Texture* const texture = entry->texture.get();
    bitmap.backendCache = std::move(entry);
    return texture;
}

Renderer::Label* Renderer::labelFor(const platform::TextField& field, int pixelSize) {
    auto& slot = labels_[&field];
    const bool fresh = slot && !(slot->tracked && slot->owner.expired()) && slot->revision == field.revision() &&
                       slot->pixelSize == pixelSize;
    if (!fresh) {
        flush();  // the batch may still hold the texture about to be replaced
        slot = std::make_unique<Label>();
        slot->owner = field.weak_from_this();
        slot->tracked = !slot->owner.expired();
        slot->revision = field.revision();
        slot->pixelSize = pixelSize;
        ++labelRenders_;
        TTF_Font* const font = Fonts::instance().face(field.defaultTextFormat, pixelSize);
        if (font) {
            const std::vector<std::string_view> lines = splitLines(field.text());
            const int lineSkip = TTF_FontLineSkip(font);
            std::vector<SurfaceHandle> rendered;
            int width = 0;
            for (const std::string_view line : lines) {
                const std::string text(line);
                rendered.emplace_back(
                    text.empty() ? nullptr : TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255}));
                if (rendered.back())
                    width = std::max(width, rendered.back()->w);
                else if (!text.empty())
                    reportLoss(Loss::text, "text: a line of a label could not be rendered");
            }
            const int height = lineSkip * static_cast<int>(lines.size() - 1) + std::max(lineSkip, TTF_FontHeight(font));
            if (width > 0 && height > 0) {
                const SurfaceHandle canvas(
                    SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
                if (canvas) {
                    SDL_FillRect(canvas.get(), nullptr, 0);
                    for (std::size_t i = 0; i < rendered.size(); ++i) {
                        if (!rendered[i]) continue;
                        SDL_SetSurfaceBlendMode(rendered[i].get(), SDL_BLENDMODE_NONE);
                        SDL_Rect where{0, lineSkip * static_cast<int>(i), rendered[i]->w, rendered[i]->h};
                        SDL_BlitSurface(rendered[i].get(), nullptr, canvas.get(), &where);
                    }
                    slot->texture.reset(SDL_CreateTextureFromSurface(renderer_, canvas.get()));
                    if (slot->texture)
                        SDL_SetTextureBlendMode(slot->texture.get(), SDL_BLENDMODE_BLEND);
                    else
                        reportLoss(Loss::text, "text: a label could not be made into a texture");
                    slot->width = width;
                    slot->height = height;
                }
            }
        }
    }
    slot->lastPass = pass_;
    return slot.get();
}

void Renderer::useTexture(SDL_Texture* texture, SDL_ScaleMode mode) {
    useTexture(texture, mode, SDL_BLENDMODE_BLEND);
}

void Renderer::useTexture(SDL_Texture* texture, SDL_ScaleMode mode, SDL_BlendMode blend) {
    const bool same = texture == batchTexture_ && (texture == nullptr || (mode == batchMode_ && blend == batchBlend_));
    if (!same) {
        flush();
        batchTexture_ = texture;
        batchMode_ = mode;
        batchBlend_ = blend;
    }
}

bool Renderer::isOpaque(const platform::BitmapData& bitmap) const {
    const auto cached = std::static_pointer_cast<BitmapTexture>(bitmap.backendCache);
    return cached && cached->rendererLife.lock() == life_ && cached->opaque;
}

void Renderer::flush() {
    if (!indices_.empty()) {
        if (batchTexture_) {
            SDL_SetTextureScaleMode(batchTexture_, batchMode_);
            SDL_SetTextureBlendMode(batchTexture_, batchBlend_);
        }
        if (SDL_RenderGeometry(renderer_, batchTexture_, vertices_.data(), static_cast<int>(vertices_.size()),
                               indices_.data(), static_cast<int>(indices_.size())) < 0)
            reportLoss(Loss::drawing, "drawing: shapes and pictures could not be drawn");
    }
    vertices_.clear();
    indices_.clear();
}

}  // namespace platform::sdl
