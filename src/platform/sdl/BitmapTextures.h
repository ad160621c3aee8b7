#pragma once
// The textures of bitmaps for one renderer: each bitmap is uploaded once and its texture kept with
// the bitmap, until the bitmap is dropped or its size changes.
#include <SDL.h>

#include <cstdint>
#include <memory>

#include "platform/BitmapData.h"

namespace platform::sdl {

class BitmapTextures {
public:
    // The renderer must outlive this object; textures made for bitmaps stay valid only while both live.
    explicit BitmapTextures(SDL_Renderer* renderer) : renderer_(renderer), life_(std::make_shared<int>(0)) {}

    // A bitmap's texture and what the drawing needs to know of it.
    struct Uploaded {
        SDL_Texture* texture = nullptr;
        bool opaque = false;       // every texel has full alpha
        std::uint64_t upload = 0;  // which upload made it, counting from 1: a texture made later at
                                   // the same address is another picture
    };
    // The bitmap's texture, uploaded on first use; no texture for an empty or short bitmap or when
    // the renderer refuses it.
    Uploaded textureFor(const platform::BitmapData& bitmap);
    // Texture uploads so far.
    std::uint64_t uploads() const { return uploads_; }

private:
    SDL_Renderer* renderer_;
    std::shared_ptr<int> life_;  // bitmaps' cached textures check it before destroying theirs
    std::uint64_t uploads_ = 0;
};

}  // namespace platform::sdl
