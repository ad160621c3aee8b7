#pragma once
// Polygons filled from a texture, once or repeated as tiles. The polygon is taken into texel space
// and cut along the texture's edges, one piece per tile, and each piece is drawn with texture
// coordinates inside its tile: renderers do not all wrap texture coordinates.
#include <SDL.h>

#include <vector>

#include "platform/Matrix.h"
#include "platform/sdl/GeometryBatch.h"
#include "platform/sdl/RenderMath.h"

namespace platform::sdl {

// Where a textured fill takes its texels from: `matrix` maps texel coordinates to the shape's
// local space.
struct TextureFill {
    SDL_Texture* texture;
    int width;
    int height;
    platform::Matrix matrix;
    bool repeat;
    SDL_ScaleMode scaleMode;
    bool opaque = false;  // every texel has full alpha
};

class TiledFill {
public:
    TiledFill(SDL_Renderer* renderer, GeometryBatch& batch) : renderer_(renderer), batch_(batch) {}

    // Fills the convex `polygon` (local space) from `fill`, its texels multiplied by `tint`. Without
    // `repeat` only the texture's own area is filled.
    void draw(const std::vector<Point>& polygon, const TextureFill& fill, const platform::Matrix& toScreen,
              SDL_Color tint);

private:
    bool copyTurnedTile(const std::vector<Point>& piece, double x0, double y0, const TextureFill& fill,
                        const platform::Matrix& texelsToScreen, SDL_Color tint);

    SDL_Renderer* renderer_;
    GeometryBatch& batch_;
    // Scratch polygons of the tile clipping, kept so that a frame allocates nothing for them.
    std::vector<Point> clipped_;
    std::vector<Point> clipScratch_;
    std::vector<SDL_Vertex> pieceCorners_;
};

}  // namespace platform::sdl
