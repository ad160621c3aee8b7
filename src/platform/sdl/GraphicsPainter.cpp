#include "platform/sdl/GraphicsPainter.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <optional>

namespace platform::sdl {

using platform::Matrix;

namespace {

constexpr int kCircleSegments = 48;

void circleInto(double cx, double cy, double radius, std::vector<Point>& points) {
    points.clear();
    for (int i = 0; i < kCircleSegments; ++i) {
        const double angle = 2.0 * std::numbers::pi * i / kCircleSegments;
        points.push_back({cx + radius * std::cos(angle), cy + radius * std::sin(angle)});
    }
}

void rectangleInto(double x, double y, double w, double h, std::vector<Point>& points) {
    points.assign({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}});
}

// Layers of one translucent rectangle. A Graphics that is drawn into again and again without being
// cleared can hold the same rectangle under the same translucent fill many times over, each layer
// darkening what lies below a little more. A run of such layers (the same solid fill and the same
// rectangle again and again, with nothing between them but pen moves and line styles, and the same
// line style at every layer) is drawn as one fill with the alpha of all its layers together: the
// same picture in one pass instead of one per layer, and without the rounding that each 8-bit blend
// adds. A stroke must then be opaque or absent, so that the last one covers the others.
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

}  // namespace

// Fill and line state work as in a vector drawing API: a fill stays in force until endFill or
// clear and fills every rectangle and circle drawn under it; the line style strokes their outlines
// and the segments of moveTo/lineTo. Paths made of lineTo are stroked only, never filled.
void GraphicsPainter::draw(const platform::Graphics& graphics, const Matrix& toScreen, double alpha) {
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
        const BitmapTextures::Uploaded texture = textures_.textureFor(*fill->bitmap);
        if (!texture.texture) return;
        const TextureFill source{texture.texture,      fill->bitmap->width,
                                 fill->bitmap->height, fill->matrix.value_or(Matrix{}),
                                 fill->repeat,         fill->smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest,
                                 texture.opaque,       texture.upload};
        tiles_.draw(polygon, source, toScreen, colorOf(0xFFFFFF, alpha));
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
                std::vector<Point>& rect = shape_;
                rectangleInto(command.x, command.y, command.w, command.h, rect);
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
                circleInto(command.x, command.y, command.w, shape_);
                drawShape(shape_);
                break;
        }
    }
}

void GraphicsPainter::fillSolid(const std::vector<Point>& polygon, const Matrix& toScreen, SDL_Color color) {
    if (polygon.size() < 3) return;
    batch_.use(nullptr, SDL_ScaleModeNearest);
    std::vector<SDL_Vertex>& corners = vertices_;
    corners.clear();
    for (const Point& p : polygon) {
        const Point s = apply(toScreen, p);
        corners.push_back(SDL_Vertex{{static_cast<float>(s.x), static_cast<float>(s.y)}, color, {0, 0}});
    }
    batch_.addFan(corners);
}

// A segment is a quad of the line's thickness with square ends, so the corners of an outline
// close. Thickness 0 is a hairline: one output pixel wide at any scale.
void GraphicsPainter::strokeSegment(Point from, Point to, const platform::LineStyle& line, const Matrix& toScreen,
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
    fillQuad(corners, colorOf(line.color, line.alpha * alpha));
}

void GraphicsPainter::strokeClosed(const std::vector<Point>& polygon, const platform::LineStyle& line,
                                   const Matrix& toScreen, double alpha) {
    for (std::size_t i = 0; i < polygon.size(); ++i)
        strokeSegment(polygon[i], polygon[(i + 1) % polygon.size()], line, toScreen, alpha);
}

// The corners are in output pixels already.
void GraphicsPainter::fillQuad(const Point (&corners)[4], SDL_Color color) {
    batch_.use(nullptr, SDL_ScaleModeNearest);
    std::vector<SDL_Vertex>& quad = vertices_;
    quad.clear();
    for (const Point& c : corners)
        quad.push_back(SDL_Vertex{{static_cast<float>(c.x), static_cast<float>(c.y)}, color, {0, 0}});
    batch_.addFan(quad);
}

}  // namespace platform::sdl
