#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/BitmapData.h"
#include "platform/Matrix.h"

namespace platform {

struct LineStyle {
    double thickness = 0;  // 0 is a one-pixel hairline
    std::uint32_t color = 0;
    double alpha = 1;
    bool operator==(const LineStyle&) const = default;
};

struct GraphicsCommand {
    enum class Type { BeginFill, BeginBitmapFill, EndFill, LineStyle, MoveTo, LineTo, DrawRect, DrawCircle };
    Type type;
    // BeginFill
    std::uint32_t color = 0;
    double alpha = 1;
    // BeginBitmapFill
    std::shared_ptr<BitmapData> bitmap;
    std::optional<Matrix> matrix;
    bool repeat = true;
    bool smooth = false;
    // LineStyle (thickness, color, alpha); nullopt thickness means "no line"
    std::optional<LineStyle> line;
    // MoveTo/LineTo: x, y. DrawRect: x, y, w, h. DrawCircle: x, y, radius in w.
    double x = 0, y = 0, w = 0, h = 0;
};

// Retained vector drawing: the calls are recorded in order and the back end turns them into
// triangles every frame. Tests read the recorded commands.
//
// Pen-only calls (lineStyle, moveTo) that no drawing call follows leave nothing on screen, so a run
// of them is folded into its last state instead of growing the list: code that moves the pen every
// frame without drawing must not make the drawing grow without bound. A run therefore holds at most
// one LineStyle and one MoveTo; a later call of the same kind replaces the earlier one in place (the
// two kinds commute: a line style does not move the pen, a move does not change the style). A call
// that changes nothing leaves the revision alone.
class Graphics {
public:
    void clear();
    void beginFill(std::uint32_t color, double alpha = 1.0);
    void beginBitmapFill(std::shared_ptr<BitmapData> bitmap, const Matrix* matrix = nullptr, bool repeat = true,
                         bool smooth = false);
    void endFill();
    void lineStyle(std::optional<double> thickness = std::nullopt, std::uint32_t color = 0, double alpha = 1.0);
    void moveTo(double x, double y);
    // The same as moveTo(x, y) followed by lineStyle with `style`, in one call: code that moves the pen
    // to each of many points with the same style (the path search, every expansion) mostly only moves
    // the run's MoveTo, and this does just that.
    void moveToWithStyle(double x, double y, const LineStyle& style);
    void lineTo(double x, double y);
    void drawRect(double x, double y, double width, double height);
    void drawCircle(double x, double y, double radius);

    const std::vector<GraphicsCommand>& commands() const { return commands_; }
    // The line style in force after the last call (nullopt: no line).
    std::optional<LineStyle> currentLineStyle() const { return lineStyle_; }
    // Counts the drawing calls (rect, circle, lineTo) recorded since the last clear.
    int shapeCount() const;
    // Bumped by every change, so a back end can cache what it built from the commands.
    std::uint64_t revision() const { return revision_; }

private:
    // The command of this pen-only kind in the run of pen-only calls at the end, if any: a later call
    // of the same kind updates it in place, without building a command to compare.
    GraphicsCommand* pendingPen(GraphicsCommand::Type type);
    void record(GraphicsCommand command);
    std::vector<GraphicsCommand> commands_;
    std::optional<LineStyle> lineStyle_;
    std::uint64_t revision_ = 0;
};

}  // namespace platform
