#include "platform/sdl/LossReport.h"

#include <SDL.h>

#include <array>
#include <atomic>
#include <cstdio>

namespace platform::sdl {

namespace {

std::array<std::atomic<bool>, static_cast<std::size_t>(Loss::textSize) + 1> said{};

}  // namespace

void reportLoss(Loss kind, const char* what) {
    if (said.at(static_cast<std::size_t>(kind)).exchange(true)) return;
    std::fprintf(stderr, "%s (%s)\n", what, SDL_GetError());
    std::fflush(stderr);
}

void forgetReportedLosses() {
    for (auto& kind : said) kind = false;
}

}  // namespace platform::sdl
