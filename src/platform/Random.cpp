#include "platform/Random.h"

#include <unistd.h>

#include <chrono>
#include <utility>

namespace platform {

namespace {

// splitmix64: a full-period 64-bit generator whose outputs pass the usual statistical batteries;
// the game takes the upper 32 bits of each.
struct Generator {
    std::uint64_t state = 0x853C49E6748FEA9Bull;

    std::uint64_t nextWord() {
        state += 0x9E3779B97F4A7C15ull;
        std::uint64_t z = state;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
};

Generator& generator() {
    static Generator g;
    return g;
}

Random::Source& scriptedSource() {
    static Random::Source source;
    return source;
}

}  // namespace

double Random::next() {
    if (const auto& source = scriptedSource()) return source();
    return static_cast<double>(generator().nextWord() >> 32) / 4294967296.0;
}

int Random::range(int start, int size) { return start + static_cast<int>(next() * size); }

void Random::seed(std::uint64_t seed) { generator().state = seed; }

void Random::seedFromClockAndPid() {
    const auto now = static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    const auto ticks = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    const auto pid = static_cast<std::uint64_t>(::getpid());
    // Two runs started in the same clock tick still differ by their process ids.
    Generator mix{now ^ (ticks << 17) ^ (pid << 40) ^ pid};
    seed(mix.nextWord());
}

void Random::setSource(Source source) { scriptedSource() = std::move(source); }

void Random::resetSource() { scriptedSource() = nullptr; }

}  // namespace platform
