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

SDL_Texture* BitmapTextures::textureFor(const platform::BitmapData& bitmap) {
    if (bitmap.width <= 0 || bitmap.height <= 0 ||
        bitmap.pixels.size() < static_cast<std::size_t>(bitmap.width) * static_cast<std::size_t>(bitmap.height))
        return nullptr;
    if (auto cached = std::static_pointer_cast<BitmapTexture>(bitmap.backendCache)) {
        if (cached->rendererLife.lock() == life_ && cached->width == bitmap.width && cached->height == bitmap.height)
            return cached->texture.get();
    }
    auto entry = std::make_shared<BitmapTexture>();
    entry->texture.reset(
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, bitmap.width, bitmap.height));
    if (!entry->texture) {
        reportLoss(Loss::picture, "pictures: a bitmap could not be made into a texture");
        return nullptr;
    }
    if (SDL_UpdateTexture(entry->texture.get(), nullptr, bitmap.pixels.data(), bitmap.width * 4) < 0)
        reportLoss(Loss::picture, "pictures: a bitmap's pixels could not be copied into its texture");
    SDL_SetTextureBlendMode(entry->texture.get(), SDL_BLENDMODE_BLEND);
    entry->rendererLife = life_;
    entry->width = bitmap.width;
    entry->height = bitmap.height;
    entry->opaque = allOpaque(bitmap);
    entry->upload = ++uploads_;
    SDL_Texture* const texture = entry->texture.get();
    bitmap.backendCache = std::move(entry);
    return texture;
}

bool BitmapTextures::isOpaque(const platform::BitmapData& bitmap) const {
    const auto cached = std::static_pointer_cast<BitmapTexture>(bitmap.backendCache);
    return cached && cached->rendererLife.lock() == life_ && cached->opaque;
}

std::uint64_t BitmapTextures::uploadOf(const platform::BitmapData& bitmap) const {
    const auto cached = std::static_pointer_cast<BitmapTexture>(bitmap.backendCache);
    return cached && cached->rendererLife.lock() == life_ ? cached->upload : 0;
}

}  // namespace platform::sdl
