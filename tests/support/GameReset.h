#pragma once
// The one way the tests, the soak and the benchmarks put the game back to a fresh start in this
// process: no stage, the game's statics unset, an empty asset table, no arrow sounds loaded, and the
// platform's runtime record (with every back end's own record) as the process started. What the
// program then runs with (back ends, loaders, text measure, the random source) each caller installs
// after it.
#include "assets/Assets.h"
#include "game/Main.h"
#include "game/objects/Arrow.h"
#include "platform/Lib.h"
#include "platform/Runtime.h"

namespace testsupport {

inline void resetGameState() {
    // The stage first, then the game's own objects while the platform they use still stands (their
    // sounds stop through it), then the platform.
    platform::Lib::shutdown();
    tallowmarsh::Assets::initStatics();
    tallowmarsh::Main::initStatics();
    tallowmarsh::Arrow::fireSounds = nullptr;
    platform::Runtime::reset();
}

}  // namespace testsupport
