// One running frame of the game (the physics step and every update, reached through "enterFrame"
// as the window's loop sends it), headless: the world that a restart builds (started by a click, as
// a player starts it), and a crowded one with 300 NPCs. Reports the median and the 99th percentile
// of the single frames besides Google Benchmark's own mean.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "FrameTimes.h"
#include "GameWorld.h"

using namespace tallowmarsh;

namespace {

// A world ages: people die of old age, and once the player's person has been dead for 30 ticks the
// world stands still and a frame does nothing. Such a frame is not counted; the game is rebuilt
// outside the timing, as it is every so many frames, so the frames measured are those of a living
// world.
constexpr int framesPerWorld = 1500;

void runFrames(benchmark::State& state, int npcs) {
    testsupport::installFakeBitmapLoader();
    testsupport::installFixedTextMeasure();
    benchsupport::startGame(npcs);
    benchsupport::FrameTimes times;
    int framesInWorld = 0;
    int worlds = 1;
    for (auto _ : state) {
        if (framesInWorld == framesPerWorld) {
            state.PauseTiming();
            benchsupport::startGame(npcs);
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
        }
    }
    times.publish(state);
    state.counters["npcs"] = Main::npcs->length();
    state.counters["worlds"] = worlds;
    benchsupport::stopGame();
}

void BM_FrameOfTheResetWorld(benchmark::State& state) {
    runFrames(state, 0);
}
void BM_FrameWith300Npcs(benchmark::State& state) {
    runFrames(state, 300);
}

BENCHMARK(BM_FrameOfTheResetWorld)->Unit(benchmark::kMicrosecond)->Iterations(6000);
BENCHMARK(BM_FrameWith300Npcs)->Unit(benchmark::kMicrosecond)->Iterations(3000);

}  // namespace

BENCHMARK_MAIN();
