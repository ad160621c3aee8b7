#include "platform/Graphics.h"

#include <algorithm>
#include <utility>

namespace platform {

namespace {

using Type = GraphicsCommand::Type;

bool isPenOnly(Type type) {
    return type == Type::LineStyle || type == Type::MoveTo;
}

bool isShape(Type type) {
    return type == Type::DrawRect || type == Type::DrawCircle || type == Type::LineTo;
}

// Only pen-only commands are ever compared, so only their fields matter.
bool samePenState(const GraphicsCommand& a, const GraphicsCommand& b) {
    if (a.type == Type::LineStyle) return a.line == b.line;
    return a.x == b.x && a.y == b.y;
}

GraphicsCommand command(Type type) {
    GraphicsCommand c{};
    c.type = type;
    return c;
}

GraphicsCommand point(Type type, double x, double y) {
    auto c = command(type);
    c.x = x;
    c.y = y;
    return c;
}

}  // namespace

void Graphics::clear() {
    commands_.clear();
    lineStyle_.reset();
    ++revision_;
}

void Graphics::beginFill(std::uint32_t color, double alpha) {
    auto c = command(Type::BeginFill);
    c.color = color;
    c.alpha = alpha;
    record(std::move(c), false);
}

void Graphics::beginBitmapFill(std::shared_ptr<BitmapData> bitmap, const Matrix* matrix, bool repeat, bool smooth) {
    auto c = command(Type::BeginBitmapFill);
    c.bitmap = std::move(bitmap);
    if (matrix) c.matrix = *matrix;
    c.repeat = repeat;
    c.smooth = smooth;
    record(std::move(c), false);
}

void Graphics::endFill() {
    record(command(Type::EndFill), false);
}

void Graphics::lineStyle(std::optional<double> thickness, std::uint32_t color, double alpha) {
    if (thickness)
        lineStyle_ = LineStyle{*thickness, color, alpha};
    else
        lineStyle_.reset();
    auto c = command(Type::LineStyle);
    c.line = lineStyle_;
    record(std::move(c), true);
}

void Graphics::moveTo(double x, double y) {
    record(point(Type::MoveTo, x, y), true);
}

void Graphics::lineTo(double x, double y) {
    record(point(Type::LineTo, x, y), false);
}

void Graphics::drawRect(double x, double y, double width, double height) {
    auto c = point(Type::DrawRect, x, y);
    c.w = width;
    c.h = height;
    record(std::move(c), false);
}

void Graphics::drawCircle(double x, double y, double radius) {
    auto c = point(Type::DrawCircle, x, y);
    c.w = radius;
    record(std::move(c), false);
}

int Graphics::shapeCount() const {
    return static_cast<int>(
        std::count_if(commands_.begin(), commands_.end(), [](const GraphicsCommand& c) { return isShape(c.type); }));
}

void Graphics::record(GraphicsCommand command, bool penOnly) {
    if (penOnly) {
        for (auto it = commands_.rbegin(); it != commands_.rend() && isPenOnly(it->type); ++it) {
            if (it->type != command.type) continue;
            if (samePenState(*it, command)) return;
            *it = std::move(command);
            ++revision_;
            return;
        }
    }
    commands_.push_back(std::move(command));
    ++revision_;
}

}  // namespace platform
