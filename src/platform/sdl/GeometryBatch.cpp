#include "platform/sdl/GeometryBatch.h"

#include <algorithm>

#include "platform/sdl/LossReport.h"

namespace platform::sdl {

void GeometryBatch::use(SDL_Texture* texture, SDL_ScaleMode mode, SDL_BlendMode blend) {
    const bool same = texture == texture_ && (texture == nullptr || (mode == mode_ && blend == blend_));
    if (!same) {
        flush();
        texture_ = texture;
        mode_ = mode;
        blend_ = blend;
    }
}

// SDL's software renderer turns two triangles that make an upright rectangle into a blit, and
// in SDL 2.26 it takes the wrong texels when their shared diagonal runs from the top-right to the
// bottom-left corner. Starting the fan at the corner nearest the top-left keeps the diagonal on the
// other pair.
void GeometryBatch::addFan(const std::vector<SDL_Vertex>& polygon) {
    const auto first = std::min_element(polygon.begin(), polygon.end(), [](const SDL_Vertex& a, const SDL_Vertex& b) {
        return a.position.x + a.position.y < b.position.x + b.position.y;
    });
    const int base = static_cast<int>(vertices_.size());
    vertices_.insert(vertices_.end(), first, polygon.end());
    vertices_.insert(vertices_.end(), polygon.begin(), first);
    for (int i = 1; i + 1 < static_cast<int>(polygon.size()); ++i)
        indices_.insert(indices_.end(), {base, base + i, base + i + 1});
}

// The same software renderer also blits an upright rectangle whose texture is turned or mirrored
// as if it were not; a fan around the centre never looks like a rectangle to it.
void GeometryBatch::addCentredFan(const std::vector<SDL_Vertex>& polygon) {
    SDL_Vertex centre{{0, 0}, polygon.front().color, {0, 0}};
    for (const SDL_Vertex& v : polygon) {
        centre.position.x += v.position.x / static_cast<float>(polygon.size());
        centre.position.y += v.position.y / static_cast<float>(polygon.size());
        centre.tex_coord.x += v.tex_coord.x / static_cast<float>(polygon.size());
        centre.tex_coord.y += v.tex_coord.y / static_cast<float>(polygon.size());
    }
    const int base = static_cast<int>(vertices_.size());
    const int n = static_cast<int>(polygon.size());
    vertices_.push_back(centre);
    vertices_.insert(vertices_.end(), polygon.begin(), polygon.end());
    for (int i = 0; i < n; ++i) indices_.insert(indices_.end(), {base, base + 1 + i, base + 1 + (i + 1) % n});
}

void GeometryBatch::flush() {
    if (!indices_.empty()) {
        if (texture_) {
            SDL_SetTextureScaleMode(texture_, mode_);
            SDL_SetTextureBlendMode(texture_, blend_);
        }
        if (SDL_RenderGeometry(renderer_, texture_, vertices_.data(), static_cast<int>(vertices_.size()),
                               indices_.data(), static_cast<int>(indices_.size())) < 0)
            reportLoss(Loss::drawing, "drawing: shapes and pictures could not be drawn");
    }
    vertices_.clear();
    indices_.clear();
}

}  // namespace platform::sdl
