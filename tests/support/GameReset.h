#pragma once
// The one way the tests, the soak and the benchmarks put the game back to a fresh start in this
// process: no stage, an empty asset table, the game's statics unset and no arrow sounds loaded. What
// the program then runs with (back ends, loaders, the random sequence) each caller installs itself.
#include "assets/Assets.h"
#include "game/Main.h"
#include "game/objects/Arrow.h"
#include "platform/Lib.h"

namespace testsupport {

inline void resetGameState() {
    platform::Lib::shutdown();
    tallowmarsh::Assets::initStatics();
    tallowmarsh::Main::initStatics();
    tallowmarsh::Arrow::fireSounds = nullptr;
}

}  // namespace testsupport
