#include <cstdint>
#include <limits>
#include <memory>
#include <unordered_map>

#include "game/Main.h"
#include "game/objects/Person.h"

namespace tallowmarsh {

namespace {

constexpr int gridSpacing = 10;
constexpr int maxExpansions = 100;
constexpr double arrivalRadius = 10;
// A grid point must leave room for a person with some margin around it.
constexpr double clearanceScale = 1.85;

std::uint64_t gridKey(int x, int y) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32) | static_cast<std::uint32_t>(y);
}

// Where a grid point stands in the current search. The lists stay the record; this only answers
// "is (x, y) open or closed, and by which step" without walking them for every neighbour.
struct Membership {
    PathStep* step;
    bool closed;
};

}  // namespace

bool Person::blocked(const PathStep& step, const Entity& target) {
    const double bw = w * clearanceScale;
    const double bh = h * clearanceScale;
    checkAABB.x = step.x - bw / 2;
    checkAABB.y = step.y - bh / 2;
    checkAABB.width = bw;
    checkAABB.height = bh;
    for (const auto& other : Main::space->bodiesInAABB(checkAABB)) {
        if (other == body || other == target.body) continue;
        if (other->userData.blocks.value_or(false)) return true;
    }
    return false;
}

void Person::findPath(const Entity& target) {
    path = std::make_shared<PathList>();
    toSearch = std::make_shared<PathList>();
    searched = std::make_shared<PathList>();

    auto start = std::make_shared<PathStep>(static_cast<int>(x + 3.5), static_cast<int>(y + 5.5), nullptr);
    toSearch->push(start);
    std::unordered_map<std::uint64_t, Membership> known;
    known.emplace(gridKey(start->x, start->y), Membership{start.get(), false});

    const physics::Vec2 goal = target.body->worldCOM();
    platform::Graphics& pen = Main::m->graphics();
    std::shared_ptr<PathStep> current = start;
    int expansions = 0;

    while (current->distTo(goal) > arrivalRadius && expansions < maxExpansions) {
        ++expansions;
        pen.moveTo(current->x, current->y);
        pen.lineStyle(1, 0x000000, 0.1);

        // Nearest to the goal wins; on a tie the one met first, i.e. the one opened last.
        std::shared_ptr<PathStep> chosen;
        double best = std::numeric_limits<double>::infinity();
        for (const auto& open : *toSearch) {
            const double d = open->distTo(goal);
            if (d < best) {
                best = d;
                chosen = open;
            }
        }
        if (!chosen) return;  // nothing left to try: the path stays empty

        current = chosen;
        toSearch->remove(current.get());
        searched->push(current);
        known[gridKey(current->x, current->y)].closed = true;

        for (int nx = current->x - gridSpacing; nx <= current->x + gridSpacing; nx += gridSpacing) {
            for (int ny = current->y - gridSpacing; ny <= current->y + gridSpacing; ny += gridSpacing) {
                if (nx == current->x && ny == current->y) continue;
                const auto found = known.find(gridKey(nx, ny));
                if (found != known.end()) {
                    if (found->second.closed) continue;
                    PathStep& o = *found->second.step;
                    if (o.costWithParent(*current) < o.cost) {
                        o.parent = current;
                        o.updateCost();
                    }
                    continue;
                }
                auto q = std::make_shared<PathStep>(nx, ny, nullptr);
                if (blocked(*q, target)) continue;
                q->parent = current;
                q->updateCost();
                toSearch->push(q);
                known.emplace(gridKey(nx, ny), Membership{q.get(), false});
            }
        }
    }

    for (auto step = current; step; step = step->parent) path->push(step);
    pen.lineStyle(0, 0x000000);
}

}  // namespace tallowmarsh
