// One running frame of the game (the physics step and every update, reached through "enterFrame"
// as the window's loop sends it), headless: the world that a restart builds (started by a click, as
// a player starts it), and crowded ones with 100, 300, 1,000 and 3,000 NPCs on free spots. Each
// world size runs several worlds of different seeds; a world's first 60 frames (people still
// settling from where they were put) are not counted. Reports the median and the 99th percentile of
// the single frames, and beside them the physics step alone of the same frames, as the engine timed
// it inside each one: `step_median_us`, and `frame_per_step`, the frames' total time over their
// steps' total time (1.0 would be a game that costs nothing beyond its physics). The step's and the
// rest's (each frame less its step) own median and p99 tell which part makes the slow frames.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <memory>

#include "FrameTimes.h"
#include "GameWorld.h"
#include "platform/physics/PhysicsImpl.h"

using namespace tallowmarsh;

namespace {

constexpr int kSettlingFrames = 60;

// The engine's own clock of its last step, in microseconds.
double lastStepMicros() {
    return 1000.0 * static_cast<double>(Main::space->impl().world->GetProfile().step);
}

// A world ages: people die of old age, and once the player's person has been dead for 30 ticks the
// world stands still and a frame does nothing. Such a frame is not counted; the next world is built
// (outside the timing) then, or after `framesPerWorld` counted frames.
void runFrames(benchmark::State& state, int npcs, int framesPerWorld) {
    platform::headless::installFakeBitmapLoader();
    platform::headless::installFixedTextMeasure();
    benchsupport::FrameTimes times;
    benchsupport::Figures steps;
    benchsupport::Figures rest;  // each frame less its step: the game's own work
    double frameTotal = 0;
    double stepTotal = 0;
    int framesInWorld = framesPerWorld;
    int worlds = 0;
    double npcsPlaced = 0;
    for (auto _ : state) {
        if (framesInWorld >= framesPerWorld) {
            state.PauseTiming();
            benchsupport::startGameOnFreeSpots(npcs, 20240601u + 7919u * static_cast<std::uint64_t>(worlds));
            npcsPlaced += Main::npcs->length();
            for (int i = 0; i < kSettlingFrames; ++i) benchsupport::frame();
            framesInWorld = 0;
            ++worlds;
            state.ResumeTiming();
        }
        const std::int32_t tickBefore = Main::tick;
        times.time(benchsupport::frame);
        ++framesInWorld;
        if (Main::tick == tickBefore) {
            times.dropLast();
            framesInWorld = framesPerWorld;
            continue;
        }
        frameTotal += times.wall.last();
        steps.add(lastStepMicros());
        stepTotal += steps.last();
        rest.add(times.wall.last() - steps.last());
    }
    times.publish(state);
    if (steps.count() > 0) {
        state.counters["step_median_us"] = steps.percentile(0.5);
        state.counters["step_p99_us"] = steps.percentile(0.99);
        state.counters["rest_median_us"] = rest.percentile(0.5);
        state.counters["rest_p99_us"] = rest.percentile(0.99);
        state.counters["frame_per_step"] = frameTotal / stepTotal;
        std::printf("%d NPCs: frame / physics step alone = %.2f (median frame %.1f us, median step %.1f us)\n", npcs,
                    frameTotal / stepTotal, times.wall.percentile(0.5), steps.percentile(0.5));
    }
    state.counters["npcs"] = worlds > 0 ? npcsPlaced / worlds : 0;
    state.counters["worlds"] = worlds;
    benchsupport::stopGame();
}

void BM_FrameOfTheResetWorld(benchmark::State& state) {
    runFrames(state, 0, 1500);
}
void BM_FrameWith100Npcs(benchmark::State& state) {
    runFrames(state, 100, 1000);
}
void BM_FrameWith300Npcs(benchmark::State& state) {
    runFrames(state, 300, 600);
}
void BM_FrameWith1000Npcs(benchmark::State& state) {
    runFrames(state, 1000, 400);
}
void BM_FrameWith3000Npcs(benchmark::State& state) {
    runFrames(state, 3000, 200);
}

BENCHMARK(BM_FrameOfTheResetWorld)->Unit(benchmark::kMicrosecond)->Iterations(6000);
BENCHMARK(BM_FrameWith100Npcs)->Unit(benchmark::kMicrosecond)->Iterations(5000);
BENCHMARK(BM_FrameWith300Npcs)->Unit(benchmark::kMicrosecond)->Iterations(3000);
BENCHMARK(BM_FrameWith1000Npcs)->Unit(benchmark::kMicrosecond)->Iterations(2000);
BENCHMARK(BM_FrameWith3000Npcs)->Unit(benchmark::kMicrosecond)->Iterations(1000);

}  // namespace

BENCHMARK_MAIN();
