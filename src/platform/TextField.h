#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "platform/DisplayObject.h"
#include "platform/TextFormat.h"

namespace platform {

enum class TextFieldAutoSize { NONE, LEFT, RIGHT, CENTER };

struct TextSize {
    double width = 0;
    double height = 0;
};

// A label. With autoSize other than NONE the field fits its text (plus a 2-pixel gutter on every
// side) whenever the text, format or autoSize changes: LEFT keeps the left edge, RIGHT the right
// edge and CENTER the centre of the box that x and width gave. Text may span lines on "\n".
class TextField : public DisplayObject {
public:
    TextFormat defaultTextFormat;
    bool selectable = true;
    bool background = false;

    const std::string& text() const { return text_; }
    void setText(std::string text);
    TextFieldAutoSize autoSize() const { return autoSize_; }
    void setAutoSize(TextFieldAutoSize mode);
    void setDefaultTextFormat(const TextFormat& format);

    double width() const { return width_; }
    double height() const { return height_; }
    void setWidth(double w) {
        width_ = w;
        fittedFor_ = 0;
        ++revision_;
    }
    void setHeight(double h) {
        height_ = h;
        fittedFor_ = 0;
        ++revision_;
    }
    // Bumped when the text or format changes, so the back end renders a label's texture only then.
    std::uint64_t revision() const { return revision_; }

    // Measures one line of text in a format. The SDL back end installs a font-based measure; the
    // default, for headless use, is a fixed-pitch estimate.
    using Measure = std::function<TextSize(const TextFormat&, const std::string& line)>;
    static void setMeasure(Measure measure);                                        // null: the default
    static TextSize fixedPitch(const TextFormat& format, const std::string& line);  // the default
    static TextSize measure(const TextFormat& format, const std::string& text);  // all lines

private:
    // Which installed measure the box was last fitted with (0: not since its size was set).
    static std::uint64_t measureGeneration();
    void fit();
    std::string text_;
    TextFieldAutoSize autoSize_ = TextFieldAutoSize::NONE;
    double width_ = 100;
    double height_ = 100;
    std::uint64_t revision_ = 0;
    std::uint64_t fittedFor_ = 0;
};

}  // namespace platform
