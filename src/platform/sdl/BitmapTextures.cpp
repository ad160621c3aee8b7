#include "platform/sdl/BitmapTextures.h"

#include <algorithm>

#include "platform/sdl/LossReport.h"
#include "platform/sdl/SdlHandles.h"

namespace platform::sdl {

namespace {

// A bitmap's texture, kept in BitmapData::backendCache. It belongs to one renderer; once that
// renderer is gone SDL has freed the texture with it, so it must not be destroyed again.
struct BitmapTexture {
    std::weak_ptr<int> rendererLife;
    TextureHandle texture;
    int width = 0;
    int height = 0;
    bool opaque = false;
    std::uint64_t upload = 0;
    BitmapTexture() = default;
    BitmapTexture(const BitmapTexture&) = delete;
    BitmapTexture& operator=(const BitmapTexture&) = delete;
    ~BitmapTexture() {
        if (rendererLife.expired()) static_cast<void>(texture.release());
    }
};

bool allOpaque(const platform::BitmapData& bitmap) {
    return std::all_of(bitmap.pixels.begin(), bitmap.pixels.end(),
                       [](std::uint32_t argb) { return (argb >> 24) == 0xFF; });
}

}  // namespace

BitmapTextures::Uploaded BitmapTextures::textureFor(const platform::BitmapData& bitmap) {
    if (bitmap.width <= 0 || bitmap.height <= 0 ||
        bitmap.pixels.size() < static_cast<std::size_t>(bitmap.width) * static_cast<std::size_t>(bitmap.height))
        return {};
    // Every sprite asks this every frame: the cached entry is read without taking a reference, and
    // it is this renderer's when it shares the renderer's life token (which lives while we do).
    if (const auto* cached = static_cast<const BitmapTexture*>(bitmap.backendCache.get())) {
        const bool ours = !cached->rendererLife.owner_before(life_) && !life_.owner_before(cached->rendererLife);
        if (ours && cached->width == bitmap.width && cached->height == bitmap.height)
            return {cached->texture.get(), cached->opaque, cached->upload};
    }
    auto entry = std::make_shared<BitmapTexture>();
    entry->texture.reset(
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, bitmap.width, bitmap.height));
    if (!entry->texture) {
        reportLoss(Loss::picture, "pictures: a bitmap could not be made into a texture");
        return {};
    }
    if (SDL_UpdateTexture(entry->texture.get(), nullptr, bitmap.pixels.data(), bitmap.width * 4) < 0)
        reportLoss(Loss::picture, "pictures: a bitmap's pixels could not be copied into its texture");
    SDL_SetTextureBlendMode(entry->texture.get(), SDL_BLENDMODE_BLEND);
    entry->rendererLife = life_;
    entry->width = bitmap.width;
    entry->height = bitmap.height;
    entry->opaque = allOpaque(bitmap);
    entry->upload = ++uploads_;
    const Uploaded uploaded{entry->texture.get(), entry->opaque, entry->upload};
    bitmap.backendCache = std::move(entry);
    return uploaded;
}

}  // namespace platform::sdl
