#include "platform/sdl/BackendState.h"

#include "platform/Runtime.h"

namespace platform::sdl {

namespace {

constinit BackendState state;

// Registered as the program loads, so that in every program built with this back end the
// platform's reset reaches the record, whichever pieces of the back end the program installed.
[[maybe_unused]] const bool resetWithThePlatform = (platform::Runtime::addBackEndReset(&BackendState::reset), true);

}  // namespace

BackendState& backendState() {
    return state;
}

void BackendState::reset() {
    state.text.fonts.reset();
    forgetReportedLosses();
    if (state.sound.openMixers > 0) return;
    for (auto& id : state.sound.playingOn) id = 0;
    state.sound.finishedEventType = 0;
}

}  // namespace platform::sdl
