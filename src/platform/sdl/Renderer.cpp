/*
 * Draws one frame of the stage into an SDL renderer by walking the display list. drawFrame paints
 * the black bars and the stage colour, clips to the stage's area and hands a viewport matrix to
 * drawDisplayList. drawDisplayList opens a pass on the label and tile caches, recurses through
 * drawObject, then flushes the shared geometry batch before closing both passes. Each object's
 * matrix and alpha are multiplied into its children's. Text fields are drawn as a label texture
 * through the tiled fill.
 */
#include "platform/sdl/Renderer.h"

#include <cmath>
#include <vector>

#include "platform/DisplayObjectContainer.h"
#include "platform/sdl/Fonts.h"
#include "platform/sdl/LossReport.h"
#include "platform/sdl/RenderMath.h"

namespace platform::sdl {

using platform::Matrix;

// Members are built in declaration order, and labels_, tiles_ and painter_ take batch_, textures_
// and tiles_, so those must stay declared ahead of the members that use them.
Renderer::Renderer(SDL_Renderer* renderer)
    : renderer_(renderer),
      batch_(renderer),
      textures_(renderer),
      labels_(renderer, batch_),
      tiles_(renderer, batch_),
      painter_(batch_, textures_, tiles_) {}

platform::Stage::Viewport Renderer::viewportFor(const platform::Stage& stage) const {
    int w = 0;
    int h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return stage.viewportFor(w, h);
}

void Renderer::drawFrame(const platform::Stage& stage) {
    const platform::Stage::Viewport viewport = viewportFor(stage);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);

    const int left = static_cast<int>(std::lround(viewport.offsetX));
    const int top = static_cast<int>(std::lround(viewport.offsetY));
    // The size is the rounded far edge minus the rounded near edge, so the area ends on whole
    // pixels: offsetX 10.4, stage width 100 and scale 1.5 give left 10 and right lround(160.4) =
    // 160, a width of 150.
    const SDL_Rect area{left, top,
                        static_cast<int>(std::lround(viewport.offsetX + stage.stageWidth * viewport.scale)) - left,
                        static_cast<int>(std::lround(viewport.offsetY + stage.stageHeight * viewport.scale)) - top};
    // The bars; when the stage fills the output there are none, and a software renderer would
    // spend a whole-picture fill on black that the stage colour then covers.
    int outputW = 0;
    int outputH = 0;
    SDL_GetRendererOutputSize(renderer_, &outputW, &outputH);
    // Bars are needed only when the stage leaves some edge of the output uncovered.
    if (area.x > 0 || area.y > 0 || area.x + area.w < outputW || area.y + area.h < outputH) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        if (SDL_RenderClear(renderer_) < 0) reportLoss(Loss::drawing, "drawing: the window could not be cleared");
    }
    const SDL_Color background = colorOf(stage.color, 1.0);
    SDL_SetRenderDrawColor(renderer_, background.r, background.g, background.b, 255);
    if (SDL_RenderFillRect(renderer_, &area) < 0)
        reportLoss(Loss::drawing, "drawing: the stage's colour could not be drawn");

    SDL_RenderSetClipRect(renderer_, &area);
    drawDisplayList(stage, Matrix{viewport.scale, 0, 0, viewport.scale, viewport.offsetX, viewport.offsetY});
    SDL_RenderSetClipRect(renderer_, nullptr);
}

void Renderer::drawDisplayList(const platform::DisplayObject& root, const Matrix& base) {
    labels_.beginPass();
    tiles_.beginPass();
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    drawObject(root, base, 1.0);
    // Triangles still queued are submitted before the tile and label passes close.
    batch_.flush();
    tiles_.endPass();
    labels_.endPass();
}

void Renderer::drawObject(const platform::DisplayObject& object, const Matrix& parent, double parentAlpha) {
    if (!object.visible) return;
    const double alpha = parentAlpha * object.alpha;
    // Alpha multiplies down the tree (0.5 under 0.4 gives 0.2); at zero the object and all its
    // children are skipped.
    if (alpha <= 0) return;
    const Matrix toScreen = concat(parent, object.localMatrix());
    painter_.draw(object.graphics(), toScreen, alpha);
    if (const auto* field = textFields_.of(object)) drawTextField(*field, toScreen, alpha);
    if (!object.isContainer()) return;
    for (const auto& child : static_cast<const platform::DisplayObjectContainer&>(object).children())
        if (child) drawObject(*child, toScreen, alpha);
}

void Renderer::drawTextField(const platform::TextField& field, const Matrix& toScreen, double alpha) {
    const std::vector<Point> box = rectangle(0, 0, field.width(), field.height());
    if (field.background) painter_.fillSolid(box, toScreen, colorOf(0xFFFFFF, alpha));
    if (field.text().empty()) return;
    // For a uniform scale s the determinant is s², so scale 2 gives 2; rotation leaves it
    // unchanged, and a collapsed transform gives 0 and draws no text.
    const double screenScale = std::sqrt(std::abs(determinant(toScreen)));
    if (screenScale <= 0) return;
    const platform::TextFormat& format = field.defaultTextFormat;
    const int pixelSize = pixelSizeFor(format.size * screenScale);
    const LabelTextures::Label& label = labels_.labelFor(field, pixelSize);
    if (!label.texture) return;

    // Glyphs are rendered at the output's size; put their first texel on a whole output pixel so
    // they stay sharp.
    Matrix placed = toScreen;
    // Snapping is only done when the transform has no rotation or skew, and only for the label's
    // origin at local (2, 2).
    if (placed.b == 0 && placed.c == 0) {
        const Point origin = apply(placed, {2, 2});
        placed.tx += std::round(origin.x) - origin.x;
        placed.ty += std::round(origin.y) - origin.y;
    }
    // Local units per texture pixel: a 12-unit font rendered at 24 pixels gives 0.5.
    const double texel = format.size / pixelSize;
    const TextureFill source{label.texture.get(), label.width, label.height, Matrix{texel, 0, 0, texel, 2, 2}, false,
                             SDL_ScaleModeLinear};
    tiles_.draw(box, source, placed, colorOf(format.color, alpha));
}

}  // namespace platform::sdl
