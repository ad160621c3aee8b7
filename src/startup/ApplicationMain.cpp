/*
 * Starts the application: it sets the package identity, loads the icon from the asset table and
 * creates the window through Lib::create. It hands over a callback that later finds and calls
 * Main's static main through the class registry. getAsset resolves an id through Assets::table by
 * its type. applicationMainNames exposes main and getAsset by name.
 */
#include "startup/ApplicationMain.h"

#include <cstring>
#include <stdexcept>
#include <vector>

#include "assets/Assets.h"
#include "platform/ClassRegistry.h"
#include "platform/ClassTable.h"
#include "platform/Lib.h"

namespace tallowmarsh {

namespace {

constexpr const char* mainClassName = "org.zumel.tallowmarsh.Main";

}  // namespace

void ApplicationMain::main() {
    platform::Lib::setPackage("Zumel", "Tallowmarsh", "org.zumel.tallowmarsh.Tallowmarsh", "1.0.0");
    const int flags = platform::Lib::RESIZABLE | platform::Lib::HARDWARE | platform::Lib::VSYNC;
    const auto onLoaded = [] { launchMainClass(); };
    const AssetValue iconAsset = getAsset("icon.png");
    std::shared_ptr<platform::BitmapData> icon;
    // The icon stays null unless the asset resolved to bitmap data.
    if (const auto* bitmap = std::get_if<std::shared_ptr<platform::BitmapData>>(&iconAsset)) icon = *bitmap;
    platform::Lib::create(onLoaded, 800, 600, 60.0, 0xFFFFFF, flags, "Tallowmarsh", icon);
}

void ApplicationMain::launchMainClass() {
    const platform::ClassRegistry::ClassInfo* mainClass = platform::ClassRegistry::find(mainClassName);
    if (mainClass) {
        for (const std::string& name : mainClass->staticNames) {
            // Only a name of exactly the four bytes "main" is taken.
            if (name.size() != 4 || std::memcmp(name.data(), "main", 4) != 0) continue;
            const auto* entry = platform::ClassRegistry::findStatic(mainClassName, name);
            // A listed name with no registered entry ends the search and falls through to the
            // throw.
            if (!entry) break;
            (*entry)({});
            return;
        }
    }
    // Without the game's entry there is nothing to run: say so in the error box rather than show
    // an empty window.
    throw std::runtime_error(std::string(mainClassName) + " has no static function main");
}

// The first row whose id matches decides the result. An unknown type, or no matching row at all,
// gives monostate.
AssetValue ApplicationMain::getAsset(const std::string& id) {
    for (const Assets::Row& row : Assets::table) {
        if (id != row.id) continue;
        const std::string type = row.type;
        if (type == "image") return Assets::getBitmapData(id);
        if (type == "sound") return Assets::getSound(id);
        if (type == "binary") return Assets::getBytes(id);
        return std::monostate{};
    }
    return std::monostate{};
}

platform::ClassInfo applicationMainNames() {
    return platform::ClassTable<ApplicationMain>("ApplicationMain")
        .staticFunction("main", &ApplicationMain::main)
        .staticFunction("getAsset", &ApplicationMain::getAsset)
        .info();
}

}  // namespace tallowmarsh
