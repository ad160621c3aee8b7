#pragma once
// Owning handles for SDL objects: each one is released exactly once, by its own destroy function.
#include <SDL.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

#include <memory>

namespace platform::sdl {

template <auto Destroy>
struct Releaser {
    template <class T>
    void operator()(T* handle) const {
        if (handle) Destroy(handle);
    }
};

using WindowHandle = std::unique_ptr<SDL_Window, Releaser<SDL_DestroyWindow>>;
using RendererHandle = std::unique_ptr<SDL_Renderer, Releaser<SDL_DestroyRenderer>>;
using TextureHandle = std::unique_ptr<SDL_Texture, Releaser<SDL_DestroyTexture>>;
using SurfaceHandle = std::unique_ptr<SDL_Surface, Releaser<SDL_FreeSurface>>;
using FontHandle = std::unique_ptr<TTF_Font, Releaser<TTF_CloseFont>>;
using ChunkHandle = std::unique_ptr<Mix_Chunk, Releaser<Mix_FreeChunk>>;
using GlContextHandle = std::unique_ptr<void, Releaser<SDL_GL_DeleteContext>>;

// One initialisation of SDL subsystems, undone when the object goes.
class Subsystems {
public:
    explicit Subsystems(Uint32 flags) : flags_(flags), ok_(SDL_InitSubSystem(flags) == 0) {}
    ~Subsystems() {
        if (ok_) SDL_QuitSubSystem(flags_);
    }
    Subsystems(const Subsystems&) = delete;
    Subsystems& operator=(const Subsystems&) = delete;
    bool ok() const { return ok_; }

private:
    Uint32 flags_;
    bool ok_;
};

}  // namespace platform::sdl
