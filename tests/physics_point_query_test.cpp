// The path searches' box query at whole-pixel points, answered by the gathered surroundings: the
// same answer as the space's own box query with the same question, at every point of a region, for
// outlines that barely miss or barely reach a box, turned and slanted ones, bodies of several
// outlines, bodies that do not block, and the searcher's and the goal's own bodies.
#include <gtest/gtest.h>

#include <memory>
#include <numbers>
#include <vector>

#include "PhysicsScene.h"

namespace platform::physics::scene {
namespace {

// The searches' box: a person's size with room around it.
constexpr double kWidth = 7 * 1.85;
constexpr double kHeight = 11 * 1.85;

AABB boxAt(int x, int y, double width = kWidth, double height = kHeight) {
    return AABB{x - width / 2, y - height / 2, width, height};
}

bool spaceAnswer(const Space& space, const AABB& box, const Body* self, const Body* goal) {
    return space.anyBodyInAABB(
        box, [&](const Body& other) { return &other != self && &other != goal && other.blocks().value_or(false); });
}

std::shared_ptr<Body> twoPieces(Space& space, const Vec2& at) {  // one blocking body of two outlines
    BodyDef def;
    def.type = BodyType::STATIC;
    def.position = at;
    def.shapes = {std::make_shared<Polygon>(Polygon::rect(0, 0, 6, 6)),
                  std::make_shared<Polygon>(Polygon::rect(14, 9, 5, 8))};
    def.blocks = true;
    def.space = &space;
    return std::make_shared<Body>(def);
}

struct Counts {
    int asked = 0;
    int blocked = 0;
    int wrong = 0;
};

// Every point whose box the surroundings cover, from `from` to `to`, for each pair of searcher and
// goal.
Counts compareEverywhere(const Space& space, const Space::Surroundings& near, const Vec2& from, const Vec2& to,
                         const std::vector<std::pair<const Body*, const Body*>>& pairs, double width = kWidth,
                         double height = kHeight) {
    Counts counts;
    for (int y = static_cast<int>(from.y); y <= static_cast<int>(to.y); ++y) {
        for (int x = static_cast<int>(from.x); x <= static_cast<int>(to.x); ++x) {
            const AABB box = boxAt(x, y, width, height);
            if (!near.covers(box)) continue;
            for (const auto& [self, goal] : pairs) {
                const bool expected = spaceAnswer(space, box, self, goal);
                const bool answer = near.blockingBodyAround(x, y, width, height, self, goal);
                ++counts.asked;
                counts.blocked += expected;
                if (answer != expected) {
                    ++counts.wrong;
                    ADD_FAILURE() << "at " << x << "," << y << ": " << answer << " for " << expected;
                    if (counts.wrong > 5) return counts;
                }
            }
        }
    }
    return counts;
}

// Bodies placed so that at the point (150, 150) an outline's side lies within the clearly-apart
// margin of the box's side, on either side of it: only Box2D's exact test tells those apart.
TEST(PhysicsPointQuery, AnswersAsTheSpaceDoesWhereOutlinesBarelyMissOrReachTheBox) {
    struct Case {
        const char* what;
        Vec2 at;  // the person's top-left corner; the point's box spans x 143.525..156.475, y 139.825..160.175
        bool blocked;
    };
    const Case cases[] = {
        {"left of the box, 0.01 px off", Vec2(150 - kWidth / 2 - 7 - 0.01, 145), false},
        {"left of the box, 0.01 px in", Vec2(150 - kWidth / 2 - 7 + 0.01, 145), true},
        {"right of the box, 0.01 px off", Vec2(150 - kWidth / 2 + kWidth + 0.01, 145), false},
        {"right of the box, 0.01 px in", Vec2(150 - kWidth / 2 + kWidth - 0.01, 145), true},
        {"above the box, 0.01 px off", Vec2(148, 150 - kHeight / 2 - 11 - 0.01), false},
        {"above the box, 0.01 px in", Vec2(148, 150 - kHeight / 2 - 11 + 0.01), true},
        {"below the box, 0.01 px off", Vec2(148, 150 - kHeight / 2 + kHeight + 0.01), false},
        {"below the box, 0.01 px in", Vec2(148, 150 - kHeight / 2 + kHeight - 0.01), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Space space;
        PersonGroups groups;
        const auto body = person(space, c.at, groups);
        Space::Surroundings near;
        space.surroundings(AABB{100, 100, 100, 100}, near);
        ASSERT_EQ(spaceAnswer(space, boxAt(150, 150), nullptr, nullptr), c.blocked) << "the case is not placed right";
        EXPECT_EQ(near.blockingBodyAround(150, 150, kWidth, kHeight, nullptr, nullptr), c.blocked);
        EXPECT_FALSE(near.blockingBodyAround(150, 150, kWidth, kHeight, body.get(), nullptr)) << "its own body";
        EXPECT_FALSE(near.blockingBodyAround(150, 150, kWidth, kHeight, nullptr, body.get())) << "the goal's body";
        const Counts counts =
            compareEverywhere(space, near, Vec2(100, 100), Vec2(200, 200), {{nullptr, nullptr}, {body.get(), nullptr}});
        EXPECT_EQ(counts.wrong, 0);
    }
}

// Box2D's exact test takes a gap of under ten float epsilons (about 1e-6 m) for an overlap, so an
// outline whose side lies a hair beyond the box's side still blocks: the clearly-apart margins must
// leave those to the exact test. Each side of the box, with an outline's facing side stepped across
// it a few float steps at a time; both queries of the surroundings answer as the space does, and on
// every side some outline beyond the box is one the space counts.
TEST(PhysicsPointQuery, AnswersAsTheSpaceDoesWhereAnOutlineIsWithinTheExactTestsTolerance) {
    constexpr double kLeft = 150 - kWidth / 2;
    constexpr double kTop = 150 - kHeight / 2;
    constexpr double kSide = 5;  // the outline's size
    struct Side {
        const char* what;
        Vec2 at(double gap) const { return {x0 + dx * gap, y0 + dy * gap}; }  // gap > 0: beyond the box
        double x0, y0, dx, dy;
    };
    const Side sides[] = {
        {"its left side at the box's right", kLeft + kWidth, 148, 1, 0},
        {"its right side at the box's left", kLeft - kSide, 148, -1, 0},
        {"its top at the box's bottom", 148, kTop + kHeight, 0, 1},
        {"its bottom at the box's top", 148, kTop - kSide, 0, -1},
    };
    const auto blocks = [](const Body& body) { return body.blocks().value_or(false); };
    for (const Side& side : sides) {
        SCOPED_TRACE(side.what);
        int beyondYetBlocked = 0;
        for (int step = -60; step <= 60; ++step) {
            const double gap = step * 3e-6;  // pixels
            Space space;
            const Vec2 at = side.at(gap);
            const auto body = staticRect(space, at.x, at.y, kSide, kSide, kTreeMaterial, true);
            Space::Surroundings near;
            space.surroundings(AABB{100, 100, 100, 100}, near);
            const AABB box = boxAt(150, 150);
            const bool expected = space.anyBodyInAABB(box, blocks);
            EXPECT_EQ(near.blockingBodyAround(150, 150, kWidth, kHeight, nullptr, nullptr), expected) << "gap " << gap;
            EXPECT_EQ(near.anyBodyInAABB(box, blocks), expected) << "gap " << gap;
            beyondYetBlocked += gap > 0 && expected;
        }
        EXPECT_GT(beyondYetBlocked, 0) << "no outline beyond the box came within the exact test's tolerance";
    }
}

// A crowd that has moved, with turned and slanted outlines, a body of two outlines, bodies that do
// not block, one that no shared_ptr owns, and people standing over each other: every point of the
// region, up to its sides, for no searcher, for one whose body and goal overlap a third body, and for
// a searcher that is its own goal.
TEST(PhysicsPointQuery, AnswersAsTheSpaceDoesAtEveryPointOfACrowd) {
    Space space;
    std::vector<PersonGroups> groups(30);
    std::vector<std::shared_ptr<Body>> bodies;
    for (int i = 0; i < 30; ++i) {
        bodies.push_back(person(space, Vec2(30 + (i % 6) * 23.3, 30 + (i / 6) * 27.1), groups[i]));
        bodies.back()->setVelocity(Vec2((i % 7) * 9.0 - 30, (i % 5) * 11.0 - 20));
        if (i % 5 == 0) bodies.back()->setRotation(std::numbers::pi / 2);  // fallen: a quarter turn
        if (i % 7 == 3) bodies.back()->setRotation(0.4);                   // slanted
    }
    steps(space, 15);
    const auto searcher = person(space, Vec2(80, 95), groups[0]);
    const auto goal = person(space, Vec2(84, 99), groups[1]);
    const auto third = person(space, Vec2(82, 103), groups[2]);  // under both of them
    bodies.push_back(twoPieces(space, Vec2(150, 60)));
    bodies.push_back(tree(space, Vec2(40, 140)));
    bodies.push_back(staticRect(space, 120, 130, 15, 10, kTreeMaterial, false));  // blocks nothing
    bodies.push_back(staticRect(space, 100, 160, 15, 10, kTreeMaterial));         // says nothing about it
    bodies.push_back(arrow(space, Vec2(60, 120), Vec2(80, 40), groups[3]));
    BodyDef loose;
    loose.type = BodyType::STATIC;
    loose.position = Vec2(170, 150);
    loose.shapes = {std::make_shared<Polygon>(Polygon::rect(0, 0, 9, 9))};
    loose.blocks = true;
    loose.space = &space;
    const auto unowned = std::make_unique<Body>(loose);
    const auto wallBody = walls(space);

    const AABB region{-30, -25, 250, 230};
    Space::Surroundings near;
    space.surroundings(region, near);
    const std::vector<std::pair<const Body*, const Body*>> pairs = {{nullptr, nullptr},
                                                                    {searcher.get(), goal.get()},
                                                                    {searcher.get(), searcher.get()},
                                                                    {bodies[7].get(), bodies[12].get()}};
    const Counts counts = compareEverywhere(space, near, Vec2(region.x, region.y),
                                            Vec2(region.x + region.width, region.y + region.height), pairs);
    EXPECT_EQ(counts.wrong, 0);
    EXPECT_GT(counts.asked, 150000) << "the points up to the region's sides";
    EXPECT_GT(counts.blocked, 40000) << "the crowd stood there";
    EXPECT_LT(counts.blocked, counts.asked - 40000) << "and left room";
    EXPECT_TRUE(near.blockingBodyAround(83, 101, kWidth, kHeight, searcher.get(), goal.get())) << "the third body";
    EXPECT_FALSE(near.blockingBodyAround(174, 154, kWidth, kHeight, nullptr, nullptr)) << "owned by nobody";
}

// The points' answers follow the gathering: another region, another box size, and a body that moved
// in between.
TEST(PhysicsPointQuery, FollowTheRegionTheBoxSizeAndTheSpace) {
    Space space;
    PersonGroups groups;
    std::vector<std::shared_ptr<Body>> bodies;
    for (int i = 0; i < 12; ++i) bodies.push_back(person(space, Vec2(40 + i * 13.7, 50 + (i % 4) * 9.3), groups));
    bodies.push_back(tree(space, Vec2(90, 90)));
    Space::Surroundings near;
    const AABB regions[] = {{0, 0, 220, 140}, {33.5, 41.25, 120, 70}, {0, 0, 220, 140}};
    for (const AABB& region : regions) {
        SCOPED_TRACE(region.x);
        space.surroundings(region, near);
        // One size after another, each differing from the one before in one side.
        for (const Vec2& size :
             {Vec2(kWidth, kHeight), Vec2(kWidth, 30), Vec2(9, 30), Vec2(9, kHeight), Vec2(kWidth, kHeight)}) {
            SCOPED_TRACE(testing::Message() << size.x << " x " << size.y);
            EXPECT_EQ(
                compareEverywhere(space, near, Vec2(0, 0), Vec2(220, 140), {{bodies[3].get(), nullptr}}, size.x, size.y)
                    .wrong,
                0);
        }
        bodies[5]->setPosition(Vec2(bodies[5]->position().x + 3.3, bodies[5]->position().y - 2.1));
        space.surroundings(region, near);
        EXPECT_EQ(compareEverywhere(space, near, Vec2(0, 0), Vec2(220, 140), {{nullptr, bodies[4].get()}}).wrong, 0);
    }
}

TEST(PhysicsPointQuery, RefusesABoxWithoutAnArea) {
    Space space;
    const auto t = tree(space, Vec2(50, 50));
    Space::Surroundings near;
    space.surroundings(AABB{0, 0, 100, 100}, near);
    EXPECT_THROW(near.blockingBodyAround(50, 50, 0, kHeight, nullptr, nullptr), std::invalid_argument);
    EXPECT_THROW(near.blockingBodyAround(50, 50, kWidth, -1, nullptr, nullptr), std::invalid_argument);
    EXPECT_TRUE(near.blockingBodyAround(56, 60, kWidth, kHeight, nullptr, nullptr));
}

}  // namespace
}  // namespace platform::physics::scene
