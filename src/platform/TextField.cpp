#include "platform/TextField.h"

#include <algorithm>
#include <utility>

#include "platform/Runtime.h"

namespace platform {

namespace {

// Two pixels of gutter on every side of the text.
constexpr double kGutter = 2;

std::size_t codePoints(const std::string& line) {
    return static_cast<std::size_t>(std::count_if(
        line.begin(), line.end(), [](char ch) { return (static_cast<unsigned char>(ch) & 0xC0) != 0x80; }));
}

TextField::Measure& installedMeasure() {
    return runtime().text.measure;
}

std::uint64_t& measureCount() {
    return runtime().text.measureCount;
}

}  // namespace

// Without a font library, a fixed-pitch guess close to a bold sans-serif face.
TextSize TextField::fixedPitch(const TextFormat& format, const std::string& line) {
    return TextSize{0.6 * format.size * static_cast<double>(codePoints(line)), 1.2 * format.size};
}

// A label may be given the text it shows again every frame (the age, which changes once a second):
// that changes nothing, so the back end keeps the picture it rendered. Only a box that changed size
// since it was last fitted is fitted again.
void TextField::setText(std::string text) {
    if (text == text_) {
        if (fittedFor_ != measureGeneration()) fit();
        return;
    }
    text_ = std::move(text);
    ++revision_;
    fit();
}

void TextField::setAutoSize(TextFieldAutoSize mode) {
    autoSize_ = mode;
    ++revision_;
    fit();
}

void TextField::setDefaultTextFormat(const TextFormat& format) {
    defaultTextFormat = format;
    ++revision_;
    fit();
}

void TextField::setMeasure(Measure measure) {
    installedMeasure() = measure ? std::move(measure) : Measure(fixedPitch);
    ++measureCount();
}

std::uint64_t TextField::measureGeneration() {
    return measureCount();
}

TextSize TextField::measure(const TextFormat& format, const std::string& text) {
    TextSize total;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\n', start);
        const TextSize line = installedMeasure()(format, text.substr(start, end - start));
        total.width = std::max(total.width, line.width);
        total.height += line.height;
        if (end == std::string::npos) return total;
        start = end + 1;
    }
}

void TextField::fit() {
    fittedFor_ = measureGeneration();
    if (autoSize_ == TextFieldAutoSize::NONE) return;
    const TextSize size = measure(defaultTextFormat, text_);
    const double newWidth = size.width + 2 * kGutter;
    // The edge (or centre) that the mode keeps is that of the box x and width give now.
    if (autoSize_ == TextFieldAutoSize::RIGHT) x += width_ - newWidth;
    if (autoSize_ == TextFieldAutoSize::CENTER) x += (width_ - newWidth) / 2;
    width_ = newWidth;
    height_ = size.height + 2 * kGutter;
}

}  // namespace platform
