#pragma once
// The rendered text of the text fields on show, one texture per field: rendered again only when the
// field's text or format or the size it is drawn at changes, and dropped once a pass over the display
// list no longer draws the field.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "platform/DisplayObject.h"
#include "platform/TextField.h"
#include "platform/sdl/GeometryBatch.h"
#include "platform/sdl/SdlHandles.h"

namespace platform::sdl {

class LabelTextures {
public:
    struct Label {
        TextureHandle texture;  // white glyphs on transparent texels; null when nothing could be rendered
        int width = 0;
        int height = 0;

        std::weak_ptr<const platform::DisplayObject> owner;
        bool tracked = false;  // false for a field not held by a shared_ptr: then only its revision counts
        std::uint64_t revision = 0;
        int pixelSize = 0;
        std::uint64_t lastPass = 0;
    };

    // `batch` is flushed before a texture that it may still use is replaced.
    LabelTextures(SDL_Renderer* renderer, GeometryBatch& batch) : renderer_(renderer), batch_(batch) {}

    // A pass over the display list begins: the labels it does not ask for are dropped at its end.
    void beginPass() { ++pass_; }
    void endPass();
    // The field's lines rendered with its format at `pixelSize` pixels, one below the other.
    const Label& labelFor(const platform::TextField& field, int pixelSize);
    // Label renders so far.
    std::uint64_t renders() const { return renders_; }

private:
    void render(Label& label, const platform::TextField& field);

    SDL_Renderer* renderer_;
    GeometryBatch& batch_;
    std::unordered_map<const platform::TextField*, std::unique_ptr<Label>> labels_;
    std::uint64_t pass_ = 0;
    std::uint64_t renders_ = 0;
};

}  // namespace platform::sdl
