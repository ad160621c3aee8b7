/*
 * Checks the process-wide `Random` generator: each draw lies in [0, 1) on a 2^-32 grid, a seed
 * fixes the sequence, and `range` maps one draw to an integer. It also checks that a scripted
 * source takes over `next()` without moving the generator. Tests that seed call `resetSource()`
 * first so that no scripted source left by another test answers instead.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "platform/Random.h"
#include "support/Headless.h"

namespace {

using platform::Random;

// Collects `n` successive draws in order, so that two sequences can be compared with `==`.
std::vector<double> draws(int n) {
    std::vector<double> out;
    for (int i = 0; i < n; ++i) out.push_back(Random::next());
    return out;
}

TEST(Random, DrawsLieInUnitIntervalWith32BitResolution) {
    Random::resetSource();
    Random::seed(2024);
    double sum = 0;
    std::set<double> distinct;
    for (double v : draws(20000)) {
        ASSERT_GE(v, 0.0);
        ASSERT_LT(v, 1.0);
        const double scaled = v * 4294967296.0;
        // `v` is a whole multiple of 2^-32 exactly when `v * 2^32` has no fractional part.
        ASSERT_EQ(scaled, std::floor(scaled)) << "not a multiple of 2^-32: " << v;
        sum += v;
        distinct.insert(v);
    }
    EXPECT_NEAR(sum / 20000, 0.5, 0.01);
    // This allows at most 9 repeated values among the 20000 draws.
    EXPECT_GT(distinct.size(), 19990u);
}

TEST(Random, SameSeedSameSequenceOtherSeedOtherSequence) {
    Random::resetSource();
    Random::seed(7);
    const auto first = draws(16);
    Random::seed(7);
    EXPECT_EQ(draws(16), first);
    Random::seed(8);
    EXPECT_NE(draws(16), first);
}

TEST(Random, ClockAndPidSeedsDiffer) {
    Random::resetSource();
    Random::seedFromClockAndPid();
    const auto first = draws(4);
    Random::seedFromClockAndPid();
    EXPECT_NE(draws(4), first);
}

TEST(Random, RangeIsStartPlusWholePartOfDrawTimesSize) {
    struct Case {
        double draw;
        int start, size, expected;
    };
    const Case cases[] = {
        {0.0, 5, 10, 5},  {0.99999999976716936, 5, 10, 14},  // the largest draw, (2^32 - 1) / 2^32
        {0.5, -3, 4, -1}, {0.2499, 0, 4, 0},
        {0.25, 0, 4, 1},  {0.7, 100, 1, 100},
        {0.9, 3, 0, 3},
    };
    // Each case scripts one draw, and `range` must use exactly that one. For example, 0.2499 * 4 =
    // 0.9996 gives 0 + 0 = 0, while 0.25 * 4 = 1 gives 1. A size of 0 returns the start, as in 0.9
    // * 0 → 3.
    for (const auto& c : cases) {
        testsupport::ScriptedRandom random;
        random.push({c.draw});
        EXPECT_EQ(Random::range(c.start, c.size), c.expected) << c.draw << " " << c.start << " " << c.size;
        EXPECT_EQ(random.draws, 1);
    }
}

TEST(Random, ScriptedSourceReplacesGeneratorUntilReset) {
    Random::resetSource();
    Random::seed(99);
    const double expected = Random::next();
    // Reseeding with 99 means the next real draw should again be `expected`, unless the scripted
    // draws below consume generator state.
    Random::seed(99);
    {
        testsupport::ScriptedRandom random(0.125);
        EXPECT_EQ(Random::next(), 0.125);
        EXPECT_EQ(Random::next(), 0.125);
    }
    // The scripted draws did not advance the generator.
    EXPECT_EQ(Random::next(), expected);
}

}  // namespace
