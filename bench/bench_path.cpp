// Path searches. The costliest one an NPC can make, repeated: a goal it cannot reach, so the search
// runs its full 100 expansions (up to 800 box queries) among obstacles. And the real searches of a
// crowded, living world, each timed once as the game makes it (cold: every search is a new one, among
// bodies that moved since the last), with their median, 99th percentile and maximum.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "FrameTimes.h"
#include "GameWorld.h"
#include "assets/Assets.h"
#include "game/Main.h"
#include "game/objects/NPC.h"
#include "game/objects/Tree.h"
#include "platform/ObjectList.h"
#include "platform/Random.h"
#include "platform/physics/Space.h"
#include "support/GameReset.h"
#include "support/Headless.h"

using namespace tallowmarsh;

namespace {

struct World {
    World() {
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

// Every search an NPC makes, timed.
struct SearchLog {
    benchsupport::FrameTimes all;
    benchsupport::Figures full;  // wall times of those that used all 100 expansions
};
SearchLog* searchLog = nullptr;

class TimedNPC : public NPC {
public:
    using NPC::NPC;
    static std::shared_ptr<TimedNPC> create(platform::DisplayObjectContainer& container,
                                            const platform::physics::Vec2& pos) {
        return makeIn<TimedNPC>(container, pos);
    }
    void findPath(const Entity& target) override {
        if (searchLog == nullptr) return NPC::findPath(target);
        searchLog->all.time([&] { NPC::findPath(target); });
        if (searched->length() == 100) searchLog->full.add(searchLog->all.wall.last());
    }
};

// The game's Main, whose NPCs time their searches. Its addNPC is the game's, with the timed kind.
class TimedMain : public Main {
public:
    void addNPC(const platform::physics::Vec2& pos) override {
        auto npc = TimedNPC::create(*this, pos);
        npcs->push(npc);
        npc->age = static_cast<int>(platform::Random::next() * 1000) + 500;
    }
};

// Five worlds of 300 NPCs, 600 frames each after a second of settling; every search timed once.
void BM_CrowdedWorldSearches(benchmark::State& state) {
    platform::headless::installFakeBitmapLoader();
    platform::headless::installFixedTextMeasure();
    constexpr int kWorlds = 5;
    constexpr int kFrames = 600;
    SearchLog log;
    for (auto _ : state) {
        for (int world = 0; world < kWorlds; ++world) {
            benchsupport::startGameOnFreeSpots(300, 1000 + 31 * static_cast<std::uint64_t>(world), [] {
                platform::Lib::current()->addChild(std::make_shared<TimedMain>());
            });
            for (int i = 0; i < 60; ++i) benchsupport::frame();
            searchLog = &log;
            for (int i = 0; i < kFrames; ++i) benchsupport::frame();
            searchLog = nullptr;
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
}
BENCHMARK(BM_CrowdedWorldSearches)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
