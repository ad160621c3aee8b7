// Path searches. The costliest one an NPC can make, repeated: a goal it cannot reach, so the search
// runs its full 100 expansions (up to 800 box queries) among obstacles. And the real searches of a
// crowded, living world, each timed once as the game makes it (cold: every search is a new one, among
// bodies that moved since the last), with their median, 99th percentile and maximum; beside them the
// same number of pieces of fixed work, timed the same way, as the machine's own spread.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "FrameTimes.h"
#include "GameWorld.h"
#include "TimedSearches.h"
#include "assets/Assets.h"
#include "game/Main.h"
#include "game/objects/NPC.h"
#include "game/objects/Tree.h"
#include "platform/HeapMemory.h"
#include "platform/ObjectList.h"
#include "platform/Random.h"
#include "platform/physics/Space.h"
#include "support/GameReset.h"
#include "support/Headless.h"

using namespace tallowmarsh;

namespace {

struct World {
    World() {
        platform::keepFreedHeapMemory();  // as the program's entry does
        testsupport::resetGameState();
        platform::headless::installFakeBitmapLoader();
        platform::Random::seed(7);
        main = std::make_shared<Main>();
        Main::m = main.get();
        Main::space = std::make_shared<platform::physics::Space>();
        Main::npcs = std::make_shared<platform::ObjectList<NPC>>();
        Main::trees = std::make_shared<platform::ObjectList<Tree>>();

        // A solid block of trees, 5 across and 5 down, packed edge to edge; the goal is the one in
        // the middle, whose neighbours leave no free grid point near it.
        for (int i = 0; i < 5; ++i) {
            for (int j = 0; j < 5; ++j) {
                auto tree = addTree(400 + i * Tree::w, 250 + j * Tree::h);
                if (i == 2 && j == 2) goal = tree;
            }
        }
        // Scattered obstacles around the searcher and along the way.
        for (int k = 0; k < 40; ++k) addTree(100 + (k * 73) % 600, 80 + (k * 131) % 440);

        searcher = NPC::create(*main, {250, 300});
        Main::npcs->push(searcher);
    }

    ~World() { testsupport::resetGameState(); }

    std::shared_ptr<Tree> addTree(double x, double y) {
        auto tree = Tree::create(*main, {x, y});
        Main::trees->push(tree);
        return tree;
    }

    std::shared_ptr<Main> main;
    std::shared_ptr<Tree> goal;
    std::shared_ptr<NPC> searcher;
};

void BM_UnreachableSearch(benchmark::State& state) {
    World world;
    world.searcher->findPath(*world.goal);
    if (world.searcher->searched->length() != 100) {
        state.SkipWithError("the goal was reachable: the search did not run all 100 expansions");
        return;
    }
    for (auto _ : state) {
        world.searcher->findPath(*world.goal);
        benchmark::DoNotOptimize(world.searcher->path.get());
    }
    state.counters["expansions"] = world.searcher->searched->length();
}
BENCHMARK(BM_UnreachableSearch)->Unit(benchmark::kMicrosecond);

// Five worlds of 300 NPCs, 600 frames each after a second of settling; every search timed once.
// Beside the times of all searches: those of the searches during which the thread neither lost its
// core nor waited nor met a page fault (`quiet_`), how many met any of these (`disturbed_searches`),
// and the searches that gathered the bodies around them afresh (the first after the world changed).
// With TM_SEARCH_LOG=FILE every search is written to FILE, one line each.
void BM_CrowdedWorldSearches(benchmark::State& state) {
    platform::headless::installFakeBitmapLoader();
    platform::headless::installFixedTextMeasure();
    constexpr int kWorlds = 5;
    constexpr int kFrames = 600;
    benchsupport::SearchLog log(1 << 15);
    for (auto _ : state) {
        for (int world = 0; world < kWorlds; ++world) {
            benchsupport::startGameOnFreeSpots(300, 1000 + 31 * static_cast<std::uint64_t>(world),
                                               benchsupport::TimedMain::entry);
            for (int i = 0; i < 60; ++i) benchsupport::frame();
            log.world = world;
            log.lastLayout = 0;
            benchsupport::observing = &log;
            for (log.frame = 0; log.frame < kFrames; ++log.frame) benchsupport::frame();
            benchsupport::observing = nullptr;
        }
    }
    benchsupport::stopGame();
    if (log.all.count() == 0) {
        state.SkipWithError("no search was made");
        return;
    }
    state.counters["searches"] = static_cast<double>(log.all.count());
    log.all.publish(state, "", true);
    state.counters.erase("frames");
    if (log.full.count() > 0) {
        state.counters["full_searches"] = static_cast<double>(log.full.count());
        state.counters["full_median_us"] = log.full.percentile(0.5);
    }
    benchsupport::Figures quiet;
    benchsupport::Figures gathering;
    int switched = 0;
    int faulted = 0;
    for (const benchsupport::SearchRecord& r : log.records) {
        if (r.met.switched()) ++switched;
        if (r.met.faulted()) ++faulted;
        if (!r.met.switched() && !r.met.faulted()) quiet.add(r.wallMicros);
        if (r.gathered) gathering.add(r.wallMicros);
    }
    state.counters["disturbed_searches"] = static_cast<double>(log.records.size() - quiet.count());
    state.counters["switched_searches"] = switched;
    state.counters["faulted_searches"] = faulted;
    if (quiet.count() > 0) {
        state.counters["quiet_p99_us"] = quiet.percentile(0.99);
        state.counters["quiet_max_us"] = quiet.percentile(1.0);
    }
    state.counters["gathering_searches"] = static_cast<double>(gathering.count());
    if (gathering.count() > 0) state.counters["gathering_median_us"] = gathering.percentile(0.5);
    if (const char* path = std::getenv("TM_SEARCH_LOG"); path != nullptr && !log.write(path))
        state.SkipWithError("cannot write the search log");
}
BENCHMARK(BM_CrowdedWorldSearches)->Unit(benchmark::kMillisecond)->Iterations(1);

// The control for the searches' maximum: as many pieces of work as the crowded worlds make searches,
// each the same arithmetic (no memory beyond a few registers, no allocation, nothing of the game),
// about as long as a median search, timed one by one with what the thread met. Whatever spread
// these show, the machine made: every piece does the very same work.
void BM_FixedWorkPieces(benchmark::State& state) {
    constexpr int kPieces = 16262;
    constexpr std::uint64_t kSteps = 32000;
    benchsupport::FrameTimes times;
    benchsupport::Figures quiet;
    int disturbed = 0;
    std::uint64_t x = 1;
    for (auto _ : state) {
        for (int piece = 0; piece < kPieces; ++piece) {
            const benchsupport::ThreadEvents before = benchsupport::ThreadEvents::now();
            times.time([&x] {
                for (std::uint64_t i = 0; i < kSteps; ++i) x = x * 6364136223846793005u + 1442695040888963407u;
                benchmark::DoNotOptimize(x);
            });
            const benchsupport::ThreadEvents met = benchsupport::ThreadEvents::now().since(before);
            if (met.switched() || met.faulted())
                ++disturbed;
            else
                quiet.add(times.wall.last());
        }
    }
    times.publish(state, "", true);
    state.counters.erase("frames");
    state.counters["pieces"] = static_cast<double>(times.count());
    state.counters["disturbed_pieces"] = disturbed;
    if (quiet.count() > 0) {
        state.counters["quiet_p99_us"] = quiet.percentile(0.99);
        state.counters["quiet_max_us"] = quiet.percentile(1.0);
    }
}
BENCHMARK(BM_FixedWorkPieces)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
