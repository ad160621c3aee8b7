#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// A decoded image: RGBA8 pixels, row-major, top row first. The render back end keeps its own
// texture for it in `backendCache`.
class BitmapData {
public:
    BitmapData() = default;
    BitmapData(int w, int h);

    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // 0xAARRGGBB
    std::string sourcePath;             // the resource name it was loaded from, if any
    mutable std::shared_ptr<void> backendCache;

    // 0xAARRGGBB; 0 outside the bitmap.
    std::uint32_t getPixel32(int x, int y) const;

    // Always returns a new object. The resource name is resolved with AssetPath. A file that cannot
    // be read gives an empty (0 x 0) bitmap and, the first time for that file, one line on standard
    // error naming the path and the reason. With no loader installed (a headless run that never
    // decodes) the bitmap is empty and nothing is said.
    static std::shared_ptr<BitmapData> load(const std::string& resourceName);

    // Decoding needs an image library, which only the SDL back end links; tests install fakes.
    // A null loader uninstalls it.
    using Loader = std::function<bool(const std::string& path, BitmapData& out)>;
    static void setLoader(Loader loader);
    // The same, for a loader that can say why a file failed; the reason ends the diagnostic line.
    using DetailedLoader = std::function<bool(const std::string& path, BitmapData& out, std::string& reason)>;
    static void setDetailedLoader(DetailedLoader loader);
};

}  // namespace platform
