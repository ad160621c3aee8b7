// The path search: a best-first walk over a 10-pixel grid toward a target's centre of mass.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "game/Main.h"
#include "game/objects/PathStep.h"
#include "support/WorldFixture.h"

using namespace tallowmarsh;
using testsupport::toVector;

namespace {

constexpr double diagonal = 14.142135623730951;

using Point = std::pair<int, int>;

std::vector<Point> points(const PathList& list) {
    std::vector<Point> out;
    for (const auto& s : list) out.emplace_back(s->x, s->y);
    return out;
}

// The closed list holds the expanded points newest first; this gives them in expansion order.
std::vector<Point> expansionOrder(const PathList& searched) {
    auto out = points(searched);
    return {out.rbegin(), out.rend()};
}

std::vector<Point> shifted(const std::vector<Point>& offsets, int sx, int sy) {
    std::vector<Point> out;
    for (const auto& [dx, dy] : offsets) out.emplace_back(sx + dx, sy + dy);
    return out;
}

// The pen calls leave no shape: the drawing folds a run of them into the last move and style.
std::vector<platform::GraphicsCommand::Type> commandTypes(const platform::Graphics& g) {
    std::vector<platform::GraphicsCommand::Type> out;
    for (const auto& c : g.commands()) out.push_back(c.type);
    return out;
}

using Cmd = platform::GraphicsCommand::Type;

}  // namespace

TEST(PathStepTest, CostsAndDistances) {
    auto start = std::make_shared<PathStep>(103, 105, nullptr);
    EXPECT_EQ(start->cost, 1.0);

    PathStep straight(113, 105, start);
    EXPECT_EQ(straight.cost, 1.0) << "a new step's cost does not follow its parent until updateCost";
    EXPECT_EQ(straight.costWithParent(*start), 11.0);
    EXPECT_EQ(straight.cost, 1.0) << "costWithParent changes nothing";
    straight.updateCost();
    EXPECT_EQ(straight.cost, 11.0);

    PathStep diag(93, 95, start);
    diag.updateCost();
    EXPECT_EQ(diag.cost, 15.142135623730951);

    PathStep orphan(0, 0, nullptr);
    orphan.cost = 42;
    orphan.updateCost();
    EXPECT_EQ(orphan.cost, 1.0);

    EXPECT_EQ(start->distTo({106, 109}), 5.0);
    EXPECT_DOUBLE_EQ(start->distTo({103.5, 105}), 0.5);
}

// The base operations reach each other through the table of virtual operations: a step measured
// on city blocks, or placed elsewhere than its grid point, costs what its own measures say.
TEST(PathStepTest, OperationsDispatchToADerivedStep) {
    struct CityBlockStep : PathStep {
        using PathStep::PathStep;
        double distTo(const platform::physics::Vec2& v) const override { return std::abs(v.x - x) + std::abs(v.y - y); }
    };
    struct ShiftedStep : PathStep {
        using PathStep::PathStep;
        platform::physics::Vec2 vec2() const override { return {x + 100.0, static_cast<double>(y)}; }
    };
    struct FlatCostStep : PathStep {
        using PathStep::PathStep;
        double costWithParent(const PathStep& p) const override { return p.cost + 7; }
    };

    auto start = std::make_shared<PathStep>(0, 0, nullptr);
    auto shiftedStart = std::make_shared<ShiftedStep>(0, 0, nullptr);
    struct Case {
        std::shared_ptr<PathStep> step;
        double cost;
    };
    const Case cases[] = {
        {std::make_shared<CityBlockStep>(10, 10, start), 21.0},   // 1 + 10 + 10 instead of 1 + 14.14
        {std::make_shared<PathStep>(10, 0, shiftedStart), 91.0},  // the parent's own vec2: 1 + 90
        {std::make_shared<FlatCostStep>(10, 10, start), 8.0},
        {std::make_shared<PathStep>(10, 10, start), 1.0 + diagonal},
    };
    for (const auto& c : cases) {
        PathStep& step = *c.step;
        step.updateCost();
        EXPECT_DOUBLE_EQ(step.cost, c.cost) << step.x << "," << step.y;
    }
}

class PathSearchTest : public testsupport::WorldFixture {
protected:
    PathSearchTest() : WorldFixture(0.1) {}
};

// A goal within 10 pixels of the start (10 exactly included) needs no expansion at all.
TEST_F(PathSearchTest, GoalWithinReachOfTheStartIsNotSearched) {
    struct Case {
        double dx;
        int expansions;
        std::vector<Point> route;  // offsets from the start
    };
    const Case cases[] = {
        {0, 0, {{0, 0}}},
        {10, 0, {{0, 0}}},
        {10.5, 2, {{0, 0}, {10, 0}}},
    };
    double left = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dx);
        left += 100;                                // each case on its own ground
        auto npc = addNPC({left + 0.7, 100.2});     // the sprite stands at the exact position until its first update
        const int sx = static_cast<int>(left) + 4;  // int(left + 0.7 + 3.5)
        const int sy = 105;                         // int(100.2 + 5.5)
        root->graphics().lineStyle(7, 0x123456, 0.5);
        const auto goal = marker(sx + c.dx, sy);

        npc->findPath(*goal);

        EXPECT_EQ(npc->searched->length(), c.expansions);
        EXPECT_EQ(points(*npc->path), shifted(c.route, sx, sy));
        EXPECT_EQ(npc->path->first()->cost, 1.0);
        EXPECT_EQ(npc->path->first()->parent, nullptr);
        EXPECT_EQ(root->graphics().currentLineStyle(), (platform::LineStyle{0, 0x000000, 1}))
            << "the closing line style is set also when nothing was expanded";
        if (c.expansions == 0) {
            EXPECT_EQ(commandTypes(root->graphics()), std::vector<Cmd>{Cmd::LineStyle}) << "no move of the pen";
        }
        root->graphics().clear();
    }
}

TEST_F(PathSearchTest, SearchFromTheSpriteCornerUsesTruncatedCentre) {
    auto npc = addNPC({-20.3, 50.9});
    npc->findPath(*marker(-16, 56));
    ASSERT_EQ(npc->path->length(), 1);
    // int() truncates toward zero: -20.3 + 3.5 = -16.8 gives -16, 50.9 + 5.5 = 56.4 gives 56.
    EXPECT_EQ(points(*npc->path), (std::vector<Point>{{-16, 56}}));
}

// Four trees standing on the diagonal neighbours cover all eight neighbour boxes: the first
// expansion opens nothing and the second finds the open list empty.
TEST_F(PathSearchTest, EnclosedSearcherFindsNoPath) {
    auto npc = addNPC({100, 100});
    const int sx = 103, sy = 105;
    for (int dx : {-10, 10})
        for (int dy : {-10, 10}) addTreeAt(sx + dx, sy + dy);
    const auto goal = addTreeAt(400, 300);

    npc->findPath(*goal);

    EXPECT_TRUE(npc->path->isEmpty());
    EXPECT_TRUE(npc->toSearch->isEmpty());
    EXPECT_EQ(points(*npc->searched), (std::vector<Point>{{sx, sy}}));
    EXPECT_EQ(root->graphics().currentLineStyle(), (platform::LineStyle{1, 0x000000, 0.1}))
        << "a search that ran dry skips the closing line style";
    const auto& commands = root->graphics().commands();
    ASSERT_EQ(commandTypes(root->graphics()), (std::vector<Cmd>{Cmd::MoveTo, Cmd::LineStyle}));
    EXPECT_EQ(commands[0].x, sx);
    EXPECT_EQ(commands[0].y, sy);
}

TEST_F(PathSearchTest, EachSearchReplacesAllThreeLists) {
    auto npc = addNPC({100, 100});
    const auto goal = marker(153, 105);
    npc->findPath(*goal);
    const auto oldPath = npc->path, oldOpen = npc->toSearch, oldClosed = npc->searched;
    npc->findPath(*goal);
    EXPECT_NE(npc->path, oldPath);
    EXPECT_NE(npc->toSearch, oldOpen);
    EXPECT_NE(npc->searched, oldClosed);
    EXPECT_EQ(points(*npc->path), points(*oldPath)) << "nothing moved, so the same route";
}

// After the start's expansion the open list holds its eight neighbours newest first; the second
// expansion (the point nearest the goal) puts its three new neighbours in front of them.
TEST_F(PathSearchTest, OpenListOrderFollowsTheNeighbourOrder) {
    auto npc = addGridSearcher(100, 100);
    const int sx = npc->startX(), sy = npc->startY();
    npc->findPath(*marker(sx + 10.5, sy));

    EXPECT_EQ(expansionOrder(*npc->searched), shifted({{0, 0}, {10, 0}}, sx, sy));
    const std::vector<Point> expected = shifted(
        {
            // opened by (10, 0), newest first
            {20, 10},
            {20, 0},
            {20, -10},
            // opened by the start, newest first, less (10, 0) which was expanded
            {10, 10},
            {10, -10},
            {0, 10},
            {0, -10},
            {-10, 10},
            {-10, 0},
            {-10, -10},
        },
        sx, sy);
    EXPECT_EQ(points(*npc->toSearch), expected);
    EXPECT_EQ(npc->blockedCalls, 11) << "only points in neither list are tested";

    // Costs of the start's neighbours: 1 + 10 straight, 1 + sqrt(200) diagonal.
    for (const auto& s : *npc->toSearch) {
        const int dx = s->x - sx, dy = s->y - sy;
        if (std::abs(dx) <= 10) {
            EXPECT_EQ(s->cost, (dx == 0 || dy == 0) ? 11.0 : 1.0 + diagonal) << dx << "," << dy;
            EXPECT_EQ(s->parent, toVector(*npc->searched).back());
        }
    }
}

TEST_F(PathSearchTest, RouteRunsFromTheStartToTheLastExpandedPoint) {
    auto npc = addGridSearcher(100, 100);
    const int sx = npc->startX(), sy = npc->startY();
    npc->findPath(*marker(sx + 40, sy));

    EXPECT_EQ(points(*npc->path), shifted({{0, 0}, {10, 0}, {20, 0}, {30, 0}}, sx, sy));
    std::vector<double> costs;
    for (const auto& s : *npc->path) costs.push_back(s->cost);
    EXPECT_EQ(costs, (std::vector<double>{1, 11, 21, 31}));
    // The route's steps are the very objects of the closed list.
    EXPECT_EQ(npc->path->first(), toVector(*npc->searched).back());
    EXPECT_EQ(toVector(*npc->path).back(), npc->searched->first());

    // The last expansion moved the pen to the point expanded before it, then the style closed.
    const auto& commands = root->graphics().commands();
    ASSERT_EQ(commandTypes(root->graphics()), (std::vector<Cmd>{Cmd::MoveTo, Cmd::LineStyle}));
    EXPECT_EQ(commands[0].x, sx + 20);
    EXPECT_EQ(commands[0].y, sy);
    EXPECT_EQ(commands[1].line, (platform::LineStyle{0, 0x000000, 1}));
}

// Two open points at the same distance from the goal: the one opened later is expanded first.
TEST_F(PathSearchTest, TieGoesToThePointOpenedLast) {
    struct Case {
        double gx, gy;  // goal offset from the start
        Point winner;   // the start's neighbour expanded second
    };
    const Case cases[] = {
        {50, 5, {10, 10}},  // (10, 0) and (10, 10) tie; (10, 10) is opened last
        {50, -5, {10, 0}},  // (10, -10) and (10, 0) tie; (10, 0) is opened after (10, -10)
        {5, 50, {10, 10}},  // (0, 10) and (10, 10) tie
        {-5, 50, {0, 10}},  // (-10, 10) and (0, 10) tie
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.gx << "," << c.gy);
        auto npc = addGridSearcher(100, 100);
        const int sx = npc->startX(), sy = npc->startY();
        npc->findPath(*marker(sx + c.gx, sy + c.gy));
        const auto order = expansionOrder(*npc->searched);
        ASSERT_GE(order.size(), 2u);
        EXPECT_EQ(order[1], Point(sx + c.winner.first, sy + c.winner.second));
    }
}

// An open point takes the newly expanded point as its parent only for a strictly lower cost, and
// keeps its place in the open list.
TEST_F(PathSearchTest, OpenPointIsRelinkedOnlyForAStrictlyLowerCost) {
    struct Case {
        const char* name;
        std::set<Point> free;         // the only grid offsets that are not blocked
        Point goal;                   // offset
        std::vector<Point> expanded;  // offsets in expansion order
        Point point;
        Point parent;
        double cost;
    };
    const Case cases[] = {
        // (20, 0) is opened by (10, -10) at 15.14 + 14.14, then (10, 0) offers 11 + 10.
        {"lower",
         {{10, -10}, {10, 0}, {20, 0}},
         {10, -40},
         {{0, 0}, {10, -10}, {10, 0}, {20, 0}},
         {20, 0},
         {10, 0},
         21.0},
        // (20, 10) is opened by (10, 0) at 11 + 14.14, then (10, 10) offers the same 15.14 + 10.
        {"equal",
         {{10, 0}, {10, 10}, {20, 10}},
         {0, -20},
         {{0, 0}, {10, 0}, {10, 10}, {20, 10}},
         {20, 10},
         {10, 0},
         11.0 + diagonal},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto npc = addGridSearcher(100, 100);
        npc->onlyFree = true;
        npc->free = c.free;
        const int sx = npc->startX(), sy = npc->startY();
        npc->findPath(*marker(sx + c.goal.first, sy + c.goal.second));

        EXPECT_TRUE(npc->path->isEmpty()) << "every free point was expanded, then the open list ran dry";
        EXPECT_EQ(expansionOrder(*npc->searched), shifted(c.expanded, sx, sy));
        for (const auto& s : *npc->searched) {
            if (s->x != sx + c.point.first || s->y != sy + c.point.second) continue;
            ASSERT_NE(s->parent, nullptr);
            EXPECT_EQ(Point(s->parent->x, s->parent->y), Point(sx + c.parent.first, sy + c.parent.second));
            EXPECT_EQ(s->cost, c.cost);
        }
    }
}

// A goal walled in by a ring of blocked points: the search gives up after exactly 100 expansions
// and returns the route to the point it expanded last.
TEST_F(PathSearchTest, UnreachableGoalStopsAfterOneHundredExpansions) {
    auto npc = addGridSearcher(100, 100);
    const int sx = npc->startX(), sy = npc->startY();
    const int gx = 100, gy = 0;  // goal offset
    for (int dx = -20; dx <= 20; dx += 10)
        for (int dy = -20; dy <= 20; dy += 10)
            if (std::abs(dx) == 20 || std::abs(dy) == 20) npc->walls.insert({gx + dx, gy + dy});
    const platform::physics::Vec2 goal(sx + gx, sy + gy);
    npc->findPath(*marker(goal.x, goal.y));

    ASSERT_EQ(npc->searched->length(), 100);
    const auto last = npc->searched->first();
    ASSERT_FALSE(npc->path->isEmpty());
    EXPECT_EQ(toVector(*npc->path).back(), last);
    EXPECT_EQ(Point(npc->path->first()->x, npc->path->first()->y), Point(sx, sy));
    // Consecutive route steps are grid neighbours linked by parent.
    const auto route = toVector(*npc->path);
    for (std::size_t i = 1; i < route.size(); ++i) {
        EXPECT_EQ(route[i]->parent, route[i - 1]);
        EXPECT_LE(std::abs(route[i]->x - route[i - 1]->x), 10);
        EXPECT_LE(std::abs(route[i]->y - route[i - 1]->y), 10);
    }
    double nearest = std::numeric_limits<double>::infinity();
    for (const auto& s : *npc->searched) nearest = std::min(nearest, s->distTo(goal));
    EXPECT_GT(last->distTo(goal), nearest) << "the route ends at the last expansion, not the nearest";
    EXPECT_EQ(root->graphics().currentLineStyle(), (platform::LineStyle{0, 0x000000, 1}));
}

namespace {

// The search as a plain walk would make it, with the steps' own operations for every distance and
// cost, a map for the points met and the open points walked newest first for each choice: what the
// game's search must give, point for point and bit for bit.
struct PlainSearch {
    std::vector<std::shared_ptr<PathStep>> open;    // in the order opened
    std::vector<std::shared_ptr<PathStep>> closed;  // in the order expanded
    std::vector<std::shared_ptr<PathStep>> path;    // from the start
    int relinks = 0;
    int farthest = 0;  // grid steps from the start to the farthest point met
};

PlainSearch plainSearch(testsupport::GridSearcher& npc, const Entity& target) {
    const platform::physics::Vec2 goal = target.body->worldCOM();
    const int sx = npc.startX(), sy = npc.startY();
    PlainSearch s;
    std::map<Point, std::shared_ptr<PathStep>> met;
    std::set<Point> expanded;
    const auto open = [&](int x, int y, std::shared_ptr<PathStep> parent) {
        auto step = std::make_shared<PathStep>(x, y, std::move(parent));
        step->updateCost();
        met[{x, y}] = step;
        s.open.push_back(step);
        s.farthest = std::max({s.farthest, std::abs(x - sx) / 10, std::abs(y - sy) / 10});
        return step;
    };
    std::shared_ptr<PathStep> current = open(sx, sy, nullptr);
    for (int expansions = 0; current->distTo(goal) > 10 && expansions < 100; ++expansions) {
        auto chosen = s.open.rend();
        double nearest = std::numeric_limits<double>::infinity();
        for (auto it = s.open.rbegin(); it != s.open.rend(); ++it) {
            if ((*it)->distTo(goal) < nearest) {
                nearest = (*it)->distTo(goal);
                chosen = it;
            }
        }
        if (chosen == s.open.rend()) return s;
        current = *chosen;
        s.open.erase(std::next(chosen).base());
        s.closed.push_back(current);
        expanded.insert({current->x, current->y});
        for (int nx = current->x - 10; nx <= current->x + 10; nx += 10) {
            for (int ny = current->y - 10; ny <= current->y + 10; ny += 10) {
                if (nx == current->x && ny == current->y) continue;
                if (const auto known = met.find({nx, ny}); known != met.end()) {
                    PathStep& o = *known->second;
                    if (expanded.count({nx, ny}) != 0) continue;
                    const double cost = o.costWithParent(*current);
                    if (cost < o.cost) {
                        o.parent = current;
                        o.cost = cost;
                        ++s.relinks;
                    }
                    continue;
                }
                if (!npc.blocked(PathStep(nx, ny, nullptr), target)) open(nx, ny, current);
            }
        }
    }
    for (auto step = current; step; step = step->parent) s.path.insert(s.path.begin(), step);
    return s;
}

// Each step of the list as the plain search has it, in its order: place, cost to the bit, parent.
void expectSameSteps(const PathList& list, const std::vector<std::shared_ptr<PathStep>>& plain, const char* name) {
    SCOPED_TRACE(name);
    const auto steps = toVector(list);
    ASSERT_EQ(steps.size(), plain.size());
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(Point(steps[i]->x, steps[i]->y), Point(plain[i]->x, plain[i]->y));
        EXPECT_EQ(steps[i]->cost, plain[i]->cost);
        ASSERT_EQ(steps[i]->parent == nullptr, plain[i]->parent == nullptr);
        if (plain[i]->parent) {
            EXPECT_EQ(Point(steps[i]->parent->x, steps[i]->parent->y), Point(plain[i]->parent->x, plain[i]->parent->y));
        }
    }
}

}  // namespace

// The game's search against the plain one, for searches one after another from starts on both sides
// of zero: straight and diagonal runs of a hundred expansions toward far goals, which meet points a
// hundred grid steps from the start in every direction, and searches among random walls (runs to
// the goal, runs that give up after a hundred expansions, runs that find nowhere left to go), where
// open points are relinked and equally near points tie.
TEST_F(PathSearchTest, EverySearchIsThePlainWalksPointForPoint) {
    struct Tally {
        int searches = 0, relinks = 0, farthest = 0, gaveUp = 0, ranDry = 0, arrived = 0;
    } tally;
    const std::pair<double, double> starts[] = {{100, 100}, {-3007.3, -2504.6}, {-1.2, 0.4}, {2500.9, -13.5}};
    for (const auto& [px, py] : starts) {
        SCOPED_TRACE(testing::Message() << "start near " << px << "," << py);
        auto npc = addGridSearcher(px, py);
        const int sx = npc->startX(), sy = npc->startY();
        std::vector<std::pair<double, double>> goals;  // offsets from the start
        for (const int dx : {-1, 0, 1})
            for (const int dy : {-1, 0, 1})
                if (dx != 0 || dy != 0) goals.emplace_back(2000.0 * dx, 2000.0 * dy + 0.25 * dx);
        std::mt19937 random(static_cast<unsigned>(sx * 31 + sy));
        const auto uniform = [&random](int low, int high) {
            return low + static_cast<int>(random() % static_cast<unsigned>(high - low + 1));
        };
        for (int k = 0; k < 40; ++k) goals.emplace_back(uniform(-600, 600) + 0.37 * uniform(0, 2), uniform(-600, 600));

        for (std::size_t g = 0; g < goals.size(); ++g) {
            SCOPED_TRACE(testing::Message() << "goal " << g << " at " << goals[g].first << "," << goals[g].second);
            npc->walls.clear();
            if (g >= 8) {
                const int density = uniform(5, 65);
                for (int x = -40; x <= 40; ++x)
                    for (int y = -40; y <= 40; ++y)
                        if ((x != 0 || y != 0) && uniform(0, 99) < density) npc->walls.insert({10 * x, 10 * y});
            }
            const auto goal = marker(sx + goals[g].first, sy + goals[g].second);

            const int callsBefore = npc->blockedCalls;
            const PlainSearch plain = plainSearch(*npc, *goal);
            const int plainCalls = npc->blockedCalls - callsBefore;
            npc->findPath(*goal);
            EXPECT_EQ(npc->blockedCalls - callsBefore - plainCalls, plainCalls);

            expectSameSteps(*npc->searched, {plain.closed.rbegin(), plain.closed.rend()}, "searched");
            expectSameSteps(*npc->toSearch, {plain.open.rbegin(), plain.open.rend()}, "toSearch");
            expectSameSteps(*npc->path, plain.path, "path");

            ++tally.searches;
            tally.relinks += plain.relinks;
            tally.farthest = std::max(tally.farthest, plain.farthest);
            if (plain.path.empty())
                ++tally.ranDry;
            else if (plain.closed.size() == 100 && plain.path.back()->distTo(goal->body->worldCOM()) > 10)
                ++tally.gaveUp;
            else
                ++tally.arrived;
        }
    }
    EXPECT_EQ(tally.farthest, 100) << "the straight runs reach the edge of what a search can meet";
    EXPECT_GT(tally.relinks, 20);
    EXPECT_GT(tally.gaveUp, 10);
    EXPECT_GT(tally.ranDry, 3);
    EXPECT_GT(tally.arrived, 10);
}

// The obstacle test of one grid point: a 12.95 by 20.35 box around it.
TEST_F(PathSearchTest, BlockedSkipsOnlyTheSearcherAndTheTarget) {
    auto searcher = addNPC({100, 100});
    auto target = addNPC({200, 100});
    auto living = addNPC({300, 100});
    auto dead = addNPC({400, 100});
    dead->kill(nullptr);
    auto tree = addTreeAt(506, 110);
    auto house = addGoodHouse({600, 100});
    auto arrow = Arrow::create(*root, {706, 105}, {0, 0}, searcher->projectileGroup, searcher);
    auto wall = std::make_shared<platform::physics::Body>();
    wall->setType(platform::physics::BodyType::STATIC);
    wall->addShape(std::make_shared<platform::physics::Polygon>(platform::physics::Polygon::rect(0, 0, 10, 10)));
    wall->setPosition({800, 100});
    wall->setSpace(Main::space.get());

    struct Case {
        const char* name;
        platform::physics::Vec2 at;
        bool blocked;
    };
    const auto com = [](const std::shared_ptr<platform::physics::Body>& b) { return b->worldCOM(); };
    const Case cases[] = {
        {"searcher's own body", com(searcher->body), false},
        {"the target's body", com(target->body), false},
        {"a living person", com(living->body), true},
        {"a dead person", com(dead->body), true},
        {"a tree", com(tree->body), true},
        {"a building", com(house->body), true},
        {"an arrow", com(arrow->body), false},
        {"an untagged body", {805, 105}, false},
        {"open ground", {150, 300}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PathStep step(static_cast<int>(std::lround(c.at.x)), static_cast<int>(std::lround(c.at.y)), nullptr);
        EXPECT_EQ(searcher->blocked(step, *target), c.blocked);
        EXPECT_DOUBLE_EQ(searcher->checkAABB.width, 7 * 1.85);
        EXPECT_DOUBLE_EQ(searcher->checkAABB.height, 11 * 1.85);
        EXPECT_DOUBLE_EQ(searcher->checkAABB.x, step.x - 7 * 1.85 / 2);
        EXPECT_DOUBLE_EQ(searcher->checkAABB.y, step.y - 11 * 1.85 / 2);
    }
}

// The box reaches 6.475 to each side and 10.175 up and down of the grid point.
TEST_F(PathSearchTest, BlockedBoxReachesAPersonAndAHalfAround) {
    auto searcher = addNPC({0, 300});
    auto target = addNPC({0, 400});
    addTreeAt(106, 110);  // covers x 100..112, y 100..120
    struct Case {
        int x, y;
        bool blocked;
    };
    const Case cases[] = {
        {94, 110, true},    // box right edge 100.475
        {93, 110, false},   // box right edge 99.475
        {106, 89, false},   // box bottom edge 99.175
        {106, 90, true},    // box bottom edge 100.175
        {106, 131, false},  // box top edge 120.825
        {106, 130, true},   // box top edge 119.825
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(searcher->blocked(PathStep(c.x, c.y, nullptr), *target), c.blocked);
    }
}
