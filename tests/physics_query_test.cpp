// The yes/no box query and the gathered surroundings that the path search asks: the same answers
// as the body list of the box query, near the edges of upright, quarter-turned and slanted
// outlines, where the cheap decisions meet the exact test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <random>
#include <stdexcept>
#include <vector>

#include "PhysicsScene.h"

namespace platform::physics::scene {
namespace {

struct Scene {
    Space space;
    PersonGroups groups;
    PersonGroups others;
    std::shared_ptr<Body> upright = person(space, Vec2(100, 100), groups);  // x 100..107, y 100..111
    std::shared_ptr<Body> turned = [this] {                                 // a dead person
        auto body = person(space, Vec2(200, 100), others);
        body->setRotation(std::numbers::pi / 2);  // x 189..200, y 100..107
        return body;
    }();
    std::shared_ptr<Body> slanted = arrow(space, Vec2(300, 100), Vec2(100, 100), groups);  // turned 45 degrees
    std::shared_ptr<Body> t = tree(space, Vec2(400, 100));                                 // x 400..412, y 100..120
    std::shared_ptr<Body> wallBody = walls(space);
};

std::function<bool(const Body&)> anyBody() {
    return [](const Body&) { return true; };
}
std::function<bool(const Body&)> allBut(const std::shared_ptr<Body>& skipped) {
    return [skipped](const Body& body) { return &body != skipped.get(); };
}

bool listed(const Space& space, const AABB& box, const std::function<bool(const Body&)>& matches) {
    const BodyList found = space.bodiesInAABB(box);
    return std::any_of(found.begin(), found.end(), [&](const auto& body) { return matches(*body); });
}

bool nearbyAnswer(const Space& space, const AABB& box, const std::function<bool(const Body&)>& matches) {
    Space::Surroundings near;
    space.surroundings(AABB{box.x - 15, box.y - 25, box.width + 30, box.height + 50}, near);
    EXPECT_TRUE(near.covers(box));
    return near.anyBodyInAABB(box, matches);
}

TEST(PhysicsAnyQuery, AnswersAsTheBodyListDoesAtTheEdges) {
    Scene s;
    struct Case {
        AABB box;
        bool any;
    };
    const Case cases[] = {
        {AABB{103, 105, 1, 1}, true},          // deep inside an upright person
        {AABB{107, 105, 1, 1}, true},          // touching its right side
        {AABB{107.0001, 105, 1, 1}, false},    // a ten-thousandth of a pixel off
        {AABB{107.03, 105, 1, 1}, false},      // beyond the margin of the cheap test
        {AABB{106.97, 110.97, 1, 1}, true},    // a corner just inside
        {AABB{99, 99, 1.05, 1.05}, true},      // the other corner, barely
        {AABB{106.99, 100, 10, 11}, true},     // a sliver along its side
        {AABB{100, 111.01, 7, 5}, false},      // just below it
        {AABB{190, 101, 5, 5}, true},          // inside the quarter-turned person
        {AABB{188.48, 101, 0.5, 0.5}, false},  // off its turned left side
        {AABB{195, 107.02, 0.5, 0.5}, false},  // off its turned bottom
        {AABB{195, 106.9, 0.5, 0.5}, true},    // inside its turned bottom
        {AABB{299.5, 99.5, 1, 1}, true},       // on the slanted arrow
        {AABB{303, 103, 0.8, 0.8}, false},     // in its bounding box, off the outline
        {AABB{296.2, 96.2, 0.5, 0.5}, false},
        {AABB{405, 110, 12.95, 20.35}, true},      // a path search's box over a tree
        {AABB{412.02, 110, 12.95, 20.35}, false},  // beside it
        {AABB{-5, 300, 3, 3}, true},               // the left wall
        {AABB{500, 300, 12.95, 20.35}, false},     // nothing there
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.box.x << "," << c.box.y << " " << c.box.width << "x" << c.box.height);
        EXPECT_EQ(listed(s.space, c.box, anyBody()), c.any);
        EXPECT_EQ(s.space.anyBodyInAABB(c.box, anyBody()), c.any);
        EXPECT_EQ(nearbyAnswer(s.space, c.box, anyBody()), c.any);
    }
}

TEST(PhysicsAnyQuery, OnlyBodiesThatMatchCount) {
    Scene s;
    const AABB overUpright{103, 105, 1, 1};
    EXPECT_FALSE(s.space.anyBodyInAABB(overUpright, allBut(s.upright)));
    EXPECT_FALSE(nearbyAnswer(s.space, overUpright, allBut(s.upright)));
    // Two bodies under the box: leaving one out still finds the other.
    const AABB overBoth{106, 105, 100, 1};
    EXPECT_TRUE(s.space.anyBodyInAABB(overBoth, allBut(s.upright)));
    EXPECT_TRUE(nearbyAnswer(s.space, AABB{106, 105, 2, 1}, allBut(s.slanted)));
    EXPECT_THROW(s.space.anyBodyInAABB(AABB{0, 0, 0, 1}, anyBody()), std::invalid_argument);
}

bool blocksFlag(const Body& body) { return body.blocks().value_or(false); }

// The question comes as the caller has it: a lambda with its captures, a plain function, a
// std::function. Each is asked about the bodies themselves.
TEST(PhysicsAnyQuery, TakeTheQuestionAsALambdaAFunctionOrAStdFunction) {
    Scene s;
    const auto notUpright = [&s](const Body& body) { return &body != s.upright.get() && blocksFlag(body); };
    const std::function<bool(const Body&)> wrapped = blocksFlag;
    struct Case {
        AABB box;
        bool byLambda;  // the upright person left out
        bool byFlag;
    };
    const Case cases[] = {
        {AABB{103, 105, 1, 1}, false, true},      // the upright person alone
        {AABB{106, 105, 100, 1}, true, true},     // it and the turned person
        {AABB{299.5, 99.5, 1, 1}, false, false},  // the arrow, which does not block
        {AABB{405, 110, 2, 2}, true, true},       // a tree
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.box.x << "," << c.box.y);
        EXPECT_EQ(s.space.anyBodyInAABB(c.box, notUpright), c.byLambda);
        EXPECT_EQ(s.space.anyBodyInAABB(c.box, &blocksFlag), c.byFlag);
        EXPECT_EQ(s.space.anyBodyInAABB(c.box, wrapped), c.byFlag);
        EXPECT_EQ(nearbyAnswer(s.space, c.box, notUpright), c.byLambda);
        EXPECT_EQ(nearbyAnswer(s.space, c.box, &blocksFlag), c.byFlag);
        EXPECT_EQ(nearbyAnswer(s.space, c.box, wrapped), c.byFlag);
    }
}

// Both queries hand out shared references and answer only with bodies that a shared_ptr owns. That
// is read when a query meets the body, not when its surroundings were gathered: a body can be taken
// over, or let go, without moving.
TEST(PhysicsAnyQuery, AnswerOnlyWithBodiesThatASharedPointerOwnsAsTheQueryMeetsThem) {
    Space space;
    const auto shape = [](double x) {
        BodyDef def;
        def.position = Vec2(x, 100);
        def.shapes = {std::make_shared<Polygon>(Polygon::rect(0, 0, 7, 11))};
        return def;
    };
    BodyDef placed = shape(100);
    placed.space = &space;
    auto loose = std::make_unique<Body>(placed);  // in the space, owned by no shared_ptr
    placed = shape(300);
    placed.space = &space;
    Body kept(placed);
    const AABB overLoose{101, 101, 3, 3};
    const AABB overKept{301, 101, 3, 3};
    Space::Surroundings near;
    space.surroundings(AABB{0, 0, 800, 600}, near);
    EXPECT_TRUE(space.bodiesInAABB(overLoose).empty());
    EXPECT_FALSE(space.anyBodyInAABB(overLoose, anyBody()));
    EXPECT_FALSE(near.anyBodyInAABB(overLoose, anyBody()));

    const std::shared_ptr<Body> owner = std::move(loose);
    ASSERT_TRUE(space.unchangedSince(near));
    EXPECT_TRUE(space.anyBodyInAABB(overLoose, anyBody()));
    EXPECT_TRUE(near.anyBodyInAABB(overLoose, anyBody())) << "taken over after the gathering";
    {
        const std::shared_ptr<Body> loan(&kept, [](Body*) {});  // owned, never destroyed by it
        EXPECT_TRUE(near.anyBodyInAABB(overKept, anyBody()));
        EXPECT_TRUE(space.anyBodyInAABB(overKept, anyBody()));
    }
    ASSERT_TRUE(space.unchangedSince(near));
    EXPECT_FALSE(near.anyBodyInAABB(overKept, anyBody())) << "let go after the gathering";
    EXPECT_FALSE(space.anyBodyInAABB(overKept, anyBody()));
}

// A crowd that has moved: the answers of the three queries agree for boxes all over it.
TEST(PhysicsAnyQuery, AgreesWithTheBodyListInACrowd) {
    Space space;
    const auto wallBody = walls(space);
    std::vector<PersonGroups> groups(60);
    std::vector<std::shared_ptr<Body>> bodies;
    for (int i = 0; i < 60; ++i) {
        bodies.push_back(person(space, Vec2(20 + (i % 10) * 11.3, 20 + (i / 10) * 14.7), groups[i]));
        bodies.back()->setVelocity(Vec2((i % 7) * 9.0 - 30, (i % 5) * 11.0 - 20));
        if (i % 9 == 0) bodies.back()->setRotation(std::numbers::pi / 2);
    }
    for (int i = 0; i < 10; ++i) bodies.push_back(tree(space, Vec2(30 + i * 13.1, 120)));
    for (int i = 0; i < 10; ++i) bodies.push_back(arrow(space, Vec2(40 + i * 9, 60), Vec2(50, 20 * i - 90), groups[i]));
    steps(space, 20);
    // One gathering over the whole crowd, whose grid spreads the outlines over many cells.
    Space::Surroundings wide;
    space.surroundings(AABB{-100, -100, 1000, 800}, wide);

    int found = 0;
    for (double y = 10; y < 160; y += 1.37) {
        for (double x = 10; x < 160; x += 2.11) {
            const AABB box{x, y, 12.95, 20.35};
            const auto skipFirst = allBut(bodies[static_cast<std::size_t>(x + y) % bodies.size()]);
            const bool expected = listed(space, box, skipFirst);
            ASSERT_EQ(space.anyBodyInAABB(box, skipFirst), expected) << x << "," << y;
            ASSERT_EQ(nearbyAnswer(space, box, skipFirst), expected) << x << "," << y;
            ASSERT_EQ(wide.anyBodyInAABB(box, skipFirst), expected) << x << "," << y;
            found += expected;
        }
    }
    EXPECT_GT(found, 100);  // the crowd was really there
}

// The outermost cells of the grid also hold what lies beyond the region: boxes swept over a whole
// region, into its corners and along its sides, against bodies that straddle each side.
TEST(PhysicsSurroundings, AnswerAsTheSpaceDoesUpToTheEdgesOfTheirRegion) {
    Space space;
    PersonGroups groups;
    std::vector<std::shared_ptr<Body>> bodies;
    const AABB region{100, 100, 95, 75};  // a grid of 5 by 4 cells, the last ones partly outside
    for (const double x : {96.0, 140.0, 191.5})
        for (const double y : {94.0, 133.0, 169.5}) bodies.push_back(person(space, Vec2(x, y), groups));
    bodies.push_back(tree(space, Vec2(180, 150)));
    Space::Surroundings near;
    space.surroundings(region, near);
    int found = 0;
    for (double y = region.y; y + 3 <= region.y + region.height; y += 1.9) {
        for (double x = region.x; x + 3 <= region.x + region.width; x += 2.3) {
            for (const AABB& box : {AABB{x, y, 3, 3}, AABB{x, y, region.x + region.width - x, 2},
                                    AABB{x, y, 2, region.y + region.height - y}}) {
                ASSERT_TRUE(near.covers(box));
                const bool expected = listed(space, box, anyBody());
                ASSERT_EQ(near.anyBodyInAABB(box, anyBody()), expected)
                    << box.x << "," << box.y << " " << box.width << "x" << box.height;
                found += expected;
            }
        }
    }
    EXPECT_GT(found, 500);  // the bodies were really there
}

TEST(PhysicsSurroundings, CoverOnlyBoxesInsideTheirRegion) {
    Space space;
    Space::Surroundings near;
    EXPECT_FALSE(near.covers(AABB{0, 0, 1, 1})) << "nothing gathered yet";
    space.surroundings(AABB{100, 100, 50, 40}, near);
    struct Case {
        AABB box;
        bool covered;
    };
    const Case cases[] = {
        {AABB{100, 100, 50, 40}, true},  {AABB{110, 110, 10, 10}, true}, {AABB{99.9, 110, 10, 10}, false},
        {AABB{141, 110, 10, 10}, false}, {AABB{110, 131, 5, 10}, false}, {AABB{110, 99, 5, 5}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(near.covers(c.box), c.covered) << c.box.x << "," << c.box.y;
    // Gathering again replaces the region.
    space.surroundings(AABB{0, 0, 10, 10}, near);
    EXPECT_FALSE(near.covers(AABB{110, 110, 10, 10}));
    EXPECT_TRUE(near.covers(AABB{1, 1, 2, 2}));
}

// A gathering stays the space's answer only while nothing in the space moves or changes outline.
TEST(PhysicsSurroundings, AreUnchangedUntilSomethingMovesJoinsLeavesOrChangesShape) {
    Space space;
    PersonGroups groups;
    auto body = person(space, Vec2(100, 100), groups);
    auto other = tree(space, Vec2(300, 300));
    Space::Surroundings near;
    EXPECT_FALSE(space.unchangedSince(near)) << "nothing gathered yet";

    struct Change {
        const char* what;
        std::function<void()> make;
        bool moves;
    };
    auto spare = std::make_shared<Polygon>(Polygon::box(3, 3));
    const Change changes[] = {
        {"a velocity", [&] { body->setVelocity(Vec2(10, 0)); }, false},
        {"an impulse", [&] { body->applyImpulse(Vec2(0.01, 0)); }, false},
        {"a step", [&] { space.step(1.0 / 60, 5, 5); }, true},
        {"a position", [&] { body->setPosition(Vec2(120, 100)); }, true},
        {"a rotation", [&] { body->setRotation(1.0); }, true},
        {"a new shape", [&] { body->addShape(spare); }, true},
        {"a shape removed", [&] { body->removeShape(spare); }, true},
        {"a body leaving", [&] { other->setSpace(nullptr); }, true},
        {"a body joining", [&] { other->setSpace(&space); }, true},
    };
    for (const Change& change : changes) {
        space.surroundings(AABB{0, 0, 800, 600}, near);
        EXPECT_TRUE(space.unchangedSince(near)) << change.what;
        change.make();
        EXPECT_EQ(space.unchangedSince(near), !change.moves) << change.what;
    }
    // Another space never takes a gathering for its own.
    Space second;
    space.surroundings(AABB{0, 0, 800, 600}, near);
    EXPECT_FALSE(second.unchangedSince(near));
}

// Cells are gathered as queries reach them: a cell asked about before a change is not answered
// from what it held then, and one asked about for the first time holds the bodies of now.
TEST(PhysicsSurroundings, AnswerFromTheSpaceOfTheirLastGathering) {
    Space space;
    PersonGroups groups;
    auto body = person(space, Vec2(100, 100), groups);
    const AABB before{98, 98, 12.95, 20.35};
    const AABB after{398, 298, 12.95, 20.35};
    Space::Surroundings near;
    space.surroundings(AABB{0, 0, 800, 600}, near);
    EXPECT_TRUE(near.anyBodyInAABB(before, anyBody()));
    body->setPosition(Vec2(400, 300));
    space.surroundings(AABB{0, 0, 800, 600}, near);
    EXPECT_FALSE(near.anyBodyInAABB(before, anyBody())) << "the cell is gathered again";
    EXPECT_TRUE(near.anyBodyInAABB(after, anyBody()));
    body->setPosition(Vec2(100, 100));
    space.surroundings(AABB{0, 0, 800, 600}, near);
    EXPECT_FALSE(near.anyBodyInAABB(after, anyBody()));
    EXPECT_TRUE(near.anyBodyInAABB(before, anyBody()));
}

// The gathering works out the bounds of an outline that has not turned from its position alone, and
// lists the outlines in the grid's cells in one pass. Through joins, leaves, moves, new outlines, type
// changes, steps and turns (none, a negative zero, quarter turns, a hair whose cosine is 1 in floats,
// on long beams where a hair moves a far corner by more than the cheap test's margin), a fresh
// gathering answers small boxes around every corner of every outline as the space's own query does.
TEST(PhysicsSurroundings, AnswerAsTheSpaceDoesThroughChangesOfEveryKind) {
    std::mt19937 random(20261215);
    const auto uniform = [&](double low, double high) { return std::uniform_real_distribution<>(low, high)(random); };
    const auto pick = [&](std::size_t count) {
        return std::uniform_int_distribution<std::size_t>(0, count - 1)(random);
    };
    const double turns[] = {0, -0.0, std::numbers::pi / 2, std::numbers::pi, 2e-4, -1.5e-4, 0.7};
    const auto turn = [&] { return turns[pick(std::size(turns))]; };
    ASSERT_EQ(std::cos(static_cast<float>(2e-4)), 1.0f) << "the hair must leave the cosine at 1";

    Space space;
    const auto wallBody = walls(space);
    std::vector<PersonGroups> groups(6);
    std::vector<std::shared_ptr<Body>> in;
    std::vector<std::shared_ptr<Body>> out;
    const auto newBody = [&](int kind) {
        const Vec2 at(uniform(-30, 420), uniform(-30, 620));
        std::shared_ptr<Body> body;
        if (kind == 0) body = person(space, at, groups[pick(groups.size())], uniform(0.5, 3));
        if (kind == 1) body = tree(space, at);
        if (kind == 2) body = staticRect(space, at.x, at.y, uniform(150, 400), uniform(2, 6), kWallMaterial, true);
        if (kind == 3) body = arrow(space, at, Vec2(uniform(-200, 200), uniform(-200, 200)), groups[0]);
        if (kind != 3) body->setRotation(turn());
        return body;
    };
    for (int i = 0; i < 36; ++i) in.push_back(newBody(i % 4 == 3 ? 3 : i % 3));

    const AABB region{-100, -100, 1000, 800};
    Space::Surroundings near;
    int overlapping = 0;
    int apart = 0;
    for (int round = 0; round < 70; ++round) {
        const std::size_t chosen = pick(in.size());
        Body& body = *in[chosen];
        switch (round % 7) {
            case 0:  // joins: a new body, or one that left comes back
                if (!out.empty() && round % 2 == 0) {
                    in.push_back(out.back());
                    out.pop_back();
                    in.back()->setSpace(&space);
                } else {
                    in.push_back(newBody(static_cast<int>(pick(4))));
                }
                break;
            case 1:  // leaves
                body.setSpace(nullptr);
                out.push_back(in[chosen]);
                in.erase(in.begin() + static_cast<std::ptrdiff_t>(chosen));
                break;
            case 2:
                body.setPosition(Vec2(uniform(-30, 420), uniform(-30, 620)));
                break;
            case 3: {  // a new outline of another size, half of them listed from another corner
                const auto old = body.shapes();
                for (const auto& shape : old) body.removeShape(shape);
                std::vector<Vec2> corners = Polygon::rect(0, 0, uniform(3, 30), uniform(3, 30));
                if (round % 2) std::rotate(corners.begin(), corners.begin() + 2, corners.end());
                body.addShape(std::make_shared<Polygon>(corners));
                break;
            }
            case 4:
                body.setType(body.type() == BodyType::STATIC ? BodyType::DYNAMIC : BodyType::STATIC);
                break;
            case 5:
                body.setRotation(turn());
                break;
            case 6:
                steps(space, 3);
                break;
        }
        space.surroundings(region, near);
        for (const auto& each : in) {
            const Vec2 origin = each->position();
            const double c = std::cos(each->rotation());
            const double s = std::sin(each->rotation());
            for (const auto& shape : each->shapes()) {
                for (const Vec2& v : shape->vertices()) {
                    const Vec2 corner(origin.x + c * v.x - s * v.y, origin.y + s * v.x + c * v.y);
                    for (const double dx : {-0.3, -0.06, -0.02, 0.0, 0.02, 0.06, 0.3}) {
                        for (const double dy : {-0.3, -0.06, -0.02, 0.0, 0.02, 0.06, 0.3}) {
                            for (const double size : {0.01, 0.25}) {
                                const AABB box{corner.x + dx - (dx < 0 ? size : 0), corner.y + dy - (dy < 0 ? size : 0),
                                               size, size};
                                if (!near.covers(box)) continue;
                                const bool expected = space.anyBodyInAABB(box, anyBody());
                                ASSERT_EQ(near.anyBodyInAABB(box, anyBody()), expected)
                                    << "round " << round << " box " << box.x << "," << box.y << " size " << size;
                                (expected ? overlapping : apart) += 1;
                            }
                        }
                    }
                }
            }
        }
    }
    EXPECT_GT(overlapping, 10000);  // the boxes met the outlines
    EXPECT_GT(apart, 10000);        // and missed them
}

}  // namespace
}  // namespace platform::physics::scene
