/*
 * Records vector drawing calls as commands and bumps a revision on each change. Fill and drawing
 * calls always append through record(). lineStyle and moveTo first use pendingPen() to look for a
 * command of their kind in the trailing run of pen-only commands and update it in place, so a run
 * keeps at most one of each. lineStyle_ tracks the style in force apart from the list, and clear()
 * resets both.
 */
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

GraphicsCommand command(Type type) {
    // The braces value-initialise type, which has no default of its own, before the caller sets
    // it.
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
    // After clear, currentLineStyle() reports no line until lineStyle is called again.
    lineStyle_.reset();
    ++revision_;
}

void Graphics::beginFill(std::uint32_t color, double alpha) {
    auto c = command(Type::BeginFill);
    c.color = color;
    c.alpha = alpha;
    record(std::move(c));
}

void Graphics::beginBitmapFill(std::shared_ptr<BitmapData> bitmap, const Matrix* matrix, bool repeat, bool smooth) {
    auto c = command(Type::BeginBitmapFill);
    c.bitmap = std::move(bitmap);
    if (matrix) c.matrix = *matrix;
    c.repeat = repeat;
    c.smooth = smooth;
    record(std::move(c));
}

void Graphics::endFill() {
    record(command(Type::EndFill));
}

void Graphics::lineStyle(std::optional<double> thickness, std::uint32_t color, double alpha) {
    if (thickness)
        lineStyle_ = LineStyle{*thickness, color, alpha};
    else
        lineStyle_.reset();
    // For example, lineStyle(1), moveTo(0,0), lineStyle(2) finds the first style command behind
    // the move and rewrites it to thickness 2, leaving two commands. An unchanged style returns
    // without touching the revision.
    if (GraphicsCommand* const pending = pendingPen(Type::LineStyle)) {
        if (pending->line == lineStyle_) return;
        pending->line = lineStyle_;
        ++revision_;
        return;
    }
    auto c = command(Type::LineStyle);
    c.line = lineStyle_;
    record(std::move(c));
}

void Graphics::moveTo(double x, double y) {
    // Same folding as lineStyle: an identical point returns early and keeps the revision.
    if (GraphicsCommand* const pending = pendingPen(Type::MoveTo)) {
        if (pending->x == x && pending->y == y) return;
        pending->x = x;
        pending->y = y;
        ++revision_;
        return;
    }
    record(point(Type::MoveTo, x, y));
}

void Graphics::moveToWithStyle(double x, double y, const LineStyle& style) {
    // A run holds at most one command of each pen-only kind: when its last two are a move and this
    // very style (in either order), they are the whole run, the style is the one in force (the run's
    // style command is the last style call's), the style call would change nothing, and only the
    // move is left to update.
    const std::size_t n = commands_.size();
    if (n >= 2) {
        GraphicsCommand& last = commands_[n - 1];
        GraphicsCommand& before = commands_[n - 2];
        GraphicsCommand* move = nullptr;
        const GraphicsCommand* styled = nullptr;
        if (last.type == Type::MoveTo && before.type == Type::LineStyle) {
            move = &last;
            styled = &before;
        } else if (last.type == Type::LineStyle && before.type == Type::MoveTo) {
            move = &before;
            styled = &last;
        }
        if (move && styled->line == style) {
            if (move->x == x && move->y == y) return;
            move->x = x;
            move->y = y;
            ++revision_;
            return;
        }
    }
    // Otherwise the two ordinary calls run, and each one folds into the trailing run on its own.
    moveTo(x, y);
    lineStyle(style.thickness, style.color, style.alpha);
}

void Graphics::lineTo(double x, double y) {
    record(point(Type::LineTo, x, y));
}

void Graphics::drawRect(double x, double y, double width, double height) {
    auto c = point(Type::DrawRect, x, y);
    c.w = width;
    c.h = height;
    record(std::move(c));
}

void Graphics::drawCircle(double x, double y, double radius) {
    auto c = point(Type::DrawCircle, x, y);
    // The radius goes in w; h stays 0.
    c.w = radius;
    record(std::move(c));
}

int Graphics::shapeCount() const {
    return static_cast<int>(
        std::count_if(commands_.begin(), commands_.end(), [](const GraphicsCommand& c) { return isShape(c.type); }));
}

GraphicsCommand* Graphics::pendingPen(GraphicsCommand::Type type) {
    // The scan goes back only while commands are pen-only. Any fill or drawing command ends the
    // run, so a new pen command is appended after it.
    for (auto it = commands_.rbegin(); it != commands_.rend() && isPenOnly(it->type); ++it)
        if (it->type == type) return &*it;
    return nullptr;
}

void Graphics::record(GraphicsCommand command) {
    commands_.push_back(std::move(command));
    ++revision_;
}

}  // namespace platform
