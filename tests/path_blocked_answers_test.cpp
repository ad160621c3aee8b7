// What a path search is told about each grid point it asks after: what a box query of the space
// itself says, however often the point is asked, whichever goal it is asked for, and when a body
// moves in the middle of the search.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "game/Main.h"
#include "game/objects/PathStep.h"
#include "platform/physics/Space.h"
#include "support/WorldFixture.h"

using namespace tallowmarsh;

namespace {

// A searcher that checks every answer of the real blocked() against the space's own box query, and
// asks it once more for a second goal. At its `moveAt`th question it moves `mover` out of the way and
// then, when it has one, lets `nested` search toward `nestedGoal`: a search inside its search, which
// gathers the moved bodies afresh.
class CheckedSearcher : public NPC {
public:
    using NPC::NPC;

    bool blocked(const PathStep& step, const Entity& target) override {
        const bool answer = NPC::blocked(step, target);
        ++asked;
        if (step.parent != nullptr || step.cost != 1.0) ++oddSteps;
        if (!points.insert({step.x, step.y}).second) ++repeated;
        if (answer != truth(step, target)) ++wrong;
        blockedTrue += answer;
        if (other) {
            const bool forOther = NPC::blocked(step, *other);
            if (forOther != truth(step, *other)) ++wrong;
            differ += forOther != answer;
        }
        if (offGrid) {  // a point between the search's grid points, and one far out of its reach
            for (const PathStep& off : {PathStep(step.x + 3, step.y - 4, nullptr), PathStep(step.x + 5000, step.y, nullptr)})
                if (NPC::blocked(off, target) != truth(off, target)) ++wrong;
        }
        if (asked == moveAt && mover) {
            mover->body->setPosition(moveTo);
            if (nested) nested->findPath(*nestedGoal);
        }
        return answer;
    }

    // The box and the question that the path search asks, put to the space itself.
    bool truth(const PathStep& step, const Entity& target) const {
        const double bw = w * 1.85;
        const double bh = h * 1.85;
        const platform::physics::AABB box{step.x - bw / 2, step.y - bh / 2, bw, bh};
        const platform::physics::Body* self = body.get();
        const platform::physics::Body* goal = target.body.get();
        return Main::space->anyBodyInAABB(box, [&](const platform::physics::Body& other) {
            return &other != self && &other != goal && other.blocks().value_or(false);
        });
    }

    std::shared_ptr<Entity> other;
    std::shared_ptr<Entity> mover;
    std::shared_ptr<Person> nested;
    std::shared_ptr<Entity> nestedGoal;
    bool offGrid = false;
    platform::physics::Vec2 moveTo{700, 500};
    int moveAt = -1;
    int asked = 0;
    int repeated = 0;
    int blockedTrue = 0;
    int differ = 0;  // points where the answers for the two goals differ
    int wrong = 0;
    int oddSteps = 0;  // steps asked about that carry a parent or a cost
    std::set<std::pair<int, int>> points;
};

class PathBlockedAnswers : public testsupport::WorldFixture {
protected:
    std::shared_ptr<CheckedSearcher> addSearcher(const Vec2& at) {
        auto npc = std::make_shared<CheckedSearcher>(at);
        root->addChild(npc);
        npc->age = 1000;
        return npc;
    }

    // A pocket of trees open at the bottom, around (200, 300), with people standing in it: a search
    // for a goal beyond its closed top goes round the pocket and asks about its sides again and again.
    void buildPocket() {
        for (int i = 0; i < 9; ++i) addTreeAt(150 + i * 12, 250);  // the top
        for (int j = 1; j < 6; ++j) {
            addTreeAt(150, 250 + j * 20);  // the sides
            addTreeAt(246, 250 + j * 20);
        }
        inside = addNPC({185, 290});
        alsoInside = addNPC({212, 320});
    }

    std::shared_ptr<NPC> inside;
    std::shared_ptr<NPC> alsoInside;
};

TEST_F(PathBlockedAnswers, AreTheSpacesOwnForEveryPointEveryGoalAndAfterABodyMoves) {
    buildPocket();
    auto searcher = addSearcher({196, 330});
    searcher->other = inside;
    searcher->mover = alsoInside;
    searcher->moveAt = 40;
    searcher->findPath(*marker(200, 150));

    EXPECT_EQ(searcher->wrong, 0);
    EXPECT_GT(searcher->searched->length(), 50) << "the pocket did not hold the search";
    EXPECT_GT(searcher->repeated, 100) << "points asked about again";
    EXPECT_GT(searcher->blockedTrue, 100);
    EXPECT_GT(searcher->differ, 0) << "points that only the second goal's body blocks";
    EXPECT_NE(alsoInside->body->position().x, 212) << "the body moved during the search";
}

// Another person's search inside the search, after a body of the pocket moved away: it gathers the
// surroundings again, and what the outer search had found blocked before no longer holds.
TEST_F(PathBlockedAnswers, AreTheSpacesOwnAfterASearchInsideTheSearch) {
    buildPocket();
    auto far = addNPC({500, 500});
    for (const int moveAt : {20, 40, 80, 160}) {
        SCOPED_TRACE(moveAt);
        for (const auto& mover : {inside, alsoInside}) {
            const Vec2 back = mover->body->position();
            auto searcher = addSearcher({196, 330});
            searcher->mover = mover;
            searcher->moveAt = moveAt;
            searcher->nested = far;
            searcher->nestedGoal = marker(600, 100);
            searcher->findPath(*marker(200, 150));

            EXPECT_EQ(searcher->wrong, 0);
            EXPECT_GT(searcher->asked, moveAt) << "the search ended before the body moved";
            EXPECT_GT(far->searched->length(), 0) << "the search inside did not run";
            mover->body->setPosition(back);
            searcher->body->setSpace(nullptr);
            root->removeChild(searcher.get());
        }
    }
}

// Searches one after another, each toward another goal, among bodies that move between them: no
// answer is carried from one search to the next.
TEST_F(PathBlockedAnswers, AreTheSpacesOwnFromOneSearchToTheNext) {
    buildPocket();
    auto searcher = addSearcher({196, 330});
    const Vec2 goals[] = {{200, 150}, {185, 295}, {400, 330}, {200, 150}};
    int repeated = 0;
    for (const Vec2& goal : goals) {
        searcher->points.clear();
        searcher->findPath(*marker(goal.x, goal.y));
        repeated += searcher->repeated;
        searcher->repeated = 0;
        inside->body->setPosition({inside->body->position().x + 4, 290});
        step();
    }
    EXPECT_EQ(searcher->wrong, 0);
    EXPECT_GT(repeated, 100);
}

// Searches through a crowd of people and trees, toward a tree, a person and a bare point, from inside
// the crowd, from its edge and from beyond the stage's walls (where the boxes reach past the gathered
// surroundings), and with a person stepping in front of the goal in the middle of the search: every
// answer is the space's, also for points off the search's grid.
TEST_F(PathBlockedAnswers, AreTheSpacesOwnThroughACrowd) {
    std::vector<std::shared_ptr<NPC>> crowd;
    for (int i = 0; i < 48; ++i)
        crowd.push_back(addNPC({300 + (i % 8) * 17.0 + (i % 3) * 2.5, 200 + (i / 8) * 23.0 + (i % 5) * 1.5}));
    std::vector<std::shared_ptr<Tree>> trees;
    for (int i = 0; i < 10; ++i) trees.push_back(addTreeAt(290 + i * 16.0, 345));
    auto stepsIn = addNPC({600, 500});
    struct Case {
        Vec2 from;
        std::shared_ptr<Entity> goal;
        bool offGrid;
        int moveAt = -1;  // when `stepsIn` moves to `moveTo`
        Vec2 moveTo{};
    };
    const Case cases[] = {
        {{250, 180}, trees[6], false},
        {{340, 380}, crowd[3], false},
        {{560, 262}, marker(250, 230), true},
        {{480, 330}, crowd[44], false},
        {{250, 400}, marker(470, 160), false},
        {{520, 420}, marker(520, 300), false, 12, {516, 305}},
        {{520, 420}, marker(520, 300), true, 12, {516, 305}},
        {{-92, -90}, marker(-95, 300), true},
        {{795, 30}, marker(897, 500), false},
    };
    int blockedTrue = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from.x << "," << c.from.y);
        auto searcher = addSearcher(c.from);
        searcher->offGrid = c.offGrid;
        searcher->mover = stepsIn;
        searcher->moveAt = c.moveAt;
        searcher->moveTo = c.moveTo;
        searcher->findPath(*c.goal);
        stepsIn->body->setPosition({600, 500});
        EXPECT_EQ(searcher->wrong, 0);
        EXPECT_GT(searcher->asked, 20) << "the search asked about its way";
        blockedTrue += searcher->blockedTrue;
        searcher->body->setSpace(nullptr);
        root->removeChild(searcher.get());
    }
    EXPECT_GT(blockedTrue, 300) << "the crowd stood in the way";
}

// What the search made of the answers: each point it opened is free by the space's own query, and
// every other grid point next to one it expanded is blocked. It asked about each of those points, and
// about no other; each step it asked about was a bare point.
TEST_F(PathBlockedAnswers, OpenEveryFreeNeighbourAndNoBlockedOne) {
    for (int i = 0; i < 40; ++i) addNPC({320 + (i % 8) * 19.0 + (i % 3) * 3.5, 210 + (i / 8) * 26.0 + (i % 4) * 2.5});
    for (int i = 0; i < 8; ++i) addTreeAt(300 + i * 18.0, 350);
    const Vec2 starts[] = {{270, 190}, {390, 390}, {480, 260}};
    const Vec2 goals[] = {{420, 250}, {300, 160}, {330, 300}};
    for (std::size_t c = 0; c < std::size(starts); ++c) {
        SCOPED_TRACE(c);
        auto searcher = addSearcher(starts[c]);
        const auto goal = marker(goals[c].x, goals[c].y);
        searcher->findPath(*goal);

        std::set<std::pair<int, int>> expanded;
        std::set<std::pair<int, int>> met;
        searcher->searched->forEach([&](const std::shared_ptr<PathStep>& s) { expanded.insert({s->x, s->y}); });
        searcher->toSearch->forEach([&](const std::shared_ptr<PathStep>& s) { met.insert({s->x, s->y}); });
        met.insert(expanded.begin(), expanded.end());
        ASSERT_GT(searcher->searched->length(), 10);
        const std::shared_ptr<PathStep> start = testsupport::toVector(*searcher->searched).back();  // expanded first
        const std::pair<int, int> startPoint{start->x, start->y};

        std::set<std::pair<int, int>> neighbours;
        for (const auto& [x, y] : expanded)
            for (int dx = -10; dx <= 10; dx += 10)
                for (int dy = -10; dy <= 10; dy += 10)
                    if (std::pair<int, int>{x + dx, y + dy} != startPoint) neighbours.insert({x + dx, y + dy});
        int free = 0;
        int blocked = 0;
        for (const auto& point : neighbours) {
            const bool isBlocked = searcher->truth(PathStep(point.first, point.second, nullptr), *goal);
            EXPECT_EQ(met.count(point) == 0, isBlocked) << point.first << "," << point.second;
            (isBlocked ? blocked : free) += 1;
        }
        EXPECT_EQ(searcher->points, neighbours) << "the points asked about";
        EXPECT_EQ(searcher->oddSteps, 0);
        EXPECT_GT(free, 50);
        EXPECT_GT(blocked, 10) << "the crowd stood in the way";
        searcher->body->setSpace(nullptr);
        root->removeChild(searcher.get());
    }
}

}  // namespace
