#pragma once

namespace tallowmarsh {

// The game's own classes, kept apart from the start-up's so that the start-up builds and is tested
// on its own.
void registerGameClasses();
void initialiseGameStatics();

}  // namespace tallowmarsh
