// The process entry: everything else lives in the libraries.
#include "platform/Audio.h"
#include "platform/sdl/SdlBackend.h"
#include "startup/ProgramEntry.h"

int main(int, char**) {
    tallowmarsh::EntryHooks hooks;
    hooks.installPlatform = &platform::sdl::install;
    const int exitCode = tallowmarsh::programEntry(hooks);
    // Close the mixer while the process is still whole, not during static destruction.
    platform::Audio::setBackend(nullptr);
    return exitCode;
}
