#pragma once
// Fonts for text fields: font names resolved to font files, and the recently used TTF faces kept
// open by file and pixel size.
#include <SDL_ttf.h>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "platform/TextField.h"
#include "platform/TextFormat.h"
#include "platform/sdl/FaceCache.h"
#include "platform/sdl/SdlHandles.h"

namespace platform::sdl {

// The face that the system's font configuration offers for a family name and weight. Like
// fontconfig, a query answers its best substitute when the family itself is not installed, and
// nothing only when it has no font at all.
struct FontMatch {
    std::string family;
    std::string file;
};
using FontQuery = std::function<std::optional<FontMatch>(const std::string& family, bool bold)>;

// The query through fontconfig.
std::optional<FontMatch> fontconfigQuery(const std::string& family, bool bold);

class Fonts {
public:
    // The process's fonts, kept in the back end's record (BackendState::Text). SDL_ttf is
    // initialised with the first use and shut down after the faces are closed, when the record is
    // reset or at exit.
    static Fonts& instance();

    // The face for a format's font and weight at the given pixel size (at least 1), or null when no
    // font file can be opened. Valid until the next call: only the recently used faces stay open.
    TTF_Font* face(const platform::TextFormat& format, int pixelSize);
    // How many faces are open now (at most FaceCache::kCapacity).
    std::size_t openFaces() const { return faces_.size(); }
    // The file that a font name and weight are drawn with, "" when no font file can be opened.
    // "_sans" is Liberation Sans, whose metrics are Arial's, for which the labels' widths and places
    // were laid out; "_serif" and "_typewriter" are the system's generic families, anything else a
    // family name. A name that cannot have its own face gets the system's face for its generic
    // family, then DejaVu Sans, and one line on standard error says which face is used.
    std::string fileFor(const std::string& fontName, bool bold);

    // One line of text as laid out at the format's own size: its advance width and the distance
    // between the tops of two lines.
    platform::TextSize measureLine(const platform::TextFormat& format, const std::string& line);

    // Where font names are looked up from now on (fontconfigQuery unless a test says otherwise);
    // names are resolved anew, and reported anew.
    void useQuery(FontQuery query);

    // One per process, through instance().
    Fonts();
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

private:
    std::string resolve(const std::string& fontName, bool bold);
    bool opens(const std::string& file) const;

    bool ttfReady_;
    FontQuery query_;
    std::set<std::string> reported_;  // font names whose substitute has been announced
    std::map<std::pair<std::string, bool>, std::string> files_;
    FaceCache faces_;
};

// The pixel size a format's fractional size is rendered at.
int pixelSizeFor(double size);

}  // namespace platform::sdl
