#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "game/Main.h"
#include "game/objects/Person.h"
#include "platform/BlockPool.h"
#include "platform/Graphics.h"

namespace tallowmarsh {

namespace {

constexpr int gridSpacing = 10;
constexpr int maxExpansions = 100;
constexpr double arrivalRadius = 10;
// The pen a search leaves set at each expansion.
constexpr platform::LineStyle searchPen{1, 0x000000, 0.1};
// A grid point must leave room for a person with some margin around it.
constexpr double clearanceScale = 1.85;
// Where the searches look for bodies in their way: the stage with a margin. A point whose query
// box reaches beyond it (a person out of the walls) is asked of the space itself.
const platform::physics::AABB searchRegion{-100, -100, 1000, 800};
// A search meets at most the start and eight new points per expansion.
constexpr std::size_t maxPoints = 1 + 8 * maxExpansions;
// The distance between two neighbouring grid points, to the last bit: the offsets are whole
// numbers, so the full expression's square root is the correctly rounded root of 100 or 200.
constexpr double straightStep = gridSpacing;
const double diagonalStep = std::sqrt(2.0 * gridSpacing * gridSpacing);

// The distance from grid point (x, y) to v, worked out as PathStep::distTo does, to the last bit.
double distance(int x, int y, double vx, double vy) {
    const double dx = vx - x;
    const double dy = vy - y;
    return std::sqrt(dx * dx + dy * dy);
}

// A grid point that the search met. The search keeps its points in one array and builds the
// person's lists of steps from them once it ends: while it runs, nothing else reads them.
struct GridPoint {
    int x;
    int y;
    int parent;           // index of the point it is linked back to; -1 for the start
    std::uint32_t cell;   // its cell in the search's LatticeIndex
    double cost;          // as PathStep::updateCost makes it
    double goalDistance;  // the goal stays put during a search, so this is worked out once
    bool closed;
};

// Which point of the search stands at (x, y), without walking the lists for every neighbour. The
// table has twice as many slots as a search can meet points, so its open addressing never fills.
// A slot belongs to the current search only when it carries its number, so nothing needs clearing.
class PointIndex {
public:
    PointIndex() : slots_(kSlots) {}
    void startSearch() { ++search_; }
    std::optional<int> find(int x, int y) const {
        for (std::size_t i = slotOf(x, y);; i = next(i)) {
            const Slot& slot = slots_[i];
            if (slot.search != search_) return std::nullopt;
            if (slot.x == x && slot.y == y) return slot.point;
        }
    }
    void add(int x, int y, int point) {
        std::size_t i = slotOf(x, y);
        while (slots_[i].search == search_) i = next(i);
        slots_[i] = Slot{search_, x, y, point};
    }

private:
    static constexpr std::size_t kSlots = 2048;
    static_assert(kSlots >= 2 * maxPoints);
    struct Slot {
        std::uint64_t search = 0;
        int x = 0;
        int y = 0;
        int point = 0;
    };
    static std::size_t next(std::size_t i) { return (i + 1) & (kSlots - 1); }
    static std::size_t slotOf(int x, int y) {
        const auto key =
            (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32) | static_cast<std::uint32_t>(y);
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 53);  // the top 11 bits
    }
    std::vector<Slot> slots_;
    std::uint64_t search_ = 0;
};

// Which point of the search stands at each grid point it can reach. Every point a search meets lies
// on its grid, at most maxExpansions grid steps from the start in each direction (the start is the
// first point expanded, each later one a neighbour of one expanded before it, and the points met
// are their neighbours), so a square of cells around the start holds them all, and a point's
// neighbours are the cells around its own. A cell belongs to the current search only when it
// carries the search's number, so nothing needs clearing.
class LatticeIndex {
public:
    static constexpr int kReach = maxExpansions;
    static constexpr std::ptrdiff_t kSide = 2 * kReach + 1;

    LatticeIndex() : cells_(static_cast<std::size_t>(kSide * kSide), 0) {}
    void startSearch() { ++search_; }
    // The cell of the start, and of a neighbour `dx`, `dy` grid steps from the point in `cell`.
    static constexpr std::size_t startCell() { return static_cast<std::size_t>(kReach * kSide + kReach); }
    static constexpr std::size_t neighbourCell(std::size_t cell, int dx, int dy) {
        return static_cast<std::size_t>(static_cast<std::ptrdiff_t>(cell) + dy * kSide + dx);
    }
    // The point standing in `cell`, or -1.
    int find(std::size_t cell) const {
        const std::uint64_t c = cells_[cell];
        return c >> kPointBits == search_ ? static_cast<int>(c & kPointMask) : -1;
    }
    void add(std::size_t cell, int point) { cells_[cell] = search_ << kPointBits | static_cast<std::uint64_t>(point); }

private:
    // A cell holds the search's number above the point's index: 48 bits of numbers last for
    // thousands of years of searches.
    static constexpr unsigned kPointBits = 16;
    static constexpr std::uint64_t kPointMask = (std::uint64_t{1} << kPointBits) - 1;
    static_assert(maxPoints <= kPointMask + 1);
    std::vector<std::uint64_t> cells_;
    std::uint64_t search_ = 0;  // 0 marks no search's cell
};

// The open points, as a heap. The choice walks `toSearch` from its front, where the point opened
// last stands, and keeps a point only when it is strictly nearer the goal: so the nearest point
// wins and, among equally near ones, the one opened last. A point is opened once and never moves in
// the list, so the order of opening settles every tie.
class OpenPoints {
public:
    void clear() {
        heap_.clear();
        opened_ = 0;
    }
    void add(int point, double goalDistance) {
        heap_.push_back({goalDistance, opened_++, point});
        std::push_heap(heap_.begin(), heap_.end(), Later{});
    }
    // The point the choice takes, taken out of the open points; nothing when none is nearer than
    // infinity (the walk would keep none).
    std::optional<int> takeNearest() {
        if (heap_.empty() || !(heap_.front().goalDistance < std::numeric_limits<double>::infinity()))
            return std::nullopt;
        std::pop_heap(heap_.begin(), heap_.end(), Later{});
        const int point = heap_.back().point;
        heap_.pop_back();
        return point;
    }

private:
    struct Entry {
        double goalDistance;
        std::uint32_t opened;
        int point;
    };
    // The heap's order: `a` is taken after `b`. An object rather than a function, so the heap's
    // every comparison is compiled in place.
    struct Later {
        bool operator()(const Entry& a, const Entry& b) const {
            if (a.goalDistance != b.goalDistance) return a.goalDistance > b.goalDistance;
            return a.opened < b.opened;
        }
    };
    std::vector<Entry> heap_;
    std::uint32_t opened_ = 0;
};

// What one search works in. Searches follow each other on the game's thread, so one set is kept and
// lent to each in turn (its arrays keep their room); a search started while another runs gets a set
// of its own.
struct Workspace {
    std::vector<GridPoint> points;  // in the order they were opened
    std::vector<int> closedOrder;
    std::vector<std::shared_ptr<PathStep>> steps;  // while the lists are built
    LatticeIndex index;
    OpenPoints open;
};

class BorrowedWorkspace {
public:
    BorrowedWorkspace() : workspace_(spare() ? std::move(spare()) : std::make_unique<Workspace>()) {
        workspace_->points.clear();
        workspace_->points.reserve(maxPoints);
        workspace_->closedOrder.clear();
        workspace_->index.startSearch();
        workspace_->open.clear();
    }
    ~BorrowedWorkspace() { spare() = std::move(workspace_); }
    BorrowedWorkspace(const BorrowedWorkspace&) = delete;
    BorrowedWorkspace& operator=(const BorrowedWorkspace&) = delete;
    Workspace& operator*() const { return *workspace_; }

private:
    static std::unique_ptr<Workspace>& spare() {
        thread_local std::unique_ptr<Workspace> kept;
        return kept;
    }
    std::unique_ptr<Workspace> workspace_;
};

// Lends the gathered surroundings to blocked() for the search, with the grid points found blocked
// so far. The search asks about a point once from each of its expanded neighbours, and the same box
// among the same bodies, for the same searcher and goal, gets the same answer: a point found blocked
// stays blocked while the surroundings stay the space's.
class NearbyScope {
public:
    // The points remembered are those found blocked for `self`'s search toward `goal`.
    NearbyScope(const platform::physics::Space::Surroundings*& slot,
                const platform::physics::Space::Surroundings& nearby, const platform::physics::Body* self,
                const platform::physics::Body* goal)
        : slot_(slot),
          lent_(&slot),
          outer_(active()),
          blocked_(spare() ? std::move(spare()) : std::make_unique<PointIndex>()),
          self_(self),
          goal_(goal) {
        slot_ = &nearby;
        // A search inside a search (from an overriding blocked()) may gather the surroundings again
        // under the outer one: what the outer one found blocked no longer tells, so it lends to nobody.
        if (outer_) outer_->lent_ = nullptr;
        active() = this;
        blocked_->startSearch();
    }
    ~NearbyScope() {
        slot_ = nullptr;
        active() = outer_;
        spare() = std::move(blocked_);
    }
    NearbyScope(const NearbyScope&) = delete;
    NearbyScope& operator=(const NearbyScope&) = delete;

    // The scope of the search that lends `slot`'s surroundings, for this searcher's body and goal;
    // nothing when no such search runs on this thread now, or it searches for another pair.
    static NearbyScope* lending(const platform::physics::Space::Surroundings* const& slot,
                                const platform::physics::Body* self, const platform::physics::Body* goal) {
        NearbyScope* const scope = active();
        if (scope == nullptr || scope->lent_ != &slot || scope->self_ != self || scope->goal_ != goal) return nullptr;
        return scope;
    }

    bool knownBlocked(int x, int y) const { return blocked_->find(x, y).has_value(); }
    // The table holds as many points as a search can meet; a caller asking about more is answered
    // by the surroundings alone.
    void rememberBlocked(int x, int y) {
        if (remembered_ == maxPoints) return;
        ++remembered_;
        blocked_->add(x, y, 0);
    }

private:
    static NearbyScope*& active() {
        thread_local constinit NearbyScope* running = nullptr;
        return running;
    }
    static std::unique_ptr<PointIndex>& spare() {
        thread_local std::unique_ptr<PointIndex> kept;
        return kept;
    }

    const platform::physics::Space::Surroundings*& slot_;
    // The slot whose owner is lent the remembered points: slot_'s, or nothing once they no longer tell.
    const platform::physics::Space::Surroundings* const* lent_;
    NearbyScope* const outer_;
    std::unique_ptr<PointIndex> blocked_;  // each point with 0: the table serves as a set
    std::size_t remembered_ = 0;
    const platform::physics::Body* const self_;
    const platform::physics::Body* const goal_;
};

// All the searches between two steps of the world meet the same bodies: they are gathered by the
// first and kept (the thread's) until something moves, joins or leaves.
const platform::physics::Space::Surroundings& surroundingsNow() {
    thread_local platform::physics::Space::Surroundings nearby;
    if (!Main::space->unchangedSince(nearby)) Main::space->surroundings(searchRegion, nearby);
    return nearby;
}

// What a search must go around: every body that blocks, other than the searcher's and its goal's.
auto blocksSearch(const platform::physics::Body* self, const platform::physics::Body* goal) {
    return [self, goal](const platform::physics::Body& other) {
        return &other != self && &other != goal && other.blocks().value_or(false);
    };
}

// One best-first search from a person's centre toward a goal, over the grid of points gridSpacing
// apart: expand the start; then, while the point expanded last is farther than arrivalRadius from
// the goal and fewer than maxExpansions were made, choose the open point nearest the goal and
// expand it.
class GridSearch {
public:
    GridSearch(Person& searcher, const Entity& target, Workspace& workspace)
        : searcher_(searcher), target_(target), goal_(target.body->worldCOM()), work_(workspace) {}

    // The point the search ended on, or nothing when it ran out of open points.
    std::optional<int> run(int startX, int startY) {
        int current = openStart(startX, startY);
        platform::Graphics& pen = Main::m->graphics();
        for (int expansions = 0; point(current).goalDistance > arrivalRadius && expansions < maxExpansions;
             ++expansions) {
            pen.moveToWithStyle(point(current).x, point(current).y, searchPen);
            const std::optional<int> chosen = choose();
            if (!chosen) return std::nullopt;
            current = *chosen;
            expand(current);
        }
        return current;
    }

    // The person's three lists as the search left them: `toSearch` the open points (opened last
    // first), `searched` the expanded ones (expanded last first) and, when the search ended on a
    // point, `path` the route from the start to it. Each point is one step, the same in every list.
    void publish(std::optional<int> last) const {
        std::vector<std::shared_ptr<PathStep>>& steps = work_.steps;
        steps.assign(work_.points.size(), nullptr);
        // A point's parent is expanded before the point itself is expanded or left open.
        for (const int i : work_.closedOrder) makeStep(i);
        for (int i = 0; i < static_cast<int>(work_.points.size()); ++i)
            if (!point(i).closed) makeStep(i);
        // Each list is pushed whole, in the order single pushes would take. The path shares its
        // steps with the other two lists, which take the workspace's references over.
        if (last) {
            std::size_t length = 0;
            for (int i = *last; i >= 0; i = point(i).parent) ++length;
            int onPath = *last;
            searcher_.path->pushAll(length, [&] { return steps[index(std::exchange(onPath, point(onPath).parent))]; });
        }
        auto closed = work_.closedOrder.begin();
        searcher_.searched->pushAll(work_.closedOrder.size(), [&] { return std::move(steps[index(*closed++)]); });
        int open = 0;
        searcher_.toSearch->pushAll(work_.points.size() - work_.closedOrder.size(), [&] {
            while (point(open).closed) ++open;
            return std::move(steps[index(open++)]);
        });
        steps.clear();
    }

private:
    static std::size_t index(int i) { return static_cast<std::size_t>(i); }
    const GridPoint& point(int i) const { return work_.points[index(i)]; }
    GridPoint& point(int i) { return work_.points[index(i)]; }

    // The start: the first open point, linked to nothing.
    int openStart(int x, int y) { return open(x, y, LatticeIndex::startCell(), -1, 1.0); }

    // A new open point in `cell` with its cost, linked to `parent` (-1: none).
    int open(int x, int y, std::size_t cell, int parent, double cost) {
        const int i = static_cast<int>(work_.points.size());
        const double goalDistance = distance(x, y, goal_.x, goal_.y);
        work_.points.push_back({x, y, parent, static_cast<std::uint32_t>(cell), cost, goalDistance, false});
        work_.index.add(cell, i);
        work_.open.add(i, goalDistance);
        return i;
    }

    std::optional<int> choose() { return work_.open.takeNearest(); }

    // Closes the point and looks at its eight neighbours, column by column from the left, each
    // column from the top.
    void expand(int current) {
        GridPoint& p = point(current);
        p.closed = true;
        work_.closedOrder.push_back(current);
        const int cx = p.x;
        const int cy = p.y;
        const std::size_t cell = p.cell;
        const double cost = p.cost;
        const auto look = [&](int dx, int dy, double stepLength) {
            neighbour(current, cost + stepLength, cx + dx * gridSpacing, cy + dy * gridSpacing,
                      LatticeIndex::neighbourCell(cell, dx, dy));
        };
        look(-1, -1, diagonalStep);
        look(-1, 0, straightStep);
        look(-1, 1, diagonalStep);
        look(0, -1, straightStep);
        look(0, 1, straightStep);
        look(1, -1, diagonalStep);
        look(1, 0, straightStep);
        look(1, 1, diagonalStep);
    }

    // A point already expanded stays as it is; an open one is linked to `current` when that makes
    // it strictly cheaper (`cost` is what the link would make it); a new one is opened unless
    // something stands there.
    void neighbour(int current, double cost, int nx, int ny, std::size_t cell) {
        if (const int known = work_.index.find(cell); known >= 0) {
            GridPoint& o = point(known);
            if (o.closed) return;
            if (cost < o.cost) {
                o.parent = current;
                o.cost = cost;
            }
            return;
        }
        probe_.x = nx;
        probe_.y = ny;
        if (!searcher_.blocked(probe_, target_)) open(nx, ny, cell, current, cost);
    }

    // The step of point i, linked to the step of its parent, made before it.
    void makeStep(int i) const {
        const GridPoint& p = point(i);
        // A search makes about ninety steps and lets the person's previous ninety go: their blocks
        // are reused rather than asked of the heap one by one.
        auto step = std::allocate_shared<PathStep>(platform::PoolAllocator<PathStep>(), p.x, p.y,
                                                   p.parent < 0 ? nullptr : work_.steps[index(p.parent)]);
        step->cost = p.cost;
        work_.steps[index(i)] = std::move(step);
    }

    Person& searcher_;
    const Entity& target_;
    const platform::physics::Vec2 goal_;
    Workspace& work_;
    // The step blocked() is asked about, moved to each point in turn rather than made anew for each
    // of the thousands of questions: nothing but its position ever changes.
    PathStep probe_{0, 0, nullptr};
};

// A fresh empty list in `list`: one that nobody else holds is emptied in place, the same as
// replacing it, without making a new one.
void emptyList(std::shared_ptr<PathList>& list) {
    if (list && list.use_count() == 1)
        list->clear();
    else
        list = std::make_shared<PathList>();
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
    if (nearby_ && Main::space->unchangedSince(*nearby_)) {
        NearbyScope* const scope = NearbyScope::lending(nearby_, body.get(), target.body.get());
        if (scope && scope->knownBlocked(step.x, step.y)) return true;  // its box was covered then
        if (nearby_->covers(checkAABB)) {
            const bool answer = nearby_->blockingBodyAround(step.x, step.y, bw, bh, body.get(), target.body.get());
            if (answer && scope) scope->rememberBlocked(step.x, step.y);
            return answer;
        }
    }
    return Main::space->anyBodyInAABB(checkAABB, blocks);
}

void Person::findPath(const Entity& target) {
    emptyList(path);
    emptyList(toSearch);
    emptyList(searched);
    const NearbyScope scope(nearby_, surroundingsNow(), body.get(), target.body.get());
    const BorrowedWorkspace workspace;
    GridSearch search(*this, target, *workspace);
    const std::optional<int> last = search.run(static_cast<int>(x + w / 2.0), static_cast<int>(y + h / 2.0));
    search.publish(last);
    if (last) Main::m->graphics().lineStyle(0, 0x000000);
}

}  // namespace tallowmarsh
