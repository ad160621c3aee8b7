#pragma once
// Draws the display list with SDL_RenderGeometry: every shape becomes triangles with its object's
// full transform and the stage's viewport applied, batched while the texture stays the same. This
// part walks the display list; the drawing commands, the tiled fills, the batch and the texture and
// label caches each have a file of their own.
#include <SDL.h>

#include <cstdint>

#include "platform/DisplayObject.h"
#include "platform/DisplayObjectKind.h"
#include "platform/Matrix.h"
#include "platform/Stage.h"
#include "platform/TextField.h"
#include "platform/sdl/BitmapTextures.h"
#include "platform/sdl/GeometryBatch.h"
#include "platform/sdl/GraphicsPainter.h"
#include "platform/sdl/LabelTextures.h"
#include "platform/sdl/TiledFill.h"

namespace platform::sdl {

class Renderer {
public:
    // The renderer must outlive this object; textures made for bitmaps stay valid only while both live.
    explicit Renderer(SDL_Renderer* renderer);
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // One frame over the renderer's whole output: black bars outside the stage, the stage colour
    // inside it, then the display list, scaled and placed by the stage's viewport and clipped to
    // the stage. Does not present.
    void drawFrame(const platform::Stage& stage);
    // The display list from `root` down, with `base` mapping the root's parent space to output
    // pixels.
    void drawDisplayList(const platform::DisplayObject& root, const platform::Matrix& base);

    // The stage's place in the renderer's output.
    platform::Stage::Viewport viewportFor(const platform::Stage& stage) const;

    // Texture uploads and label renders so far (a benchmark and tests watch them).
    std::uint64_t textureUploads() const { return textures_.uploads(); }
    std::uint64_t labelRenders() const { return labels_.renders(); }
    // Repeated fills composed into a texture so far, and whether they are (tests compare the picture
    // drawn both ways).
    std::uint64_t fillCompositions() const { return tiles_.compositions(); }
    void composeRepeatedFills(bool on) { tiles_.setComposing(on); }
    // Whether a textured polygon that lies wholly inside its one tile is still cut along the tile's
    // edges like any other (tests compare the picture drawn both ways).
    void clipEveryPiece(bool on) { tiles_.setClipEveryPiece(on); }

private:
    void drawObject(const platform::DisplayObject& object, const platform::Matrix& parent, double parentAlpha);
    void drawTextField(const platform::TextField& field, const platform::Matrix& toScreen, double alpha);

    SDL_Renderer* renderer_;
    GeometryBatch batch_;
    BitmapTextures textures_;
    LabelTextures labels_;
    TiledFill tiles_;
    GraphicsPainter painter_;
    platform::DisplayObjectKind<platform::TextField> textFields_;
};

}  // namespace platform::sdl
