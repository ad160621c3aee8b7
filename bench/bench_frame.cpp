// One running frame of the game (the physics step and every update, reached through "enterFrame"
// as the window's loop sends it), headless: the world that a restart builds (started by a click, as
// a player starts it), and crowded ones with 100, 300, 1,000 and 3,000 NPCs on free spots. Each
// world size runs several worlds of different seeds; a world's first 60 frames (people still
// settling from where they were put) are not counted. Reports the median and the 99th percentile of
// the single frames, and beside them the physics step alone of the same frames, as the engine timed
// it inside each one: `step_median_us`, and `frame_per_step`, the frames' total time over their
// steps' total time (1.0 would be a game that costs nothing beyond its physics). The step's and the
// rest's (each frame less its step) own median and p99 tell which part makes the slow frames; the
// observed runs (BM_ObservedFrameWith...) make the same frames and say what the slowest of them did.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "FrameTimes.h"
#include "GameWorld.h"
#include "TimedSearches.h"
#include "platform/physics/PhysicsImpl.h"

using namespace tallowmarsh;

namespace {

constexpr int kSettlingFrames = 60;

// The engine's own clock of its last step, in microseconds.
double lastStepMicros() {
    return 1000.0 * static_cast<double>(Main::space->impl().world->GetProfile().step);
}

// What one frame did beyond its step, for the observed runs.
struct FrameRecord {
    double wallMicros = 0;
    double stepMicros = 0;
    int searches = 0;
    double searchMicros = 0;  // the searches' own wall time, summed
    int gatherings = 0;
    int projectiles = 0;  // arrows in flight after the frame
    benchsupport::ThreadEvents met;
};

// A world ages: people die of old age, and once the player's person has been dead for 30 ticks the
// world stands still and a frame does nothing. Such a frame is not counted; the next world is built
// (outside the timing) then, or after `framesPerWorld` counted frames. With `observed`, the game runs
// with NPCs whose searches are timed (the same worlds: only the search is wrapped) and every counted
// frame is recorded in `frames`, with what the thread met during it (read outside the timing).
void runFrames(benchmark::State& state, int npcs, int framesPerWorld, benchsupport::SearchLog* observed = nullptr,
               std::vector<FrameRecord>* frames = nullptr, benchsupport::CallgrindDumps* dumps = nullptr) {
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
            benchsupport::observing = nullptr;
            benchsupport::startGameOnFreeSpots(npcs, 20240601u + 7919u * static_cast<std::uint64_t>(worlds),
                                               observed ? benchsupport::TimedMain::entry : Main::main);
            npcsPlaced += Main::npcs->length();
            for (int i = 0; i < kSettlingFrames; ++i) benchsupport::frame();
            framesInWorld = 0;
            if (observed) {
                observed->world = worlds;
                observed->frame = 0;
                observed->lastLayout = 0;
                benchsupport::observing = observed;
            }
            ++worlds;
            state.ResumeTiming();
        }
        const std::int32_t tickBefore = Main::tick;
        const std::size_t searchesBefore = observed ? observed->records.size() : 0;
        const benchsupport::ThreadEvents eventsBefore =
            observed ? benchsupport::ThreadEvents::now() : benchsupport::ThreadEvents{};
        if (dumps) {
            times.time([dumps, n = frames->size()] {
                dumps->begin(n);
                benchsupport::frame();
                dumps->end();
            });
        } else {
            times.time(benchsupport::frame);
        }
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
        if (observed) {
            FrameRecord record;
            record.met = benchsupport::ThreadEvents::now().since(eventsBefore);
            record.wallMicros = times.wall.last();
            record.stepMicros = steps.last();
            for (std::size_t i = searchesBefore; i < observed->records.size(); ++i) {
                ++record.searches;
                record.searchMicros += observed->records[i].wallMicros;
                if (observed->records[i].gathered) ++record.gatherings;
            }
            record.projectiles = Main::projectiles->length();
            frames->push_back(record);
            ++observed->frame;
        }
    }
    benchsupport::observing = nullptr;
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

// The averages of a set of frames, published with `prefix`.
void publishFrames(benchmark::State& state, const std::string& prefix, const std::vector<FrameRecord>& frames) {
    if (frames.empty()) return;
    FrameRecord sum;
    int switched = 0;
    int faulted = 0;
    for (const FrameRecord& f : frames) {
        sum.wallMicros += f.wallMicros;
        sum.stepMicros += f.stepMicros;
        sum.searches += f.searches;
        sum.searchMicros += f.searchMicros;
        sum.gatherings += f.gatherings;
        sum.projectiles += f.projectiles;
        if (f.met.switched()) ++switched;
        if (f.met.faulted()) ++faulted;
    }
    const double n = static_cast<double>(frames.size());
    state.counters[prefix + "frames"] = n;
    state.counters[prefix + "step_us"] = sum.stepMicros / n;
    state.counters[prefix + "searches"] = sum.searches / n;
    state.counters[prefix + "search_us"] = sum.searchMicros / n;
    state.counters[prefix + "other_us"] = (sum.wallMicros - sum.stepMicros - sum.searchMicros) / n;
    state.counters[prefix + "gatherings"] = sum.gatherings / n;
    state.counters[prefix + "arrows"] = sum.projectiles / n;
    state.counters[prefix + "switched"] = switched / n;
    state.counters[prefix + "faulted"] = faulted / n;
}

// The same frames as runFrames makes for `npcs`, with what the slowest of them did: the frames at or
// above the 99th percentile of their wall time (`slow_`) beside all frames (`all_`), each as an
// average a frame: the step, the searches and their own time, the rest of the frame beyond the
// step and the searches (`other_us`), gatherings, arrows in flight, and the share of frames during
// which the thread lost its core or waited (`switched`) or met a page fault (`faulted`). The
// searches are timed one by one, which adds two reads of the steady clock to each. With TM_FRAME_LOG=FILE every
// counted frame is written to FILE, one line each; under callgrind, with TM_DUMP_FRAMES=all, each
// counted frame is dumped on its own ("frame N", see tools/perf/frame-instructions).
void observeFrames(benchmark::State& state, int npcs, int framesPerWorld) {
    benchsupport::SearchLog log(1 << 17);
    log.detailed = false;
    std::vector<FrameRecord> frames(static_cast<std::size_t>(state.max_iterations));  // touched now
    frames.clear();
    benchsupport::CallgrindDumps dumps{"TM_DUMP_FRAMES", "frame"};
    if (dumps.enabled()) log.dumps.disable();  // a search's zeroing would take its frame's counts away
    runFrames(state, npcs, framesPerWorld, &log, &frames, dumps.enabled() ? &dumps : nullptr);
    if (frames.empty()) return;
    benchsupport::Figures walls;
    for (const FrameRecord& f : frames) walls.add(f.wallMicros);
    const double p99 = walls.percentile(0.99);
    std::vector<FrameRecord> slow;
    for (const FrameRecord& f : frames)
        if (f.wallMicros >= p99) slow.push_back(f);
    publishFrames(state, "all_", frames);
    publishFrames(state, "slow_", slow);
    if (const char* path = std::getenv("TM_FRAME_LOG")) {
        std::FILE* out = std::fopen(path, "w");
        if (out == nullptr) return state.SkipWithError("cannot write the frame log");
        std::fprintf(out, "frame wall_us step_us searches search_us gatherings arrows nivcsw nvcsw minflt majflt\n");
        for (std::size_t i = 0; i < frames.size(); ++i) {
            const FrameRecord& f = frames[i];
            std::fprintf(out, "%zu %.3f %.3f %d %.3f %d %d %ld %ld %ld %ld\n", i, f.wallMicros, f.stepMicros,
                         f.searches, f.searchMicros, f.gatherings, f.projectiles, f.met.involuntarySwitches,
                         f.met.voluntarySwitches, f.met.minorFaults, f.met.majorFaults);
        }
        if (std::fclose(out) != 0) state.SkipWithError("cannot write the frame log");
    }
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

void BM_ObservedFrameWith300Npcs(benchmark::State& state) {
    observeFrames(state, 300, 600);
}
void BM_ObservedFrameWith3000Npcs(benchmark::State& state) {
    observeFrames(state, 3000, 200);
}
BENCHMARK(BM_ObservedFrameWith300Npcs)->Unit(benchmark::kMicrosecond)->Iterations(3000);
BENCHMARK(BM_ObservedFrameWith3000Npcs)->Unit(benchmark::kMicrosecond)->Iterations(1000);

}  // namespace

BENCHMARK_MAIN();
