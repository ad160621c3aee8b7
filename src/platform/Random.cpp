/*
 * Draws every number from the process record's chance part: a scripted source when one is set,
 * otherwise the SplitMix64 generator. Seeding only overwrites the generator's state, and setSource
 * and resetSource swap the source without touching that state.
 */
#include "platform/Random.h"

#include <unistd.h>

#include <chrono>
#include <utility>

#include "platform/Runtime.h"

namespace platform {

namespace {

SplitMix64& generator() {
    return runtime().chance.generator;
}

Random::Source& scriptedSource() {
    return runtime().chance.scripted;
}

}  // namespace

double Random::next() {
    if (const auto& source = scriptedSource()) return source();
    return generator().nextUnit();
}

// With size 10 and a draw of 0.73 this gives start + 7, since the cast truncates 7.3 toward zero.
int Random::range(int start, int size) {
    return start + static_cast<int>(next() * size);
}

void Random::seed(std::uint64_t seed) {
    generator().state = seed;
}

void Random::seedFromClockAndPid() {
    const auto now = static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    const auto ticks = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    const auto pid = static_cast<std::uint64_t>(::getpid());
    // Two runs started in the same clock tick still differ by their process ids.
    SplitMix64 mix{now ^ (ticks << 17) ^ (pid << 40) ^ pid};
    seed(mix.nextWord());
}

void Random::setSource(Source source) {
    scriptedSource() = std::move(source);
}

void Random::resetSource() {
    scriptedSource() = nullptr;
}

}  // namespace platform
