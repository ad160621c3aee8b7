#pragma once
// Carries out a Graphics' recorded commands (fills, line styles, pen moves, rectangles, circles,
// lines) as triangles in output pixels.
#include <SDL.h>

#include <vector>

#include "platform/Graphics.h"
#include "platform/Matrix.h"
#include "platform/sdl/BitmapTextures.h"
#include "platform/sdl/GeometryBatch.h"
#include "platform/sdl/RenderMath.h"
#include "platform/sdl/TiledFill.h"

namespace platform::sdl {

class GraphicsPainter {
public:
    GraphicsPainter(GeometryBatch& batch, BitmapTextures& textures, TiledFill& tiles)
        : batch_(batch), textures_(textures), tiles_(tiles) {}

    // Every command of `graphics`, in order, with `toScreen` taking its coordinates to output
    // pixels and `alpha` multiplying the alpha of every fill and line.
    void draw(const platform::Graphics& graphics, const platform::Matrix& toScreen, double alpha);
    // A convex polygon (local space) in one colour.
    void fillSolid(const std::vector<Point>& polygon, const platform::Matrix& toScreen, SDL_Color color);

private:
    void strokeSegment(Point from, Point to, const platform::LineStyle& line, const platform::Matrix& toScreen,
                       double alpha);
    void strokeClosed(const std::vector<Point>& polygon, const platform::LineStyle& line,
                      const platform::Matrix& toScreen, double alpha);
    void fillQuad(const Point (&corners)[4], SDL_Color color);

    GeometryBatch& batch_;
    BitmapTextures& textures_;
    TiledFill& tiles_;
    // Scratch shapes and corners, kept so that drawing a frame allocates nothing for them.
    std::vector<Point> shape_;
    std::vector<SDL_Vertex> vertices_;
};

}  // namespace platform::sdl
