#pragma once
// Fonts for text fields: family names resolved through fontconfig, TTF faces opened once per
// file and pixel size.
#include <SDL_ttf.h>

#include <map>
#include <string>
#include <utility>

#include "platform/TextField.h"
#include "platform/TextFormat.h"
#include "platform/sdl/SdlHandles.h"

namespace tallowmarsh::sdl {

class Fonts {
public:
    // The process's fonts. SDL_ttf is initialised with the first use and shut down after the
    // faces are closed, at exit.
    static Fonts& instance();

    // The face for a format's font and weight at the given pixel size (at least 1), or null when no
    // font file can be opened.
    TTF_Font* face(const platform::TextFormat& format, int pixelSize);
    // The file that a font name and weight resolve to: "_sans", "_serif" and "_typewriter" are the
    // system's generic families, anything else a family name; DejaVu when fontconfig has nothing.
    std::string fileFor(const std::string& fontName, bool bold);

    // One line of text as laid out at the format's own size: its advance width and the distance
    // between the tops of two lines.
    platform::TextSize measureLine(const platform::TextFormat& format, const std::string& line);

    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

private:
    Fonts();
    bool ttfReady_;
    bool fontconfigUsed_ = false;
    std::map<std::pair<std::string, bool>, std::string> files_;
    std::map<std::pair<std::string, int>, FontHandle> faces_;
};

// The pixel size a format's fractional size is rendered at.
int pixelSizeFor(double size);

}  // namespace tallowmarsh::sdl
