#pragma once
// Polygons filled from a texture, once or repeated as tiles. The polygon is taken into texel space
// and cut along the texture's edges, one piece per tile, and each piece is drawn with texture
// coordinates inside its tile: renderers do not all wrap texture coordinates.
#include <SDL.h>

#include <cstdint>
#include <vector>

#include "platform/Matrix.h"
#include "platform/sdl/GeometryBatch.h"
#include "platform/sdl/RenderMath.h"
#include "platform/sdl/SdlHandles.h"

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
    bool opaque = false;       // every texel has full alpha
    std::uint64_t upload = 0;  // which upload of a bitmap made `texture`; 0 when it is no bitmap's
};

class TiledFill {
public:
    TiledFill(SDL_Renderer* renderer, GeometryBatch& batch) : renderer_(renderer), batch_(batch) {}

    // Fills the convex `polygon` (local space) from `fill`, its texels multiplied by `tint`. Without
    // `repeat` only the texture's own area is filled.
    void draw(const std::vector<Point>& polygon, const TextureFill& fill, const platform::Matrix& toScreen,
              SDL_Color tint);

    // One drawing of a display list. A composed fill that the pass did not draw is let go at its end.
    void beginPass();
    void endPass();
    // Whether repeated fills are composed once and copied afterwards (tests compare both ways).
    void setComposing(bool on);
    // Whether every piece is cut out of its tile, even a polygon that lies wholly inside its one tile
    // and so is its own piece (tests compare both ways).
    void setClipEveryPiece(bool on) { clipEveryPiece_ = on; }
    // Repeated fills composed into a texture so far.
    std::uint64_t compositions() const { return compositions_; }

private:
    struct TileRange {
        int firstColumn = 0, lastColumn = 0, firstRow = 0, lastRow = 0;
    };
    // A repeated fill drawn once into a texture the size of its place in the output: the picture
    // depends on nothing but what the key holds.
    struct Composed {
        SDL_Texture* source;
        std::uint64_t upload;
        SDL_ScaleMode scaleMode;
        platform::Matrix texelsToScreen;
        Point corners[4];
        SDL_Rect place;
        TextureHandle texture;
        bool drawn;
    };

    void addPieces(const std::vector<Point>& texels, const TextureFill& fill, const platform::Matrix& texelsToScreen,
                   SDL_Color tint, const TileRange& tiles, Point shift);
    bool drawComposed(const std::vector<Point>& polygon, const std::vector<Point>& texels, const TextureFill& fill,
                      const platform::Matrix& texelsToScreen, SDL_Color tint, const TileRange& tiles);
    Composed* compose(const std::vector<Point>& texels, const TextureFill& fill, const platform::Matrix& texelsToScreen,
                      const TileRange& tiles, SDL_Rect place);
    bool copyTurnedTile(const std::vector<Point>& piece, double x0, double y0, const TextureFill& fill,
                        const platform::Matrix& texelsToScreen, SDL_Color tint);

    SDL_Renderer* renderer_;
    GeometryBatch& batch_;
    // Scratch polygons of the tile clipping, kept so that a frame allocates nothing for them.
    std::vector<Point> texels_;
    std::vector<Point> clipped_;
    std::vector<Point> clipScratch_;
    std::vector<SDL_Vertex> pieceCorners_;
    bool composing_ = true;
    bool clipEveryPiece_ = false;
    std::vector<Composed> composed_;
    std::uint64_t compositions_ = 0;
};

}  // namespace platform::sdl
