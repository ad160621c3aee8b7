// One running frame of the game (the physics step and every update), headless: the world that a
// restart builds, and a crowded one with 300 NPCs. Reports the median and the 99th percentile of
// the single frames besides Google Benchmark's own mean.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "assets/Assets.h"
#include "game/Main.h"
#include "game/objects/Arrow.h"
#include "game/objects/NPC.h"
#include "platform/Event.h"
#include "platform/Lib.h"
#include "platform/Random.h"
#include "support/Headless.h"

using namespace tallowmarsh;

namespace {

// A fresh program on a headless stage, started by a click; then the world is topped up to `npcs`.
void startGame(int npcs) {
    platform::Lib::shutdown();
    Assets::initStatics();
    Main::initStatics();
    Arrow::fireSounds = nullptr;
    testsupport::installFakeBitmapLoader();
    testsupport::installFixedTextMeasure();
    platform::Audio::setBackend(nullptr);
    platform::Random::seed(20240601);
    platform::Lib::setBackend(std::make_shared<testsupport::HeadlessBackend>());
    platform::Lib::create([] { Main::main(); }, 800, 600, 60.0, 0xFFFFFF, 28, "Tallowmarsh", nullptr);
    platform::MouseEvent click(platform::EventType::CLICK, 400, 300);
    platform::Lib::stage()->dispatchEvent(click);
    while (Main::npcs->length() < npcs)
        Main::m->addNPC(physics::Vec2(platform::Random::range(20, 760), platform::Random::range(20, 560)));
}

// A world ages: people die of old age and the player's death freezes it. Every so many frames the
// game is rebuilt outside the timing, so the frames measured are those of a living world.
constexpr int framesPerWorld = 1500;

void runFrames(benchmark::State& state, int npcs) {
    startGame(npcs);
    std::vector<double> micros;
    micros.reserve(1 << 16);
    int framesInWorld = 0;
    for (auto _ : state) {
        if (framesInWorld == framesPerWorld) {
            state.PauseTiming();
            startGame(npcs);
            framesInWorld = 0;
            state.ResumeTiming();
        }
        const auto begin = std::chrono::steady_clock::now();
        Main::m->update(nullptr);
        const auto end = std::chrono::steady_clock::now();
        micros.push_back(std::chrono::duration<double, std::micro>(end - begin).count());
        ++framesInWorld;
    }
    if (!micros.empty()) {
        std::sort(micros.begin(), micros.end());
        const auto at = [&](double q) {
            return micros[std::min(micros.size() - 1,
                                   static_cast<std::size_t>(q * static_cast<double>(micros.size())))];
        };
        state.counters["median_us"] = at(0.5);
        state.counters["p99_us"] = at(0.99);
    }
    state.counters["npcs"] = Main::npcs->length();
    platform::Lib::shutdown();
    Main::initStatics();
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
