#include "platform/sdl/Fonts.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace tallowmarsh::sdl {

namespace {

constexpr const char* kFallbackRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kFallbackBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

std::string familyFor(const std::string& fontName) {
    if (fontName == "_sans" || fontName.empty()) return "sans-serif";
    if (fontName == "_serif") return "serif";
    if (fontName == "_typewriter") return "monospace";
    return fontName;
}

using PatternHandle = std::unique_ptr<FcPattern, Releaser<FcPatternDestroy>>;

std::string fontconfigMatch(const std::string& family, bool bold) {
    if (!FcInit()) return {};
    PatternHandle pattern(FcPatternCreate());
    if (!pattern) return {};
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern.get(), FC_SLANT, FC_SLANT_ROMAN);
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    const PatternHandle match(FcFontMatch(nullptr, pattern.get(), &result));
    if (!match) return {};
    FcChar8* file = nullptr;
    if (FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch || !file) return {};
    return reinterpret_cast<const char*>(file);
}

}  // namespace

int pixelSizeFor(double size) {
    return std::max(1, static_cast<int>(std::lround(size)));
}

Fonts& Fonts::instance() {
    static Fonts fonts;
    return fonts;
}

Fonts::Fonts() : ttfReady_(TTF_WasInit() > 0 || TTF_Init() == 0) {}

Fonts::~Fonts() {
    faces_.clear();
    if (ttfReady_) TTF_Quit();
    if (fontconfigUsed_) FcFini();
}

std::string Fonts::fileFor(const std::string& fontName, bool bold) {
    const auto key = std::make_pair(fontName, bold);
    if (const auto it = files_.find(key); it != files_.end()) return it->second;
    fontconfigUsed_ = true;
    std::string file = fontconfigMatch(familyFor(fontName), bold);
    if (file.empty()) file = bold ? kFallbackBold : kFallbackRegular;
    files_.emplace(key, file);
    return file;
}

TTF_Font* Fonts::face(const platform::TextFormat& format, int pixelSize) {
    if (!ttfReady_) return nullptr;
    pixelSize = std::max(1, pixelSize);
    const std::string file = fileFor(format.font, format.bold);
    const auto key = std::make_pair(file, pixelSize);
    if (const auto it = faces_.find(key); it != faces_.end()) return it->second.get();
    FontHandle opened(TTF_OpenFont(file.c_str(), pixelSize));
    if (!opened && file != kFallbackRegular)
        opened.reset(TTF_OpenFont(format.bold ? kFallbackBold : kFallbackRegular, pixelSize));
    TTF_Font* const raw = opened.get();
    if (raw) faces_.emplace(key, std::move(opened));
    return raw;
}

platform::TextSize Fonts::measureLine(const platform::TextFormat& format, const std::string& line) {
    TTF_Font* const font = face(format, pixelSizeFor(format.size));
    if (!font) return {0.5 * format.size * static_cast<double>(line.size()), 1.2 * format.size};
    int w = 0;
    int h = 0;
    if (!line.empty()) TTF_SizeUTF8(font, line.c_str(), &w, &h);
    return {static_cast<double>(w), static_cast<double>(TTF_FontLineSkip(font))};
}

}  // namespace tallowmarsh::sdl
