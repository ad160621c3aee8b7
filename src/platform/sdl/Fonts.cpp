/*
 * Turns a font name and boldness into a font file, an open face and line measurements. instance()
 * makes the one Fonts in the back end's record. fileFor caches what resolve finds for each name
 * and boldness, and resolve asks the query about each wish in turn. face passes the chosen file
 * and pixel size to the face cache, and measureLine measures with that face. useQuery replaces the
 * query and forgets everything it found.
 */
#include "platform/sdl/Fonts.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/sdl/BackendState.h"
#include "platform/sdl/LossReport.h"

namespace platform::sdl {

namespace {

constexpr const char* kFallbackFamily = "DejaVu Sans";
// Tried only after every wish fails, at this fixed path rather than one fontconfig finds.
constexpr const char* kFallbackRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kFallbackBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// A family that a font name asks for. An exact wish takes that family or nothing: fontconfig
// answers a substitute with other metrics when it is missing.
struct Wish {
    std::string family;
    bool exact;
};

// Best first.
std::vector<Wish> wishesFor(const std::string& fontName) {
    // An empty name counts as _sans, which first wants exactly Liberation Sans and then takes any
    // sans-serif fontconfig offers. Other names are asked for as they stand and accept a
    // substitute.
    if (fontName == "_sans" || fontName.empty()) return {{"Liberation Sans", true}, {"sans-serif", false}};
    if (fontName == "_serif") return {{"serif", false}};
    if (fontName == "_typewriter") return {{"monospace", false}};
    return {{fontName, false}};
}

bool sameFamily(const std::string& a, const std::string& b) {
    // std::equal over both ranges is false when the lengths differ, so "liberation sans" matches
    // "Liberation Sans" but "Liberation" does not.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

std::string stringOf(FcPattern* pattern, const char* object) {
    FcChar8* value = nullptr;
    if (FcPatternGetString(pattern, object, 0, &value) != FcResultMatch || !value) return {};
    return reinterpret_cast<const char*>(value);
}

void report(const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
}

using PatternHandle = std::unique_ptr<FcPattern, Releaser<FcPatternDestroy>>;

}  // namespace

std::optional<FontMatch> fontconfigQuery(const std::string& family, bool bold) {
    // Set before FcInit, so the destructor calls FcFini after any query, whether or not it found a
    // font.
    backendState().text.fontconfigUsed = true;
    if (!FcInit()) return std::nullopt;
    const PatternHandle pattern(FcPatternCreate());
    if (!pattern) return std::nullopt;
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern.get(), FC_SLANT, FC_SLANT_ROMAN);
    // The configured and default substitutions fill in what the pattern leaves out before
    // matching.
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    const PatternHandle match(FcFontMatch(nullptr, pattern.get(), &result));
    if (!match) return std::nullopt;
    FontMatch found{stringOf(match.get(), FC_FAMILY), stringOf(match.get(), FC_FILE)};
    // A match without a file path is of no use to SDL_ttf, so it counts as no match.
    if (found.file.empty()) return std::nullopt;
    return found;
}

int pixelSizeFor(double size) {
    // Rounds to the nearest pixel, at least 1: 11.6 gives 12, and 0.3 gives 1.
    return std::max(1, static_cast<int>(std::lround(size)));
}

Fonts& Fonts::instance() {
    auto& fonts = backendState().text.fonts;
    if (!fonts) fonts = std::make_unique<Fonts>();
    return *fonts;
}

// When SDL_ttf can be neither found initialised nor initialised now, face returns null and
// measureLine estimates.
Fonts::Fonts() : ttfReady_(TTF_WasInit() > 0 || TTF_Init() == 0), query_(fontconfigQuery) {}

Fonts::~Fonts() {
    // The faces are SDL_ttf fonts, so they close before TTF_Quit.
    faces_.clear();
    if (ttfReady_) TTF_Quit();
    if (bool& fontconfigUsed = backendState().text.fontconfigUsed; fontconfigUsed) {
        FcFini();
        fontconfigUsed = false;
    }
}

void Fonts::useQuery(FontQuery query) {
    query_ = std::move(query);
    // The cached files and reported names came from the old query, so names resolve and report
    // afresh.
    files_.clear();
    reported_.clear();
}

std::string Fonts::fileFor(const std::string& fontName, bool bold) {
    const auto key = std::make_pair(fontName, bold);
    if (const auto it = files_.find(key); it != files_.end()) return it->second;
    std::string file = resolve(fontName, bold);
    // An empty result is cached too, so a name with no usable font is resolved once.
    files_.emplace(key, file);
    return file;
}

// The first wish whose face the query finds and SDL_ttf opens, else DejaVu Sans where Debian puts
// it. A name that does not get its first wish says once why and what it gets instead.
std::string Fonts::resolve(const std::string& fontName, bool bold) {
    std::string problem;
    const auto use = [&](const std::string& family, const std::string& file) {
        // This reports only when an earlier wish failed, and once per font name. For example,
        // _sans without Liberation Sans reports that it is not installed, then names the
        // sans-serif family it got.
        if (!problem.empty() && reported_.insert(fontName).second)
            report(problem + ": text is drawn with " + family + " (" + file + ")");
        return file;
    };
    for (const Wish& wish : wishesFor(fontName)) {
        const std::optional<FontMatch> match = query_ ? query_(wish.family, bold) : std::nullopt;
        std::string why;
        if (!match)
            why = "no font found for " + wish.family;
        else if (wish.exact && !sameFamily(match->family, wish.family))
            why = wish.family + " is not installed";
        else if (!opens(match->file))
            why = "cannot open the font file " + match->file;
        else
            return use(match->family, match->file);
        // Keeps the first wish's failure as the reason, since that wish is the one the name asked
        // for first.
        if (problem.empty()) problem = why;
    }
    const std::string fallback = bold ? kFallbackBold : kFallbackRegular;
    if (opens(fallback)) return use(kFallbackFamily, fallback);
    if (reported_.insert(fontName).second) report(problem + ": no font file can be opened, text is not drawn");
    return {};
}

bool Fonts::opens(const std::string& file) const {
    // A trial open whose handle closes the font at once; only success matters, not the size.
    return ttfReady_ && !file.empty() && FontHandle(TTF_OpenFont(file.c_str(), 12)) != nullptr;
}

TTF_Font* Fonts::face(const platform::TextFormat& format, int pixelSize) {
    if (!ttfReady_) return nullptr;
    // Clamped so that the cache never opens a zero or negative size.
    pixelSize = std::max(1, pixelSize);
    const std::string file = fileFor(format.font, format.bold);
    if (file.empty()) return nullptr;
    return faces_.get(file, pixelSize);
}

platform::TextSize Fonts::measureLine(const platform::TextFormat& format, const std::string& line) {
    TTF_Font* const font = face(format, pixelSizeFor(format.size));
    // Without a face this estimates half the size per byte across and 1.2 sizes down: size 20 and
    // 5 bytes give 50 by 24.
    if (!font) return {0.5 * format.size * static_cast<double>(line.size()), 1.2 * format.size};
    int w = 0;
    int h = 0;
    // An empty line skips SDL_ttf and measures 0 wide, as does a failed one. The height is the
    // font's line skip, not h, so every line advances equally.
    if (!line.empty() && TTF_SizeUTF8(font, line.c_str(), &w, &h) != 0)
        reportLoss(Loss::textSize, "text: a line could not be measured, its label is laid out as empty");
    return {static_cast<double>(w), static_cast<double>(TTF_FontLineSkip(font))};
}

}  // namespace platform::sdl
