#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "game/Main.h"
#include "game/objects/Person.h"

namespace tallowmarsh {

namespace {

constexpr int gridSpacing = 10;
constexpr int maxExpansions = 100;
constexpr double arrivalRadius = 10;
// A grid point must leave room for a person with some margin around it.
constexpr double clearanceScale = 1.85;
// Where the searches look for bodies in their way: the stage with a margin. A point whose query
// box reaches beyond it (a person out of the walls) is asked of the space itself.
const platform::physics::AABB searchRegion{-100, -100, 1000, 800};

// Where a grid point stands in the current search. The lists stay the record; this only answers
// "is (x, y) open or closed, and by which step" without walking them for every neighbour. A search
// meets at most 1 + 8 x 100 points, so an open-addressed table twice that size never fills. The
// table is the thread's, reused by every search: a slot belongs to the current search only when it
// carries its number, so nothing needs clearing.
class Known {
public:
    struct Entry {
        PathStep* step = nullptr;
        bool closed = false;
    };

    Known() : table_(table()), search_(++table_.searches) {}

    Entry* find(int x, int y) {
        for (std::size_t i = slotOf(x, y);; i = (i + 1) & (kSlots - 1)) {
            Slot& slot = table_.slots[i];
            if (slot.search != search_) return nullptr;
            if (slot.x == x && slot.y == y) return &slot.entry;
        }
    }
    void add(int x, int y, PathStep* step) {
        std::size_t i = slotOf(x, y);
        while (table_.slots[i].search == search_) i = (i + 1) & (kSlots - 1);
        table_.slots[i] = Slot{search_, x, y, Entry{step, false}};
    }

private:
    static constexpr std::size_t kSlots = 2048;
    struct Slot {
        std::uint64_t search = 0;
        int x = 0;
        int y = 0;
        Entry entry;
    };
    struct Table {
        std::vector<Slot> slots = std::vector<Slot>(kSlots);
        std::uint64_t searches = 0;
    };
    static Table& table() {
        thread_local Table shared;
        return shared;
    }
    static std::size_t slotOf(int x, int y) {
        const auto key =
            (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32) | static_cast<std::uint32_t>(y);
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 53);  // the top 11 bits
    }
    Table& table_;
    std::uint64_t search_;
};

// The open list's steps with their distances to the goal, oldest first: the same elements as the
// `toSearch` list in reverse, so the choice walks it from the back. The goal stays put during a
// search, so each distance is worked out once.
struct OpenStep {
    std::shared_ptr<PathStep> step;
    double goalDistance;
};

// Lends the gathered surroundings to blocked() for the search.
class NearbyScope {
public:
    NearbyScope(const platform::physics::Space::Surroundings*& slot,
                const platform::physics::Space::Surroundings& nearby)
        : slot_(slot) {
        slot_ = &nearby;
    }
    ~NearbyScope() { slot_ = nullptr; }
    NearbyScope(const NearbyScope&) = delete;
    NearbyScope& operator=(const NearbyScope&) = delete;

private:
    const platform::physics::Space::Surroundings*& slot_;
};

// What a search must go around: every body that blocks, other than the searcher's and its goal's.
std::function<bool(const platform::physics::Body&)> blocksSearch(const platform::physics::Body* self,
                                                                 const platform::physics::Body* goal) {
    return [self, goal](const platform::physics::Body& other) {
        return &other != self && &other != goal && other.userData.blocks.value_or(false);
    };
}

}  // namespace

bool Person::blocked(const PathStep& step, const Entity& target) {
    const double bw = w * clearanceScale;
    const double bh = h * clearanceScale;
    checkAABB.x = step.x - bw / 2;
    checkAABB.y = step.y - bh / 2;
    checkAABB.width = bw;
    checkAABB.height = bh;
    const auto blocks = blocksSearch(body.get(), target.body.get());
    if (nearby_ && nearby_->covers(checkAABB) && Main::space->unchangedSince(*nearby_))
        return nearby_->anyBodyInAABB(checkAABB, blocks);
    return Main::space->anyBodyInAABB(checkAABB, blocks);
}

void Person::findPath(const Entity& target) {
    path = std::make_shared<PathList>();
    toSearch = std::make_shared<PathList>();
    searched = std::make_shared<PathList>();

    const platform::physics::Vec2 goal = target.body->worldCOM();
    auto start = std::make_shared<PathStep>(static_cast<int>(x + 3.5), static_cast<int>(y + 5.5), nullptr);
    toSearch->push(start);
    std::vector<OpenStep> open;
    open.reserve(1 + 8 * maxExpansions);
    open.push_back({start, start->distTo(goal)});
    Known known;
    known.add(start->x, start->y, start.get());
    // All the searches between two steps of the world meet the same bodies: they are gathered by
    // the first and kept (the thread's) until something moves, joins or leaves.
    thread_local platform::physics::Space::Surroundings nearby;
    if (!Main::space->unchangedSince(nearby)) Main::space->surroundings(searchRegion, nearby);
    const NearbyScope scope(nearby_, nearby);

    platform::Graphics& pen = Main::m->graphics();
    std::shared_ptr<PathStep> current = start;
    int expansions = 0;

    while (current->distTo(goal) > arrivalRadius && expansions < maxExpansions) {
        ++expansions;
        pen.moveTo(current->x, current->y);
        pen.lineStyle(1, 0x000000, 0.1);

        // Nearest to the goal wins; on a tie the one met first from the front, i.e. the one opened
        // last.
        std::size_t chosen = open.size();
        double best = std::numeric_limits<double>::infinity();
        for (std::size_t i = open.size(); i-- > 0;) {
            if (open[i].goalDistance < best) {
                best = open[i].goalDistance;
                chosen = i;
            }
        }
        if (chosen == open.size()) return;  // nothing left to try: the path stays empty

        current = std::move(open[chosen].step);
        open.erase(open.begin() + static_cast<std::ptrdiff_t>(chosen));
        toSearch->remove(current.get());
        searched->push(current);
        known.find(current->x, current->y)->closed = true;
        for (int nx = current->x - gridSpacing; nx <= current->x + gridSpacing; nx += gridSpacing) {
            for (int ny = current->y - gridSpacing; ny <= current->y + gridSpacing; ny += gridSpacing) {
                if (nx == current->x && ny == current->y) continue;
                if (Known::Entry* const found = known.find(nx, ny)) {
                    if (found->closed) continue;
                    PathStep& o = *found->step;
                    if (o.costWithParent(*current) < o.cost) {
                        o.parent = current;
                        o.updateCost();
                    }
                    continue;
                }
                PathStep probe(nx, ny, nullptr);
                if (blocked(probe, target)) continue;
                auto q = std::make_shared<PathStep>(nx, ny, current);
                q->updateCost();
                toSearch->push(q);
                known.add(nx, ny, q.get());
                const double goalDistance = q->distTo(goal);
                open.push_back({std::move(q), goalDistance});
            }
        }
    }

    for (auto step = current; step; step = step->parent) path->push(step);
    pen.lineStyle(0, 0x000000);
}

}  // namespace tallowmarsh
