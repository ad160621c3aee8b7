/*
 * Says each kind of loss only once, using one flag per kind held in the back end's record.
 */
#include "platform/sdl/LossReport.h"

#include <SDL.h>

#include <cstdio>

#include "platform/sdl/BackendState.h"

namespace platform::sdl {

void reportLoss(Loss kind, const char* what) {
    // exchange lets only the caller that first sets the flag, on whatever thread, print.
    if (backendState().losses.said.at(static_cast<std::size_t>(kind)).exchange(true)) return;
    std::fprintf(stderr, "%s (%s)\n", what, SDL_GetError());
    std::fflush(stderr);
}

void forgetReportedLosses() {
    for (auto& kind : backendState().losses.said) kind = false;
}

}  // namespace platform::sdl
