// The costliest path search an NPC can make: a goal it cannot reach, so the search runs its full
// 100 expansions (up to 800 box queries) among obstacles.
#include <benchmark/benchmark.h>

#include <memory>

#include "assets/Assets.h"
#include "game/Main.h"
#include "game/objects/NPC.h"
#include "game/objects/Tree.h"
#include "platform/ObjectList.h"
#include "platform/Random.h"
#include "platform/physics/Space.h"
#include "support/Headless.h"

using namespace tallowmarsh;

namespace {

struct World {
    World() {
        Assets::initStatics();
        Main::initStatics();
        testsupport::installFakeBitmapLoader();
        platform::Random::seed(7);
        main = std::make_shared<Main>();
        Main::m = main.get();
        Main::space = std::make_shared<physics::Space>();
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

    ~World() { Main::initStatics(); }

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

}  // namespace

BENCHMARK_MAIN();
