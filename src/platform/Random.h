#pragma once
#include <cstdint>
#include <functional>

namespace platform {

// splitmix64: a full-period 64-bit generator whose outputs pass the usual statistical batteries.
// The random source uses it; tests and tools that need their own deterministic stream may too.
struct SplitMix64 {
    std::uint64_t state = 0;

    std::uint64_t nextWord() {
        state += 0x9E3779B97F4A7C15ull;
        std::uint64_t z = state;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // The upper 32 bits as a double in [0, 1): the game's 32-bit resolution.
    double nextUnit() { return static_cast<double>(nextWord() >> 32) / 4294967296.0; }
};

// The one source of uniform numbers in [0, 1) with 32-bit resolution. Many game rules depend on
// the exact sequence of draws, so tests replace the source with a scripted one.
class Random {
public:
    using Source = std::function<double()>;

    static double next();
    // Whole part of next() * size, plus start: the game's "random integer range".
    static int range(int start, int size);

    static void seed(std::uint64_t seed);
    static void seedFromClockAndPid();
    static void setSource(Source source);  // tests: scripted draws
    static void resetSource();             // back to the seeded generator
};

}  // namespace platform
