#pragma once
// Draws the display list with SDL_RenderGeometry: every shape becomes triangles with its object's
// full transform and the stage's viewport applied, batched while the texture stays the same.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/BitmapData.h"
#include "platform/DisplayObject.h"
#include "platform/Graphics.h"
#include "platform/Matrix.h"
#include "platform/Stage.h"
#include "platform/TextField.h"
#include "platform/sdl/SdlHandles.h"

namespace platform::sdl {

class Renderer {
public:
    // The renderer must outlive this object; textures made for bitmaps stay valid only while both live.
    explicit Renderer(SDL_Renderer* renderer);
    ~Renderer();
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
    std::uint64_t textureUploads() const { return textureUploads_; }
    std::uint64_t labelRenders() const { return labelRenders_; }

    struct Point {
        double x;
        double y;
    };

private:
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
    struct Label;

    void drawObject(const platform::DisplayObject& object, const platform::Matrix& parent, double parentAlpha);
    void drawGraphics(const platform::Graphics& graphics, const platform::Matrix& toScreen, double alpha);
    void drawTextField(const platform::TextField& field, const platform::Matrix& toScreen, double alpha);

    void fillSolid(const std::vector<Point>& polygon, const platform::Matrix& toScreen, SDL_Color color);
    void fillTextured(const std::vector<Point>& polygon, const TextureFill& fill, const platform::Matrix& toScreen,
                      SDL_Color tint);
    void strokeSegment(Point from, Point to, const platform::LineStyle& line, const platform::Matrix& toScreen,
                       double alpha);
    void strokeClosed(const std::vector<Point>& polygon, const platform::LineStyle& line,
                      const platform::Matrix& toScreen, double alpha);
    void emitQuad(const Point (&corners)[4], SDL_Color color);
    void emitFan(const std::vector<SDL_Vertex>& polygon);
    void emitCentredFan(const std::vector<SDL_Vertex>& polygon);
    bool copyTurnedTile(const std::vector<Point>& piece, double x0, double y0, const TextureFill& fill,
                        const platform::Matrix& texelsToScreen, SDL_Color tint);

    SDL_Texture* textureFor(const platform::BitmapData& bitmap);
    Label* labelFor(const platform::TextField& field, int pixelSize);

    void useTexture(SDL_Texture* texture, SDL_ScaleMode mode);
    void useTexture(SDL_Texture* texture, SDL_ScaleMode mode, SDL_BlendMode blend);
    void flush();
    bool isOpaque(const platform::BitmapData& bitmap) const;

    SDL_Renderer* renderer_;
    std::shared_ptr<int> life_;  // bitmaps' cached textures check it before destroying theirs
    SDL_Texture* batchTexture_ = nullptr;
    SDL_ScaleMode batchMode_ = SDL_ScaleModeNearest;
    SDL_BlendMode batchBlend_ = SDL_BLENDMODE_BLEND;
    // Scratch polygons of the tile clipping, kept so that a frame allocates nothing for them.
    std::vector<Point> clipped_;
    std::vector<Point> clipScratch_;
    std::vector<SDL_Vertex> pieceCorners_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    std::unordered_map<const platform::TextField*, std::unique_ptr<Label>> labels_;
    std::uint64_t pass_ = 0;
    std::uint64_t textureUploads_ = 0;
    std::uint64_t labelRenders_ = 0;
};

}  // namespace platform::sdl
