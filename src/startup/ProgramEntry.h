#pragma once
#include <functional>
#include <vector>

namespace tallowmarsh {

struct EntryHooks {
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
