// Who meets whom: the nested interaction groups, the box query and the contact query, and what
// becomes of bodies when their space goes away.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <stdexcept>

#include "PhysicsScene.h"

namespace platform::physics::scene {
namespace {

// Builds a 10 by 10 px square body at the given point, puts it in the space and gives it the
// group, so two blocks 5 px and 4 px apart overlap by a 5 by 6 px area.
std::shared_ptr<Body> block(Space& space, const Vec2& at, std::shared_ptr<InteractionGroup> group) {
    auto body = std::make_shared<Body>();
    body->addShape(std::make_shared<Polygon>(Polygon::rect(0, 0, 10, 10)));
    body->setPosition(at);
    body->setSpace(&space);
    body->setGroup(std::move(group));
    return body;
}

// A new group whose ignore flag is the given one, with the parent linked through its group field,
// so a chain of these can be walked upward to a root.
std::shared_ptr<InteractionGroup> child(const std::shared_ptr<InteractionGroup>& parent, bool ignore) {
    auto g = std::make_shared<InteractionGroup>(ignore);
    g->group = parent;
    return g;
}

// Each body's group chain is walked upward, and the nearest group that both chains share decides:
// if that group ignores, the bodies do not collide. For r against p, r's chain is r, q, p, root
// and p's is p, root, so they first meet at p, which ignores, and the bodies pass. For r against q
// they first meet at q, which does not ignore, so they collide.
TEST(PhysicsGroups, NearestCommonGroupDecides) {
    // root (no ignore) -> P (ignore) -> Q (no ignore) -> R (no ignore); root -> S (ignore); T alone.
    auto root = std::make_shared<InteractionGroup>(false);
    auto p = child(root, true);
    auto q = child(p, false);
    auto r = child(q, false);
    auto s = child(root, true);
    // T has the ignore flag, yet it shares no group with anyone, so it never keeps a pair apart.
    auto t = std::make_shared<InteractionGroup>(true);
    struct Case {
        const char* name;
        std::shared_ptr<InteractionGroup> a;
        std::shared_ptr<InteractionGroup> b;
        bool collide;
    };
    const Case cases[] = {
        {"same ignoring group", p, p, false},
        {"same group that does not ignore", q, q, true},
        {"deeper one walks up to the ignoring parent", r, p, false},
        {"both walk up to the ignoring group", r, child(p, false), false},
        {"walks meet at a group that does not ignore", r, q, true},
        {"siblings under a root that does not ignore", p, s, true},
        {"no common group", r, t, true},
        {"only one has a group", r, nullptr, true},
        {"neither has a group", nullptr, nullptr, true},
    };
    for (const auto& c : cases) {
        // Every case is also run with the bodies swapped, so the decision must not depend on which
        // body comes first.
        for (const bool swapped : {false, true}) {
            SCOPED_TRACE(::testing::Message() << c.name << (swapped ? " (swapped)" : ""));
            Space space;
            // The two blocks overlap, so the only thing that can keep them out of each other's
            // contact lists is the group rule.
            auto a = block(space, Vec2(100, 100), swapped ? c.b : c.a);
            auto b = block(space, Vec2(105, 104), swapped ? c.a : c.b);
            // Contact lists are filled by a step (the arrow case below shows them empty before any
            // step), so one step is needed before checking.
            stepOnce(space);
            EXPECT_EQ(contains(a->interactingBodies(), b), c.collide);
            EXPECT_EQ(contains(b->interactingBodies(), a), c.collide);
        }
    }
}

// Each case builds a person and an arrow, or two arrows, overlapping, and checks both the contact
// lists and whether the contact pushes the bodies apart.
TEST(PhysicsGroups, PersonsAndTheirArrows) {
    struct Case {
        const char* name;
        // Builds the two bodies placed over each other; the second is always an arrow.
        std::function<std::pair<std::shared_ptr<Body>, std::shared_ptr<Body>>(Space&, const PersonGroups&,
                                                                              const PersonGroups&)>
            build;
        bool collide;
    };
    const Case cases[] = {
        {"own arrow over its person",
         [](Space& s, const PersonGroups& mine, const PersonGroups&) {
             return std::make_pair(person(s, Vec2(100, 100), mine), arrow(s, Vec2(103.5, 104), Vec2(0, 0), mine));
         },
         false},
        {"arrow over another person",
         [](Space& s, const PersonGroups&, const PersonGroups& theirs) {
             // The arrow gets a fresh PersonGroups unrelated to the person's, so it must hit the
             // person.
             return std::make_pair(person(s, Vec2(100, 100), theirs),
                                   arrow(s, Vec2(103.5, 104), Vec2(0, 0), PersonGroups()));
         },
         true},
        {"two arrows of one person",
         [](Space& s, const PersonGroups& mine, const PersonGroups&) {
             return std::make_pair(arrow(s, Vec2(100, 100), Vec2(0, 0), mine),
                                   arrow(s, Vec2(101, 101), Vec2(0, 0), mine));
         },
         true},
        {"arrows of different persons",
         [](Space& s, const PersonGroups& mine, const PersonGroups& theirs) {
             return std::make_pair(arrow(s, Vec2(100, 100), Vec2(0, 0), mine),
                                   arrow(s, Vec2(101, 101), Vec2(0, 0), theirs));
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Space space;
        const PersonGroups mine;
        const PersonGroups theirs;
        // The two bodies are returned by value as shared pointers, and they stay alive until the
        // end of this iteration.
        const auto [first, second] = c.build(space, mine, theirs);
        const Vec2 firstAt = first->position();
        const Vec2 secondAt = second->position();
        EXPECT_TRUE(second->interactingBodies().empty());  // no step yet
        stepOnce(space);
        EXPECT_EQ(contains(second->interactingBodies(), first), c.collide);
        // All arrows here have zero velocity, so any movement over these steps can only come from
        // contact resolution; that is why movement stands in for collision.
        steps(space, 10);
        const bool moved = first->position() != firstAt || second->position() != secondAt;
        EXPECT_EQ(moved, c.collide);  // bodies that collide are pushed apart; others pass untouched
        if (!c.collide) {
            EXPECT_TRUE(first->interactingBodies().empty());
            EXPECT_TRUE(second->interactingBodies().empty());
        }
    }
}

// Changing groups while the bodies are in the space applies at the next step, in both directions,
// without the bodies rejoining.
TEST(PhysicsGroups, GroupChangedInTheSpaceTakesEffect) {
    Space space;
    auto shared = std::make_shared<InteractionGroup>(true);
    auto a = block(space, Vec2(100, 100), nullptr);
    auto b = block(space, Vec2(105, 104), nullptr);
    stepOnce(space);
    ASSERT_TRUE(contains(a->interactingBodies(), b));
    a->setGroup(shared);
    b->setGroup(shared);
    stepOnce(space);
    EXPECT_FALSE(contains(a->interactingBodies(), b));
    // With only a has a group, the pair falls back to colliding, as in the case where only one
    // body has a group.
    b->setGroup(nullptr);
    stepOnce(space);
    EXPECT_TRUE(contains(a->interactingBodies(), b));
}

// The wall and tree bodies overlap each other here, yet no contact between two static bodies is
// ever reported.
TEST(PhysicsGroups, StaticBodiesNeverMeetEachOther) {
    Space space;
    auto wallBody = walls(space);
    auto t1 = tree(space, Vec2(-10, 100));  // dug into the left wall
    auto t2 = tree(space, Vec2(-5, 110));   // and into the other tree
    steps(space, 3);
    EXPECT_TRUE(wallBody->interactingBodies().empty());
    EXPECT_TRUE(t1->interactingBodies().empty());
    EXPECT_TRUE(t2->interactingBodies().empty());
}

// ---- box query ------------------------------------------------------------------------------------

TEST(PhysicsBoxQuery, TestsTheTrueOutline) {
    // The query checks the shapes' exact outlines, not their bounding boxes or the skin Box2D
    // keeps around them; several boxes miss or hit the person's outline (x 100 to 107, y 100 to
    // 111) by 0.05 to 0.1 px.
    Space space;
    const PersonGroups groups;
    auto p = person(space, Vec2(100, 100), groups);        // x 100..107, y 100..111
    auto a = arrow(space, Vec2(200, 100), Vec2(200, 0), groups);  // x 196..204, y 98.5..101.5
    // A velocity of (100, 100) turns this arrow to 45 degrees, so its bounding box holds corners
    // that its outline does not.
    auto slanted = arrow(space, Vec2(300, 100), Vec2(100, 100), groups);  // turned 45 degrees
    struct Case {
        AABB box;
        std::shared_ptr<Body> body;
        bool found;
    };
    const Case cases[] = {
        {AABB{106.9, 110.9, 1, 1}, p, true},
        {AABB{107.1, 105, 1, 1}, p, false},  // within Box2D's collision skin, yet outside
        {AABB{100, 111.1, 1, 1}, p, false},
        {AABB{99.05, 99, 1, 1}, p, true},
        {AABB{202.95, 100, 1, 1}, a, true},
        {AABB{204.05, 100, 1, 1}, a, false},
        {AABB{200, 101.45, 1, 1}, a, true},
        {AABB{200, 101.55, 1, 1}, a, false},
        {AABB{190, 90, 20, 20}, a, true},  // a box holding the whole arrow
        {AABB{299.5, 99.5, 1, 1}, slanted, true},
        {AABB{303, 303 - 200, 0.8, 0.8}, slanted, false},  // inside the bounding box only
        {AABB{296.2, 96.2, 0.5, 0.5}, slanted, false},
        {AABB{302.5, 102.5, 0.5, 0.5}, slanted, true},
    };
    for (const auto& c : cases) {
        // The trace prints the box, so a failing case can be told apart from the others.
        SCOPED_TRACE(::testing::Message() << c.box.x << "," << c.box.y << " " << c.box.width << "x" << c.box.height);
        EXPECT_EQ(contains(space.bodiesInAABB(c.box), c.body), c.found);
    }
}

// The walls are one body made of several rectangles, and a box covering two of them must still
// yield that body only once, so every body appears once among the 5 found.
TEST(PhysicsBoxQuery, FindsEveryKindOfBodyOnce) {
    Space space;
    const PersonGroups g1;
    const PersonGroups g2;
    auto wallBody = walls(space);
    auto t = tree(space, Vec2(20, 20));
    auto living = person(space, Vec2(40, 20), g1);
    auto dead = person(space, Vec2(60, 20), g2);
    dead->setRotation(std::numbers::pi / 2);
    auto flying = arrow(space, Vec2(80, 30), Vec2(300, -100), g1);
    stepOnce(space);
    const BodyList found = space.bodiesInAABB(AABB{-20, -20, 120, 80});  // two walls' rectangles
    EXPECT_EQ(found.size(), 5u);
    // The count of 1 for each body checks both that none is missing and that none is repeated.
    for (const auto& body : {wallBody, t, living, dead, flying}) EXPECT_EQ(std::count(found.begin(), found.end(), body), 1);
    // The walls carry no tags at all.
    const BodyList wallsOnly = space.bodiesInAABB(AABB{-10, 300, 5, 5});
    // This small box at x -10 touches only the left wall, which is why exactly one body is found.
    ASSERT_EQ(wallsOnly.size(), 1u);
    // Being untagged, the walls have no owner and an empty blocks value.
    EXPECT_EQ(wallsOnly.front()->owner(), nullptr);
    EXPECT_FALSE(wallsOnly.front()->blocks().has_value());
}

// The box query needs no step to see a body join, move or leave.
TEST(PhysicsBoxQuery, SeesJoinsMovesAndLeavesWithoutAStep) {
    Space space;
    auto first = tree(space, Vec2(300, 300));
    EXPECT_TRUE(contains(space.bodiesInAABB(AABB{305, 305, 2, 2}), first));
    // Placed one after the other, trees see each other at once.
    auto second = tree(space, Vec2(310, 300));
    // This thin box spans the gap between the two trees, so it finds both at once.
    EXPECT_EQ(space.bodiesInAABB(AABB{309, 301, 4, 1}).size(), 2u);
    // A moved body is found where it is now, and no longer where it was.
    const PersonGroups groups;
    auto p = person(space, Vec2(100, 100), groups);
    stepOnce(space);
    // The move comes after a step, so the query must drop the position indexed at that step, not
    // only pick up the new one.
    p->setPosition(Vec2(500, 500));
    EXPECT_FALSE(contains(space.bodiesInAABB(AABB{100, 100, 7, 11}), p));
    EXPECT_TRUE(contains(space.bodiesInAABB(AABB{503, 505, 1, 1}), p));
    // One that left is gone at once.
    second->setSpace(nullptr);
    EXPECT_FALSE(contains(space.bodiesInAABB(AABB{309, 301, 4, 1}), second));
    EXPECT_TRUE(contains(space.bodiesInAABB(AABB{309, 301, 4, 1}), first));
}

// Zero, negative (including -0.0), NaN and infinite values must all be rejected, and by each of
// the three entry points: the full query, the any-body query, and a surroundings snapshot.
TEST(PhysicsBoxQuery, EmptyOrInvalidBoxThrows) {
    Space space;
    Space::Surroundings near;
    space.surroundings(AABB{-100, -100, 1000, 800}, near);
    // The predicate always answers false, so no query can end early, and any throw has to come
    // from checking the box itself.
    const auto none = [](const Body&) { return false; };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const AABB bad[] = {AABB{0, 0, 0, 0},      AABB{10, 10, 0, 5},    AABB{10, 10, 5, 0},     AABB{10, 10, -1, 5},
                        AABB{10, 10, 5, -0.0}, AABB{nan, 10, 5, 5},   AABB{10, nan, 5, 5},    AABB{10, 10, nan, 5},
                        AABB{10, 10, 5, nan},  AABB{inf, 10, 5, 5},   AABB{-inf, 10, 5, 5},   AABB{10, inf, 5, 5},
                        AABB{10, -inf, 5, 5},  AABB{10, 10, inf, 5},  AABB{10, 10, 5, inf},   AABB{10, 10, -inf, 5}};
    for (const AABB& box : bad) {
        EXPECT_THROW(space.bodiesInAABB(box), std::invalid_argument) << box.x << " " << box.y << " " << box.width
                                                                     << " " << box.height;
        EXPECT_THROW((void)space.anyBodyInAABB(box, none), std::invalid_argument);
        EXPECT_THROW((void)near.anyBodyInAABB(box, none), std::invalid_argument);
    }
    // A 1e-3 px box and a 1e6 px box are both valid, so only the sign and finiteness of the values
    // are judged, never their size.
    for (const AABB& box : {AABB{0, 0, 1e-3, 1e-3}, AABB{-5e5, -5e5, 1e6, 1e6}}) {
        EXPECT_NO_THROW(space.bodiesInAABB(box)) << box.x << " " << box.y << " " << box.width << " " << box.height;
        EXPECT_NO_THROW((void)space.anyBodyInAABB(box, none));
    }
    EXPECT_NO_THROW((void)near.anyBodyInAABB(AABB{0, 0, 1e-3, 1e-3}, none));
}

// ---- contact query --------------------------------------------------------------------------------

TEST(PhysicsContacts, TouchingOnlyEachOnceStaticIncluded) {
    // A body's contacts list only bodies it actually touches, each once even when several of its
    // shapes touch, and static bodies are included.
    Space space;
    const PersonGroups g1;
    const PersonGroups g2;
    auto wallBody = walls(space);
    auto t = tree(space, Vec2(100, 100));
    // At the origin the person touches two of the walls' rectangles, yet the wall body must still
    // be listed just once.
    auto cornered = person(space, Vec2(0, 0), g1);  // touches two of the walls' rectangles
    auto leaning = person(space, Vec2(112, 105), g2);   // against the tree's right side
    // With a 1.5 px gap this person touches nothing, so it must get no contact.
    auto near = person(space, Vec2(100, 121.5), PersonGroups());  // 1.5 px under the tree
    // These velocities press the two persons into the walls and the tree, so they are touching
    // when the step ends.
    cornered->setVelocity(Vec2(-50, -50));
    leaning->setVelocity(Vec2(-50, 0));
    stepOnce(space);
    // Comparing with a one-entry list checks both who is listed and that no one is listed twice.
    EXPECT_EQ(cornered->interactingBodies(), BodyList{wallBody});
    EXPECT_EQ(leaning->interactingBodies(), BodyList{t});
    EXPECT_TRUE(near->interactingBodies().empty());
    EXPECT_EQ(t->interactingBodies(), BodyList{leaning});
    EXPECT_EQ(wallBody->interactingBodies(), BodyList{cornered});
}

TEST(PhysicsContacts, JoiningAndLeavingBodiesHaveNone) {
    Space space;
    const PersonGroups g1;
    const PersonGroups g2;
    auto p = person(space, Vec2(100, 100), g1);
    // The arrow lies inside the person's outline (x 100 to 107, y 100 to 111), so the first step
    // gives a contact.
    auto a = arrow(space, Vec2(103, 105), Vec2(0, 0), g2);
    EXPECT_TRUE(a->interactingBodies().empty());
    EXPECT_TRUE(p->interactingBodies().empty());
    stepOnce(space);
    ASSERT_TRUE(contains(p->interactingBodies(), a));
    // Leaving clears the contact on both sides at once, with no step in between.
    a->setSpace(nullptr);
    EXPECT_TRUE(a->interactingBodies().empty());
    EXPECT_FALSE(contains(p->interactingBodies(), a));
    // Destroying a body in the space takes it out in the same way.
    auto other = arrow(space, Vec2(103, 105), Vec2(0, 0), g2);
    stepOnce(space);
    ASSERT_TRUE(contains(p->interactingBodies(), other));
    // This drops the test's only handle to the arrow, and the person's contact list must forget it
    // before the next step too.
    other.reset();
    EXPECT_TRUE(p->interactingBodies().empty());
    stepOnce(space);
    EXPECT_TRUE(p->interactingBodies().empty());
}

// ---- lifetimes ------------------------------------------------------------------------------------

TEST(PhysicsLifetime, BodiesOutlivingTheirSpaceAreInert) {
    // The space is held by a unique_ptr, so it can be destroyed while the bodies are still held.
    auto space = std::make_unique<Space>();
    const PersonGroups g1;
    const PersonGroups g2;
    auto mover = person(*space, Vec2(100, 100), g1);
    auto other = person(*space, Vec2(104, 104), g2);
    mover->setVelocity(Vec2(90, 0));
    steps(*space, 5);
    const Vec2 at = mover->position();
    const Vec2 v = mover->velocity();
    // Destroying the space leaves both bodies without a space, but each keeps the position and
    // velocity it had.
    space.reset();
    EXPECT_EQ(mover->space(), nullptr);
    EXPECT_EQ(other->space(), nullptr);
    EXPECT_EQ(mover->position(), at);
    EXPECT_EQ(mover->velocity(), v);
    EXPECT_TRUE(mover->interactingBodies().empty());
    mover->setPosition(Vec2(10, 10));  // still a plain description
    // Without a space the impulse still changes velocity by impulse over mass; the exact +1
    // checked below means a person's mass is 0.077 here.
    mover->applyImpulse(Vec2(0.077, 0));
    EXPECT_EQ(mover->velocity().x, v.x + 1);
    // And it can join a new world.
    Space next;
    // The person now spans x 10 to 17, so the box at 12, 12 lies inside it as soon as it joins,
    // before any step.
    mover->setSpace(&next);
    EXPECT_TRUE(contains(next.bodiesInAABB(AABB{12, 12, 1, 1}), mover));
    stepOnce(next);
    // The velocity it kept carries it on in the new space.
    EXPECT_GT(mover->position().x, 10);
}

TEST(PhysicsLifetime, MovingBetweenSpaces) {
    Space a;
    Space b;
    auto t = tree(a, Vec2(50, 50));
    ASSERT_EQ(a.bodiesInAABB(AABB{55, 55, 1, 1}).size(), 1u);  // marks the body for a's query
    // A direct move from a to b must take the body out of a's query as well as put it into b's.
    t->setSpace(&b);
    EXPECT_TRUE(a.bodiesInAABB(AABB{55, 55, 1, 1}).empty());
    EXPECT_EQ(b.bodiesInAABB(AABB{55, 55, 1, 1}).size(), 1u);
    EXPECT_EQ(t->space(), &b);
}

TEST(PhysicsLifetime, SpaceDroppedWithQueryResultsStillHeld) {
    // The shared pointers kept here outlive the space and the local handles inside the block, so
    // the bodies themselves survive.
    BodyList kept;
    {
        Space space;
        const PersonGroups g;
        auto p = person(space, Vec2(10, 10), g);
        auto t = tree(space, Vec2(30, 10));
        kept = space.bodiesInAABB(AABB{0, 0, 100, 100});
        stepOnce(space);
    }
    ASSERT_EQ(kept.size(), 2u);
    for (const auto& body : kept) {
        // Each surviving body is left with no space and no contacts, even though a step had run.
        EXPECT_EQ(body->space(), nullptr);
        EXPECT_TRUE(body->interactingBodies().empty());
    }
}

}  // namespace
}  // namespace platform::physics::scene
