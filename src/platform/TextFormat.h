/*
 * The look of a label's text (font name, size, colour, boldness), with defaults for each field and
 * a field-by-field equality test.
 */
#pragma once
#include <cstdint>
#include <string>

namespace platform {

struct TextFormat {
    TextFormat() = default;
    TextFormat(std::string fontName, double fontSize, std::uint32_t textColor, bool isBold)
        : font(std::move(fontName)), size(fontSize), color(textColor), bold(isBold) {}
    std::string font = "_sans";
    double size = 12;
    std::uint32_t color = 0x000000;
    bool bold = false;
    bool operator==(const TextFormat&) const = default;
};

}  // namespace platform
