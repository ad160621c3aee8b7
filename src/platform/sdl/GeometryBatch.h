#pragma once
// Triangles waiting to be drawn: shapes that follow each other with the same texture (or none), the
// same scaling and the same blending go to SDL_RenderGeometry in one call.
#include <SDL.h>

#include <vector>

namespace platform::sdl {

class GeometryBatch {
public:
    explicit GeometryBatch(SDL_Renderer* renderer) : renderer_(renderer) {}

    // The shapes added from now on take their texels from `texture` (null: their vertices' colour
    // alone); a change first draws what is waiting.
    void use(SDL_Texture* texture, SDL_ScaleMode mode, SDL_BlendMode blend = SDL_BLENDMODE_BLEND);
    // A convex polygon, its vertices in output pixels, as a fan of triangles.
    void addFan(const std::vector<SDL_Vertex>& polygon);
    // The same polygon as a fan around its centre.
    void addCentredFan(const std::vector<SDL_Vertex>& polygon);
    // Draws what is waiting. Call it before anything else draws on the renderer or changes a
    // texture that waiting triangles use.
    void flush();

private:
    SDL_Renderer* renderer_;
    SDL_Texture* texture_ = nullptr;
    SDL_ScaleMode mode_ = SDL_ScaleModeNearest;
    SDL_BlendMode blend_ = SDL_BLENDMODE_BLEND;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
};

}  // namespace platform::sdl
