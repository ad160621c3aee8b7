#include "startup/ProgramEntry.h"

#include <any>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "assets/Assets.h"
#include "platform/ClassRegistry.h"
#include "platform/ErrorBox.h"
#include "platform/Lib.h"
#include "platform/Random.h"
#include "startup/ApplicationMain.h"
#include "startup/GameClasses.h"

namespace tallowmarsh {

namespace {

using Args = std::vector<std::any>;

const std::string& stringArg(const Args& args, std::size_t i) {
    return std::any_cast<const std::string&>(args.at(i));
}

void registerApplicationMain() {
    platform::ClassRegistry::registerClass(
        {"ApplicationMain",
         {"main", "getAsset"},
         {{"main",
           [](const Args&) {
               ApplicationMain::main();
               return std::any{};
           }},
          {"getAsset", [](const Args& args) { return std::any{ApplicationMain::getAsset(stringArg(args, 0))}; }}}});
}

void registerAssets() {
    platform::ClassRegistry::registerClass(
        {"nme.installer.Assets",
         {"cachedBitmapData", "initialized", "resourceNames", "resourceTypes", "initialize", "getBitmapData",
          "getBytes", "getFont", "getResourceName", "getSound", "getText"},
         {{"initialize",
           [](const Args&) {
               Assets::initialize();
               return std::any{};
           }},
          {"getBitmapData",
           [](const Args& args) {
               const bool keepCached = args.size() < 2 || std::any_cast<bool>(args[1]);
               return std::any{Assets::getBitmapData(stringArg(args, 0), keepCached)};
           }},
          {"getBytes", [](const Args& args) { return std::any{Assets::getBytes(stringArg(args, 0))}; }},
          {"getFont", [](const Args& args) { return std::any{Assets::getFont(stringArg(args, 0))}; }},
          {"getResourceName", [](const Args& args) { return std::any{Assets::getResourceName(stringArg(args, 0))}; }},
          {"getSound", [](const Args& args) { return std::any{Assets::getSound(stringArg(args, 0))}; }},
          {"getText", [](const Args& args) { return std::any{Assets::getText(stringArg(args, 0))}; }}}});
}

// The diagnostic lines of the asset registry must show up at once, even when the program dies
// right after writing one.
void bootRuntime() {
    std::fflush(stdout);
    std::fflush(stderr);
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    std::setvbuf(stderr, nullptr, _IONBF, 0);
    platform::Random::seedFromClockAndPid();
}

struct WorldRelease {
    WorldRelease() = default;
    WorldRelease(const WorldRelease&) = delete;
    WorldRelease& operator=(const WorldRelease&) = delete;
    ~WorldRelease() {
        platform::Lib::shutdown();
        initialiseStatics();
    }
};

// What the box says for a thrown value that is not an exception.
constexpr const char* unknownErrorText = "Unknown error";

}  // namespace

void registerClasses() {
    registerApplicationMain();
    registerAssets();
    registerGameClasses();
}

void initialiseStatics() {
    Assets::initStatics();
    initialiseGameStatics();
}

int programEntry(const EntryHooks& hooks) {
    bootRuntime();
    // However the program ends, the world goes before the process's own statics: its objects still
    // reach the sound system on their way out.
    const WorldRelease release;
    try {
        if (hooks.installPlatform) hooks.installPlatform();
        registerClasses();
        initialiseStatics();
        for (const auto& initialiser : hooks.extraStaticInitialisers) initialiser();
        ApplicationMain::main();
    } catch (const std::exception& e) {
        platform::ErrorBox::show(e.what());
        return 1;
    } catch (const std::string& text) {
        platform::ErrorBox::show(text);
        return 1;
    } catch (const char* text) {
        platform::ErrorBox::show(text ? text : "");
        return 1;
    } catch (...) {
        platform::ErrorBox::show(unknownErrorText);
        return 1;
    }
    return 0;
}

}  // namespace tallowmarsh
