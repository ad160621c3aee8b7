/*
 * Keeps each text field's rendered text as one texture, keyed by the field's address. A pass over
 * the display list calls beginPass, then labelFor for each field it draws, then endPass, which
 * drops every label the pass did not ask for. labelFor reuses a label unless the field's revision
 * or pixel size changed or its owner has gone; otherwise it flushes the batch and renders again.
 * Each line is rendered white by SDL_ttf, copied onto a transparent canvas one line skip below the
 * last, and uploaded as a texture.
 */
#include "platform/sdl/LabelTextures.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sdl/Fonts.h"
#include "platform/sdl/LossReport.h"

namespace platform::sdl {

namespace {

// Splits at every '\n' and drops one '\r' at the end of each line. A text ending in a newline
// yields an empty last line: "a\r\nb\n" gives "a", "b" and "". An empty text yields one empty
// line.
std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('\n', start);
        std::string_view line =
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return lines;
}

}  // namespace

// Labels not asked for since the last beginPass still carry an older pass number, so they are
// erased along with their textures.
void LabelTextures::endPass() {
    std::erase_if(labels_, [this](const auto& entry) { return entry.second->lastPass != pass_; });
}

// operator[] makes an empty slot for a field seen for the first time, so a null slot means the
// field has never been rendered.
const LabelTextures::Label& LabelTextures::labelFor(const platform::TextField& field, int pixelSize) {
    auto& slot = labels_[&field];
    // An expired owner means the field is gone and a new field may now sit at the same address, so
    // a matching revision alone cannot vouch for the label.
    const bool fresh = slot && !(slot->tracked && slot->owner.expired()) && slot->revision == field.revision() &&
                       slot->pixelSize == pixelSize;
    if (!fresh) {
        batch_.flush();  // the batch may still hold the texture about to be replaced
        slot = std::make_unique<Label>();
        slot->owner = field.weak_from_this();
        slot->tracked = !slot->owner.expired();
        slot->revision = field.revision();
        slot->pixelSize = pixelSize;
        ++renders_;
        render(*slot, field);
    }
    // Reused and new labels alike get the current pass number, which keeps them past endPass.
    slot->lastPass = pass_;
    return *slot;
}

void LabelTextures::render(Label& label, const platform::TextField& field) {
    // Without a face the label keeps a null texture and zero size. Its revision and size are
    // already recorded, so it is not tried again until one of them changes.
    TTF_Font* const font = Fonts::instance().face(field.defaultTextFormat, label.pixelSize);
    if (!font) return;
    const std::vector<std::string_view> lines = splitLines(field.text());
    const int lineSkip = TTF_FontLineSkip(font);
    std::vector<SurfaceHandle> rendered;
    int width = 0;
    for (const std::string_view line : lines) {
        const std::string text(line);
        // Empty lines are not passed to SDL_ttf, but they still take a line's place in the
        // stacking below.
        rendered.emplace_back(text.empty() ? nullptr
                                           : TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255}));
        if (rendered.back())
            width = std::max(width, rendered.back()->w);
        else if (!text.empty())
            reportLoss(Loss::text, "text: a line of a label could not be rendered");
    }
    // Every line but the last takes one line skip, and the last takes the larger of line skip and
    // font height. With 3 lines, skip 20 and height 18, this gives 20 * 2 + 20 = 60.
    const int height = lineSkip * static_cast<int>(lines.size() - 1) + std::max(lineSkip, TTF_FontHeight(font));
    // Width stays 0 when every line is empty or failed to render; the label then has no texture.
    if (width <= 0 || height <= 0) return;
    const SurfaceHandle canvas(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!canvas) return;
    SDL_FillRect(canvas.get(), nullptr, 0);
    for (std::size_t i = 0; i < rendered.size(); ++i) {
        if (!rendered[i]) continue;
        // With blending off, each glyph's alpha is copied into the canvas as it is, rather than
        // blended onto the transparent canvas.
        SDL_SetSurfaceBlendMode(rendered[i].get(), SDL_BLENDMODE_NONE);
        SDL_Rect where{0, lineSkip * static_cast<int>(i), rendered[i]->w, rendered[i]->h};
        SDL_BlitSurface(rendered[i].get(), nullptr, canvas.get(), &where);
    }
    label.texture.reset(SDL_CreateTextureFromSurface(renderer_, canvas.get()));
    if (label.texture)
        SDL_SetTextureBlendMode(label.texture.get(), SDL_BLENDMODE_BLEND);
    else
        reportLoss(Loss::text, "text: a label could not be made into a texture");
    // The size is recorded even when the texture could not be made.
    label.width = width;
    label.height = height;
}

}  // namespace platform::sdl
