#pragma once
#include <cstdint>
#include <functional>

namespace platform {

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
