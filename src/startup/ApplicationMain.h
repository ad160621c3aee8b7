#pragma once
#include <memory>
#include <string>
#include <variant>

#include "platform/BitmapData.h"
#include "platform/ByteArray.h"
#include "platform/Sound.h"

namespace platform {
struct ClassInfo;
}  // namespace platform

namespace tallowmarsh {

using AssetValue = std::variant<std::monostate, std::shared_ptr<platform::BitmapData>,
                                std::shared_ptr<platform::Sound>, std::shared_ptr<platform::ByteArray>>;

// The start-up: the application's identity, the window and stage, and the launch of Main.
class ApplicationMain {
public:
    static void main();
    static AssetValue getAsset(const std::string& id);
    static void launchMainClass();
};

// What ApplicationMain answers by name in the class registry.
platform::ClassInfo applicationMainNames();

}  // namespace tallowmarsh
