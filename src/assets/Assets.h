#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/BitmapData.h"
#include "platform/ByteArray.h"
#include "platform/Font.h"
#include "platform/Sound.h"

namespace platform {
struct ClassInfo;
}  // namespace platform

namespace tallowmarsh {

// The asset registry: a fixed table of asset ids with their types, and the lookups that turn an id
// into a bitmap (cached), a sound, bytes, a text or a font. A lookup that cannot be served writes
// one diagnostic line to standard output and returns null.
class Assets {
public:
    struct Row {
        const char* id;
        const char* type;  // "image", "sound" or "binary"
    };
    static const Row table[35];

    static std::map<std::string, std::shared_ptr<platform::BitmapData>> cachedBitmapData;
    static bool initialized;
    static std::map<std::string, std::string> resourceNames;
    static std::map<std::string, std::string> resourceTypes;

    static void initialize();
    static std::shared_ptr<platform::BitmapData> getBitmapData(const std::string& id, bool keepCached = true);
    static std::shared_ptr<platform::ByteArray> getBytes(const std::string& id);
    static std::shared_ptr<platform::Font> getFont(const std::string& id);
    static std::optional<std::string> getResourceName(const std::string& id);
    static std::shared_ptr<platform::Sound> getSound(const std::string& id);
    static std::optional<std::string> getText(const std::string& id);

    static void initStatics();
};

// What Assets answers by name in the class registry.
platform::ClassInfo assetsNames();

}  // namespace tallowmarsh
