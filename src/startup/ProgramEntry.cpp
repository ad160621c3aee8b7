#include "startup/ProgramEntry.h"

#include <cstdio>
#include <exception>
#include <string>

#include "assets/Assets.h"
#include "platform/Audio.h"
#include "platform/ClassRegistry.h"
#include "platform/ErrorBox.h"
#include "platform/HeapMemory.h"
#include "platform/Lib.h"
#include "platform/Random.h"
#include "startup/ApplicationMain.h"
#include "startup/GameClasses.h"

namespace tallowmarsh {

namespace {

// The diagnostic lines of the asset registry must show up at once, even when the program dies
// right after writing one. The heap keeps what the game frees: giving it back stalls a frame.
void bootRuntime() {
    std::fflush(stdout);
    std::fflush(stderr);
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    std::setvbuf(stderr, nullptr, _IONBF, 0);
    platform::keepFreedHeapMemory();
    platform::Random::seedFromClockAndPid();
}

struct WorldRelease {
    WorldRelease() = default;
    WorldRelease(const WorldRelease&) = delete;
    WorldRelease& operator=(const WorldRelease&) = delete;
    ~WorldRelease() {
        platform::Lib::shutdown();
        initialiseStatics();
        // The sound back end closes here, on the game's thread: left to the process's static
        // destructors, whose order across files nobody fixes, its audio thread could still be
        // reporting a sound's end into a record already gone.
        platform::Audio::setBackend(nullptr);
    }
};

// What the box says for a thrown value that is not an exception.
constexpr const char* unknownErrorText = "Unknown error";

}  // namespace

void registerClasses() {
    platform::ClassRegistry::registerClass(applicationMainNames());
    platform::ClassRegistry::registerClass(assetsNames());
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
