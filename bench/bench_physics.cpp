// One busy world stepped two ways: through the game's physics layer and with the same bodies in bare
// Box2D, to see what the layer costs (group filter, mean restitution, exact shadows). Compare the two
// step figures as a ratio. Also the box query the placement and the path search use.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "PhysicsScene.h"

namespace {

using platform::physics::AABB;
using platform::physics::Vec2;

constexpr int kPersons = 300;
constexpr int kTrees = 70;
constexpr int kArrows = 50;
constexpr double kPixelsPerMetre = 20;

// A small fixed sequence so that both worlds get the same scene and the same pushes.
struct Sequence {
    std::uint32_t state = 12345;
    double next() {
        state = state * 1664525u + 1013904223u;
        return static_cast<double>(state >> 8) / static_cast<double>(1u << 24);
    }
};

struct Layout {
    std::vector<Vec2> persons, trees, arrows, arrowVelocities;
    // The direction each person walks in, renewed every second of world time.
    std::vector<std::vector<Vec2>> walks;
};

Vec2 direction(double angle, double speed) { return {std::cos(angle) * speed, std::sin(angle) * speed}; }

const Layout& layout() {
    static const Layout l = [] {
        Layout made;
        Sequence r;
        for (int i = 0; i < kPersons; ++i) made.persons.emplace_back(10 + r.next() * 780, 10 + r.next() * 570);
        for (int i = 0; i < kTrees; ++i) made.trees.emplace_back(10 + r.next() * 770, 10 + r.next() * 560);
        for (int i = 0; i < kArrows; ++i) {
            made.arrows.emplace_back(20 + r.next() * 760, 20 + r.next() * 560);
            made.arrowVelocities.push_back(direction(r.next() * 6.283, 400));
        }
        made.walks.resize(8);
        for (auto& second : made.walks)
            for (int i = 0; i < kPersons; ++i) second.push_back(direction(r.next() * 6.283, 105));
        return made;
    }();
    return l;
}

const Vec2& walkOf(int step, int person) {
    const auto& walks = layout().walks;
    return walks[static_cast<std::size_t>(step / 60) % walks.size()][static_cast<std::size_t>(person)];
}

// ---- through the layer --------------------------------------------------------------------------

struct LayerScene {
    platform::physics::Space space;
    std::vector<platform::physics::scene::PersonGroups> groups;
    std::vector<std::shared_ptr<platform::physics::Body>> persons, trees, arrows;
    std::shared_ptr<platform::physics::Body> walls;

    LayerScene() : groups(kPersons) {
        using namespace platform::physics::scene;
        const Layout& l = layout();
        walls = platform::physics::scene::walls(space);
        for (const Vec2& at : l.trees) trees.push_back(tree(space, at));
        for (int i = 0; i < kPersons; ++i) persons.push_back(person(space, l.persons[static_cast<std::size_t>(i)], groups[static_cast<std::size_t>(i)]));
        for (int i = 0; i < kArrows; ++i)
            arrows.push_back(arrow(space, l.arrows[static_cast<std::size_t>(i)], l.arrowVelocities[static_cast<std::size_t>(i)],
                                   groups[static_cast<std::size_t>(i)]));
    }

    // What a frame writes before its step: each person's walk, and a spent arrow sent off again.
    void frame(int step) {
        for (int i = 0; i < kPersons; ++i) persons[static_cast<std::size_t>(i)]->setVelocity(walkOf(step, i));
        for (int i = 0; i < kArrows; ++i) {
            auto& a = arrows[static_cast<std::size_t>(i)];
            if (a->velocity().length() < 150) a->setVelocity(layout().arrowVelocities[static_cast<std::size_t>(i)]);
        }
        space.step(1.0 / 60, 5, 5);
    }
};

// ---- bare Box2D ---------------------------------------------------------------------------------

b2Vec2 metres(const Vec2& v) {
    return {static_cast<float>(v.x / kPixelsPerMetre), static_cast<float>(v.y / kPixelsPerMetre)};
}

struct BareScene {
    b2World world{b2Vec2(0, 0)};
    std::vector<b2Body*> persons, arrows;

    b2Body* body(b2BodyType type, const Vec2& at, const Vec2& velocity, float angle, bool bullet, bool fixed) {
        b2BodyDef def;
        def.type = type;
        def.position = metres(at);
        def.linearVelocity = metres(velocity);
        def.angle = angle;
        def.bullet = bullet;
        def.fixedRotation = fixed;
        def.linearDamping = 0.015f;
        def.angularDamping = 0.015f;
        return world.CreateBody(&def);
    }
    static void rect(b2Body* b, double x, double y, double w, double h, float friction, float restitution,
                     int16 group = 0) {
        b2PolygonShape shape;
        shape.SetAsBox(static_cast<float>(w / 2 / kPixelsPerMetre), static_cast<float>(h / 2 / kPixelsPerMetre),
                       metres(Vec2(x + w / 2, y + h / 2)), 0);
        b2FixtureDef def;
        def.shape = &shape;
        def.density = 0.4f;
        def.friction = friction;
        def.restitution = restitution;
        def.restitutionThreshold = 0.05f;
        def.filter.groupIndex = group;
        b->CreateFixture(&def);
    }

    BareScene() {
        const Layout& l = layout();
        // Walls bounce by 0.25 here: everything else has elasticity 0, so Box2D's max mixing gives the
        // same restitution as the layer's mean of 0.5 and 0, and both worlds move alike.
        b2Body* walls = body(b2_staticBody, Vec2(0, 0), Vec2(0, 0), 0, false, false);
        rect(walls, -50, -50, 900, 50, 1, 0.25f);
        rect(walls, -50, 600, 900, 50, 1, 0.25f);
        rect(walls, -50, 0, 50, 600, 1, 0.25f);
        rect(walls, 800, 0, 50, 600, 1, 0.25f);
        for (const Vec2& at : l.trees) rect(body(b2_staticBody, at, Vec2(0, 0), 0, false, false), 0, 0, 12, 20, 0, 0);
        // Person i and arrow i share a negative group index: like the layer's groups, an arrow never
        // meets its own shooter (and each person has one arrow, so no pair of own arrows is lost).
        for (std::size_t i = 0; i < l.persons.size(); ++i) {
            persons.push_back(body(b2_dynamicBody, l.persons[i], Vec2(0, 0), 0, false, true));
            rect(persons.back(), 0, 0, 7, 11, 1, 0, static_cast<int16>(-1 - static_cast<int>(i)));
        }
        for (std::size_t i = 0; i < l.arrows.size(); ++i) {
            const Vec2& v = l.arrowVelocities[i];
            arrows.push_back(body(b2_dynamicBody, l.arrows[i], v, static_cast<float>(v.angle()), true, false));
            rect(arrows.back(), -4, -1.5, 8, 3, 1, 0, static_cast<int16>(-1 - static_cast<int>(i)));
        }
    }

    void frame(int step) {
        for (int i = 0; i < kPersons; ++i) persons[static_cast<std::size_t>(i)]->SetLinearVelocity(metres(walkOf(step, i)));
        for (int i = 0; i < kArrows; ++i) {
            b2Body* a = arrows[static_cast<std::size_t>(i)];
            if (a->GetLinearVelocity().Length() * kPixelsPerMetre < 150)
                a->SetLinearVelocity(metres(layout().arrowVelocities[static_cast<std::size_t>(i)]));
        }
        world.Step(1.0f / 60, 5, 5);
    }
};

// Each iteration plays the first four seconds of a fresh world, so every run sees the same mix of
// open flight, crowds and bodies pressed against walls; the counter gives the cost of one frame.
constexpr int kFrames = 240;

template <class Scene>
void stepScene(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<Scene>();
        state.ResumeTiming();
        for (int step = 0; step < kFrames; ++step) scene->frame(step);
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
    state.counters["per frame"] =
        benchmark::Counter(kFrames, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetLabel("300 persons, 70 trees, 50 arrows, walls");
}

void BM_StepThroughLayer(benchmark::State& state) { stepScene<LayerScene>(state); }
void BM_StepBareBox2D(benchmark::State& state) { stepScene<BareScene>(state); }
BENCHMARK(BM_StepThroughLayer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepBareBox2D)->Unit(benchmark::kMillisecond);

// A tree-sized box swept over the busy world, as placement and the path search ask.
void BM_BoxQuery(benchmark::State& state) {
    LayerScene scene;
    for (int i = 0; i < 120; ++i) scene.frame(i);
    Sequence r;
    std::vector<AABB> boxes;
    for (int i = 0; i < 256; ++i) boxes.push_back(AABB{r.next() * 780, r.next() * 570, 12.95, 20.35});
    std::size_t i = 0;
    std::size_t found = 0;
    for (auto _ : state) {
        const platform::physics::BodyList hits = scene.space.bodiesInAABB(boxes[i++ % boxes.size()]);
        found += hits.size();
        benchmark::DoNotOptimize(hits.data());
    }
    state.counters["bodies per query"] = benchmark::Counter(static_cast<double>(found), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_BoxQuery)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
