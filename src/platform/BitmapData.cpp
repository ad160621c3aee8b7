/*
 * Loads and holds decoded images. load resolves the resource name and hands it to the single
 * loader kept in the runtime. On failure it wipes whatever the loader half-filled and reports the
 * path once. setLoader wraps a two-argument loader in the three-argument shape, so load always
 * calls one kind of loader and passes it a reason string.
 */
#include "platform/BitmapData.h"

#include <utility>

#include "platform/AssetFile.h"
#include "platform/AssetPath.h"
#include "platform/Runtime.h"

namespace platform {

namespace {

BitmapData::DetailedLoader& installedLoader() {
    return runtime().pictures.loader;
}

}  // namespace

// Negative sizes clamp to 0, and the pixel count is computed in size_t: a 2 x 3 bitmap gets 6
// pixels, all 0.
BitmapData::BitmapData(int w, int h)
    : width(w > 0 ? w : 0), height(h > 0 ? h : 0), pixels(static_cast<std::size_t>(width) * height, 0u) {}

std::uint32_t BitmapData::getPixel32(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    // Row-major index: (2, 1) in a 4-wide bitmap is 1 * 4 + 2 = 6. The size check covers pixels
    // that no longer match width * height, since both are public.
    const auto index = static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
    return index < pixels.size() ? pixels[index] : 0;
}

std::shared_ptr<BitmapData> BitmapData::load(const std::string& resourceName) {
    auto bitmap = std::make_shared<BitmapData>();
    const auto& loader = installedLoader();
    // No loader means no report, unlike a failed decode.
    if (!loader) return bitmap;
    const std::string path = AssetPath::resolve(resourceName);
    std::string reason;
    if (loader(path, *bitmap, reason)) {
        bitmap->sourcePath = resourceName;
        return bitmap;
    }
    *bitmap = BitmapData{};
    // The bitmap was reset to empty just before, so a loader that failed partway leaves no pixels
    // or size behind. The report is keyed by the resolved path.
    AssetFile::reportOnce(path, "Cannot load image " + path + (reason.empty() ? "" : ": " + reason));
    return bitmap;
}

void BitmapData::setLoader(Loader loader) {
    if (!loader) {
        installedLoader() = nullptr;
        return;
    }
    // The wrapper never sets the reason, so failures from a plain loader end the line at the path.
    installedLoader() = [plain = std::move(loader)](const std::string& path, BitmapData& out, std::string&) {
        return plain(path, out);
    };
}

void BitmapData::setDetailedLoader(DetailedLoader loader) {
    installedLoader() = std::move(loader);
}

}  // namespace platform
