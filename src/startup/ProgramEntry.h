#pragma once
#include <functional>
#include <vector>

namespace tallowmarsh {

struct EntryHooks {
    // Brings up the media platform (windowing, image library, fonts, mixer, the error box). It runs
    // first inside the catch-all: a part of the platform that cannot be loaded ends in the "Error"
    // box like any other failure of the start-up, through the box it may already have installed.
    std::function<void()> installPlatform;
    // Run inside the catch-all before ApplicationMain::main, after the classes' own statics.
    std::vector<std::function<void()>> extraStaticInitialisers;
};

// Registers every class with the class registry.
void registerClasses();
// Gives every class's static variables their initial values.
void initialiseStatics();

// Boots the run-time support, registers the classes, initialises the statics and runs
// ApplicationMain::main inside a catch-all: a failure shows the "Error" box with its text and
// gives exit code 1; a normal end gives 0.
int programEntry(const EntryHooks& hooks = {});

}  // namespace tallowmarsh
