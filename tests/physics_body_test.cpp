// A body's own description: mass, centre of mass, impulses, exact read-back of what the game wrote,
// turning, the owner slot, bodies made from a definition and the checks on what it is given.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <stdexcept>
#include <vector>

#include "PhysicsScene.h"
#include "platform/Random.h"

namespace platform::physics::scene {
namespace {

// One row of the mass table: the corners and density given to a single shape, with the mass and
// local centre of mass the body must report for it.
struct MassCase {
    const char* name;
    std::vector<Vec2> vertices;
    double density;
    double mass;
    Vec2 localCOM;
};

// The table bears out mass = area × density / 1000: the 7 by 11 rectangle gives 77 × 1 / 1000 =
// 0.077, and the dense block gives 10 × 10 × 3 / 1000 = 0.3 with its centre at (2 + 5, 4 + 5) =
// (7, 9). Each case runs twice, once on a body that never joins a space and once after setSpace,
// so neither value may depend on joining.
TEST(PhysicsBody, MassIsAreaTimesDensityOverAThousand) {
    const MassCase cases[] = {
        {"grown person", Polygon::rect(0, 0, 7, 11), 1, 0.077, Vec2(3.5, 5.5)},
        {"arrow", Polygon::box(8, 3), 1, 0.024, Vec2(0, 0)},
        {"half-grown person", Polygon::rect(0, 0, 3.5, 5.5), 1, 0.01925, Vec2(1.75, 2.75)},
        {"tree", Polygon::rect(0, 0, 12, 20), 1, 0.24, Vec2(6, 10)},
        {"dense block", Polygon::rect(2, 4, 10, 10), 3, 0.3, Vec2(7, 9)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool inSpace : {false, true}) {
            // A fresh space for each pass, so no body of an earlier case shares it.
            Space space;
            auto body = std::make_shared<Body>();
            body->addShape(std::make_shared<Polygon>(c.vertices, Material(0, 1, 2, c.density)));
            if (inSpace) body->setSpace(&space);
            EXPECT_NEAR(body->mass(), c.mass, 1e-15);
            EXPECT_NEAR(body->localCOM().x, c.localCOM.x, 1e-12);
            EXPECT_NEAR(body->localCOM().y, c.localCOM.y, 1e-12);
        }
    }
}

// Exact equality, not a tolerance: the body's computation for the 7 by 11 rectangle must round to
// the very double written as 0.077.
TEST(PhysicsBody, GrownPersonWeighsExactly0077) {
    Body body;
    body.addShape(std::make_shared<Polygon>(Polygon::rect(0, 0, 7, 11)));
    EXPECT_EQ(body.mass(), 0.077);
}

// staticRect places the block at (10, 10), as the position check bears out; with infinite mass,
// the impulse is taken without an error and still leaves velocity and position at rest after a
// step.
TEST(PhysicsBody, StaticBodyHasInfiniteMassAndIgnoresImpulses) {
    Space space;
    auto block = staticRect(space, 10, 10, 5, 5, Material());
    EXPECT_TRUE(std::isinf(block->mass()));
    block->applyImpulse(Vec2(100, 0));
    stepOnce(space);
    EXPECT_EQ(block->velocity(), Vec2(0, 0));
    EXPECT_EQ(block->position(), Vec2(10, 10));
}

// Swapping the person's only shape inside the space must recompute mass and centre at once: the
// half-size rectangle gives 3.5 × 5.5 / 1000 = 0.01925, and the world centre is the unchanged
// origin (100, 100) plus the new local centre (1.75, 2.75).
TEST(PhysicsBody, MassAndCentreFollowAShapeSwapInTheSpace) {
    Space space;
    const PersonGroups groups;
    auto body = person(space, Vec2(100, 100), groups);
    auto small = std::make_shared<Polygon>(Polygon::rect(0, 0, 3.5, 5.5));
    body->removeShape(body->shapes().front());
    body->addShape(small);
    ASSERT_EQ(body->shapes().size(), 1u);
    EXPECT_NEAR(body->mass(), 0.01925, 1e-15);
    EXPECT_EQ(body->worldCOM(), Vec2(101.75, 102.75));
    // 150 / 0.01925 is about 7792 px per second, four times the 1948 that 150 / 0.077 gives the
    // full-size body.
    body->applyImpulse(Vec2(150, 0));
    EXPECT_DOUBLE_EQ(body->velocity().x, 150 / 0.01925);  // a younger person gets more from one push
    EXPECT_EQ(body->position(), Vec2(100, 100));          // the swap moved nothing
}

TEST(PhysicsBody, EngineMassesMatchTheLayersInACollision) {
    // An arrow knocking into a resting person (of either size) shares its momentum with it by the
    // masses the game reads, so the engine must weigh bodies the same way.
    for (const double size : {1.0, 0.5}) {
        SCOPED_TRACE(size);
        Space space;
        const PersonGroups target;
        const PersonGroups shooter;
        auto p = person(space, Vec2(200, 95), target, size);
        auto a = arrow(space, Vec2(150, 97), Vec2(400, 0), shooter);
        const double before = a->mass() * a->velocity().x;
        // The ASSERT_GT stops the case if the arrow never pushed the person, since a miss would
        // also leave the ratio near the drag alone.
        steps(space, 20);
        ASSERT_GT(p->velocity().x, 1);
        const double after = a->mass() * a->velocity().x + p->mass() * p->velocity().x;
        // Momentum is weighed with the masses the bodies report; if the engine weighed them
        // otherwise, the ratio would stray from the drag of twenty steps, (1 / (1 + 0.015 /
        // 60))^20, which is about 0.995.
        EXPECT_NEAR(after / before, std::pow(1 / (1 + 0.015 / 60), 20), 0.01);
    }
}

// The velocity must equal impulse / mass exactly before any step; (120, -90), for example, gives
// about (1558.44, -1168.83). One step then multiplies it by the drag factor.
TEST(PhysicsBody, ImpulseChangesVelocityAtOnceAndTheSpeedSurvivesTheStep) {
    const Vec2 impulses[] = {Vec2(0, -150), Vec2(150, 0), Vec2(-150, 0), Vec2(0, 150), Vec2(120, -90)};
    for (const Vec2& impulse : impulses) {
        SCOPED_TRACE(::testing::Message() << impulse.x << "," << impulse.y);
        Space space;
        const PersonGroups groups;
        auto body = person(space, Vec2(400, 300), groups);
        body->applyImpulse(impulse);
        const Vec2 expected(impulse.x / 0.077, impulse.y / 0.077);
        EXPECT_EQ(body->velocity(), expected);
        stepOnce(space);
        // No cap on speed: one step takes only the drag off.
        const double drag = 1 / (1 + 0.015 / 60);
        EXPECT_NEAR(body->velocity().x, expected.x * drag, 1e-3);
        EXPECT_NEAR(body->velocity().y, expected.y * drag, 1e-3);
        // The position moves by the velocity after drag divided by 60, so within a step the drag
        // is taken before the move.
        EXPECT_NEAR(body->position().x, 400 + expected.x * drag / 60, 1e-3);
        EXPECT_NEAR(body->position().y, 300 + expected.y * drag / 60, 1e-3);
    }
}

// A body in no space still takes impulses: -150 / 0.077 ≈ -1948.05 on y, while x stays exactly 0.
TEST(PhysicsBody, ImpulseOnKeyDownGivesTheDocumentedVelocity) {
    Body body;
    body.addShape(std::make_shared<Polygon>(Polygon::rect(0, 0, 7, 11)));
    body.applyImpulse(Vec2(0, -150));
    EXPECT_EQ(body.velocity().x, 0);
    EXPECT_NEAR(body.velocity().y, -1948.0519480519, 1e-9);
}

// With no shape the body has no mass to divide by, so the impulse is refused with logic_error
// instead of yielding an infinite or NaN velocity.
TEST(PhysicsBody, ImpulseOnABodyWithoutShapesThrows) {
    Body body;
    EXPECT_THROW(body.applyImpulse(Vec2(1, 0)), std::logic_error);
}

TEST(PhysicsBody, WrittenValuesReadBackExactlyWhileTheBodyRests) {
    // The game truncates positions and compares speeds exactly: a float round trip would read 101
    // back as 100.99999 and turn a speed of exactly 150 into 150.00001.
    Space space;
    const PersonGroups groups;
    // 100.6, 50.2 and 333.3 have no exact binary form, so any narrowing on the way in or out would
    // change them.
    const Vec2 spots[] = {Vec2(101, 50.2), Vec2(100.6, 50.2), Vec2(333.3, 0.1), Vec2(799, 599)};
    for (const Vec2& at : spots) {
        auto body = person(space, at, groups);
        EXPECT_EQ(body->position(), at);
        // Forty steps of a resting body must neither shift it by a rounding error nor give it
        // speed or turn.
        steps(space, 40);
        EXPECT_EQ(body->position(), at) << at.x << "," << at.y;
        EXPECT_EQ(body->velocity(), Vec2(0, 0));
        EXPECT_EQ(body->rotation(), 0);
        // Each person leaves the space before the next is made, so the four never touch one
        // another.
        body->setSpace(nullptr);
    }
}

TEST(PhysicsBody, VelocityReadsBackExactlyUntilAStepChangesIt) {
    Space space;
    const PersonGroups groups;
    auto body = person(space, Vec2(200, 200), groups);
    // Normalising and scaling to 150 gives a length of 150 only up to rounding; the read must
    // return those very bits, and the length compared is computed from them.
    Vec2 v(1948.05, -31.7);
    v.normalise().muleq(150);
    body->setVelocity(v);
    EXPECT_EQ(body->velocity(), v);
    EXPECT_EQ(body->velocity().length(), v.length());
    stepOnce(space);
    // The first step applies the drag, so the length drops below 150.
    EXPECT_LT(body->velocity().length(), 150);
}

// With velocity (60, 0), three steps move x by about 60 × 3 / 60 = 3, to near 104, while y's
// position and velocity, which the motion leaves alone, must read back exactly 50.2 and 0.
TEST(PhysicsBody, AStepRefreshesOnlyTheComponentsItMoved) {
    Space space;
    const PersonGroups groups;
    auto body = person(space, Vec2(101, 50.2), groups);
    body->setVelocity(Vec2(60, 0));
    steps(space, 3);
    EXPECT_EQ(body->position().y, 50.2);
    EXPECT_EQ(body->velocity().y, 0);
    EXPECT_NEAR(body->position().x, 104, 0.01);
}

// Rotation turns the shape about the body's position, not its centre of mass. At +π/2 the local
// centre (3.5, 5.5) maps to (-5.5, 3.5), giving the world centre (94.5, 103.5); at -π/2 it maps to
// (5.5, -3.5), giving (105.5, 96.5). The probes show that queries use the turned rectangle: at
// +π/2 it spans x 89..100 and y 100..107, so (90, 105) hits and (102, 105) misses.
TEST(PhysicsBody, RotationTurnsAboutTheOriginAndCarriesTheCentreOfMass) {
    struct Case {
        double rotation;
        Vec2 worldCOM;
        AABB inside;      // a probe in the fallen rectangle
        AABB uprightOnly; // a probe in the standing rectangle, which the fallen one leaves
    };
    const double half = std::numbers::pi * 0.5;
    const Case cases[] = {
        {half, Vec2(94.5, 103.5), AABB{90, 105, 1, 1}, AABB{102, 105, 1, 1}},
        {-half, Vec2(105.5, 96.5), AABB{110, 94, 1, 1}, AABB{102, 105, 1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rotation);
        Space space;
        const PersonGroups groups;
        auto body = person(space, Vec2(100, 100), groups);
        // Sets the velocity to zero through a copy, so the body rests while turned.
        body->setVelocity(body->velocity().muleq(0));
        body->setRotation(c.rotation);
        EXPECT_EQ(body->rotation(), c.rotation);
        EXPECT_EQ(body->position(), Vec2(100, 100));
        EXPECT_NEAR(body->worldCOM().x, c.worldCOM.x, 1e-12);
        EXPECT_NEAR(body->worldCOM().y, c.worldCOM.y, 1e-12);
        EXPECT_TRUE(contains(space.bodiesInAABB(c.inside), body));
        EXPECT_FALSE(contains(space.bodiesInAABB(c.uprightOnly), body));
        // Thirty steps with no contact must leave both the angle and the origin untouched.
        steps(space, 30);
        EXPECT_EQ(body->rotation(), c.rotation);  // no contact, no drift
        EXPECT_EQ(body->position(), Vec2(100, 100));
    }
}

// The arrow's rotation starts as its velocity's angle and, with nothing to hit, keeps that angle
// exactly over ten steps; the zero-velocity case relies on angle returning 0 for (0, 0).
TEST(PhysicsBody, ArrowPointsAlongItsFlightAndKeepsItsAngleFlyingAlone) {
    const Vec2 velocities[] = {Vec2(200, 0), Vec2(0, -200), Vec2(-200, 0), Vec2(0, 0), Vec2(150, 150)};
    for (const Vec2& v : velocities) {
        SCOPED_TRACE(::testing::Message() << v.x << "," << v.y);
        Space space;
        const PersonGroups shooter;
        auto a = arrow(space, Vec2(400, 300), v, shooter);
        EXPECT_EQ(a->rotation(), v.angle());
        steps(space, 10);
        EXPECT_EQ(a->rotation(), v.angle());
    }
}

// The arrow's centre flies at y 101, 4.5 px off the person's centre of mass at y 105.5, so the hit
// has a turning moment that may turn the person only when rotation is allowed. The flag is changed
// after the person joined the space, so the engine must take up the change there.
TEST(PhysicsBody, LockedRotationIsNotTurnedByAnOffCentreHit) {
    for (const bool allow : {false, true}) {
        Space space;
        const PersonGroups target;
        const PersonGroups shooter;
        auto p = person(space, Vec2(200, 100), target);
        p->setAllowRotation(allow);  // changed while in the space
        auto a = arrow(space, Vec2(150, 101), Vec2(600, 0), shooter);
        steps(space, 20);
        if (allow)
            EXPECT_NE(p->rotation(), 0);
        else
            EXPECT_EQ(p->rotation(), 0);
    }
}

// Group, bullet flag, rotation lock, position and velocity are all set before the body joins, and
// leaving then rejoining must keep every one. Six steps at 120 px/s cover 120 × 6 / 60 = 12 px, so
// x comes to about 62.
TEST(PhysicsBody, DescriptionSurvivesLeavingAndJoining) {
    Space space;
    auto group = std::make_shared<InteractionGroup>(true);
    auto body = std::make_shared<Body>();
    body->addShape(std::make_shared<Polygon>(Polygon::box(8, 3)));
    body->setGroup(group);
    body->setBullet(true);
    body->setAllowRotation(false);
    body->setPosition(Vec2(50, 60));
    body->setVelocity(Vec2(120, 0));
    body->setSpace(&space);
    EXPECT_EQ(body->space(), &space);
    steps(space, 6);
    body->setSpace(nullptr);
    EXPECT_EQ(body->space(), nullptr);
    const Vec2 left = body->position();
    EXPECT_NEAR(left.x, 62, 0.02);  // six steps of 2 px, less the drag
    steps(space, 6);  // a body out of the space is moved by no step
    EXPECT_EQ(body->position(), left);
    EXPECT_EQ(body->group(), group);
    EXPECT_TRUE(body->isBullet());
    EXPECT_FALSE(body->allowRotation());
    // On rejoining, the kept velocity carries the body on from where it left.
    body->setSpace(&space);
    stepOnce(space);
    EXPECT_GT(body->position().x, left.x);
}

// A velocity set on a static body moves nothing; once the body is switched to dynamic inside the
// space, the same 60 px/s moves it about 2 px over two steps.
TEST(PhysicsBody, TypeChangeInTheSpaceTakesEffect) {
    Space space;
    auto body = std::make_shared<Body>();
    body->addShape(std::make_shared<Polygon>(Polygon::rect(0, 0, 10, 10)));
    body->setType(BodyType::STATIC);
    body->setVelocity(Vec2(60, 0));
    body->setSpace(&space);
    steps(space, 2);
    EXPECT_EQ(body->position(), Vec2(0, 0));
    body->setType(BodyType::DYNAMIC);
    EXPECT_EQ(body->type(), BodyType::DYNAMIC);
    body->setVelocity(Vec2(60, 0));
    steps(space, 2);
    EXPECT_NEAR(body->position().x, 2, 0.01);
}

// A default body reports no owner and no blocking value; a definition sets both, and a blocking
// value of false comes back as a present false, distinct from an absent one.
TEST(PhysicsBody, TheOwnerAndTheBlockingValueComeBackAsGivenAndAbsentWhenNotGiven) {
    const Body bare;
    EXPECT_EQ(bare.owner(), nullptr);
    EXPECT_FALSE(bare.blocks().has_value());

    // The owners are opaque here: distinct addresses stand in for them and are never followed.
    int ownerA = 0;
    int ownerB = 0;
    Space space;
    BodyDef def;
    def.shapes = {std::make_shared<Polygon>(Polygon::rect(0, 0, 7, 11))};
    def.owner = &ownerA;
    def.blocks = true;
    def.space = &space;
    const auto shared = std::make_shared<Body>(def);  // queries list only bodies owned so
    Body& body = *shared;
    BodyDef otherDef;
    otherDef.owner = &ownerB;
    otherDef.blocks = false;
    const Body other(otherDef);
    EXPECT_EQ(body.owner(), &ownerA);
    EXPECT_EQ(body.blocks(), std::optional<bool>(true));
    EXPECT_EQ(other.owner(), &ownerB);
    EXPECT_EQ(other.blocks(), std::optional<bool>(false));

    // Steps, queries and leaving the space leave the owner alone.
    body.applyImpulse(Vec2(10, 0));
    steps(space, 3);
    const BodyList found = space.bodiesInAABB(AABB{-5, -5, 30, 30});
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found.front()->owner(), &ownerA);
    body.setSpace(nullptr);
    EXPECT_EQ(body.owner(), &ownerA);
    // ownerA still being 0 shows that nothing wrote through the owner pointer.
    EXPECT_EQ(ownerA, 0);

    // Clearing the owner leaves the blocking value as it was.
    body.clearOwner();
    EXPECT_EQ(body.owner(), nullptr);
    EXPECT_EQ(body.blocks(), std::optional<bool>(true));
}

// A body made from a definition is the body that setter calls make, down to the bits of every step
// it takes: persons, arrows and trees built both ways in twin spaces move identically.
TEST(PhysicsBody, ADefinitionMakesTheBodyThatSetterCallsMake) {
    // Both builders take their groups from these same objects, so the group comparison below
    // compares shared groups by identity.
    const PersonGroups groups;
    const PersonGroups shooter;
    const auto bySetters = [&](Space& space) {
        std::vector<std::shared_ptr<Body>> bodies;
        for (const Vec2& at : {Vec2(100, 100), Vec2(104, 105)}) {
            auto p = std::make_shared<Body>();  // a person, in the order it once built its body
            p->addShape(std::make_shared<Polygon>(Polygon::rect(0, 0, 7, 11)));
            p->setPosition(at);
            p->setType(BodyType::DYNAMIC);
            p->setSpace(&space);
            p->setAllowRotation(false);
            p->setGroup(groups.group);
            bodies.push_back(p);
        }
        auto a = std::make_shared<Body>();
        a->setType(BodyType::DYNAMIC);
        a->addShape(std::make_shared<Polygon>(Polygon::box(8, 3)));
        a->setPosition(Vec2(60, 110));
        a->setVelocity(Vec2(900, -40));
        a->setGroup(shooter.projectileGroup);
        a->setRotation(Vec2(900, -40).angle());
        a->setBullet(true);
        a->setSpace(&space);
        bodies.push_back(a);
        auto t = std::make_shared<Body>();
        t->setType(BodyType::STATIC);
        t->addShape(std::make_shared<Polygon>(Polygon::rect(0, 4, 12, 16)));
        t->setShapeMaterials(kTreeMaterial);
        t->setPosition(Vec2(120, 95));
        t->setSpace(&space);
        bodies.push_back(t);
        return bodies;
    };
    // The definition side builds persons and the arrow through the helpers, and the tree through a
    // BodyDef that names the same type, position, rectangle and material as the setter calls.
    const auto byDefinitions = [&](Space& space) {
        std::vector<std::shared_ptr<Body>> bodies;
        for (const Vec2& at : {Vec2(100, 100), Vec2(104, 105)}) bodies.push_back(person(space, at, groups));
        bodies.push_back(arrow(space, Vec2(60, 110), Vec2(900, -40), shooter));
        BodyDef tree;  // its rectangle lies where the setters' one does
        tree.type = BodyType::STATIC;
        tree.position = Vec2(120, 95);
        tree.shapes = {std::make_shared<Polygon>(Polygon::rect(0, 4, 12, 16))};
        tree.material = kTreeMaterial;
        tree.space = &space;
        bodies.push_back(std::make_shared<Body>(tree));
        return bodies;
    };
    Space one;
    Space two;
    const auto a = bySetters(one);
    const auto b = byDefinitions(two);
    // Before any step the description must match: type, flags, group, exact mass and the first
    // shape's friction.
    for (std::size_t i = 0; i < a.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(a[i]->type(), b[i]->type());
        EXPECT_EQ(a[i]->allowRotation(), b[i]->allowRotation());
        EXPECT_EQ(a[i]->isBullet(), b[i]->isBullet());
        EXPECT_EQ(a[i]->group(), b[i]->group());
        EXPECT_EQ(a[i]->space(), &one);
        EXPECT_EQ(b[i]->space(), &two);
        EXPECT_EQ(a[i]->mass(), b[i]->mass());
        EXPECT_DOUBLE_EQ(a[i]->shapes().at(0)->material.dynamicFriction,
                         b[i]->shapes().at(0)->material.dynamicFriction);
    }
    // Each frame pushes the first person the same way in both spaces and steps both; an ASSERT
    // stops at the first frame where any body's position, velocity, rotation or count of touching
    // bodies differs, naming the body and the frame.
    for (int frame = 0; frame < 120; ++frame) {
        a[0]->applyImpulse(Vec2(3, 1));
        b[0]->applyImpulse(Vec2(3, 1));
        stepOnce(one);
        stepOnce(two);
        for (std::size_t i = 0; i < a.size(); ++i) {
            ASSERT_EQ(a[i]->position(), b[i]->position()) << "body " << i << ", frame " << frame;
            ASSERT_EQ(a[i]->velocity(), b[i]->velocity()) << "body " << i << ", frame " << frame;
            ASSERT_EQ(a[i]->rotation(), b[i]->rotation()) << "body " << i << ", frame " << frame;
            ASSERT_EQ(a[i]->interactingBodies().size(), b[i]->interactingBodies().size()) << "body " << i;
        }
    }
}

// Each case puts one bad field into an otherwise default definition, and building the body must
// throw invalid_argument, as the matching setter does.
TEST(PhysicsBody, ADefinitionIsCheckedAsTheSettersCheck) {
    const double nan = std::nan("");
    struct Case {
        const char* what;
        BodyDef def;
    };
    std::vector<Case> cases(5);
    cases[0] = {"position", {}};
    cases[0].def.position = Vec2(nan, 0);
    cases[1] = {"velocity", {}};
    cases[1].def.velocity = Vec2(0, INFINITY);
    cases[2] = {"rotation", {}};
    cases[2].def.rotation = nan;
    cases[3] = {"null shape", {}};
    cases[3].def.shapes = {nullptr};
    cases[4] = {"flat shape", {}};
    // Three collinear corners enclose no area.
    cases[4].def.shapes = {std::make_shared<Polygon>(std::vector<Vec2>{Vec2(0, 0), Vec2(1, 1), Vec2(2, 2)})};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THROW(Body{c.def}, std::invalid_argument);
    }
}

// After every shape is rejected the body still has no shapes, so a failed addShape adds nothing.
TEST(PhysicsBody, RejectsValuesTheEngineCannotTake) {
    Body body;
    const double nan = std::nan("");
    EXPECT_THROW(body.setPosition(Vec2(nan, 0)), std::invalid_argument);
    EXPECT_THROW(body.setVelocity(Vec2(0, INFINITY)), std::invalid_argument);
    EXPECT_THROW(body.setRotation(nan), std::invalid_argument);
    EXPECT_THROW(body.addShape(nullptr), std::invalid_argument);
    const std::vector<std::vector<Vec2>> bad = {
        {Vec2(0, 0), Vec2(1, 0)},                                    // too few corners
        {Vec2(0, 0), Vec2(1, 0), Vec2(2, 0)},                        // no area
        {Vec2(0, 0), Vec2(4, 0), Vec2(1, 1), Vec2(0, 4)},            // not convex
        Polygon::rect(0, 0, 0, 11),                                  // zero width
    };
    for (const auto& vertices : bad) EXPECT_THROW(body.addShape(std::make_shared<Polygon>(vertices)), std::invalid_argument);
    EXPECT_TRUE(body.shapes().empty());
}

TEST(PhysicsBody, TinyAndReversedPolygonsKeepTheirSizeInTheEngine) {
    // A newborn person's rectangle is a fraction of a pixel; corners listed the other way round
    // describe the same rectangle.
    Space space;
    // 7/501 by 11/501 is about 0.014 by 0.022 px; the probe at (100, 100) touches it and the one
    // starting at x 100.5 misses, so the engine must not grow the shape to a minimum size.
    const double f = 1.0 / 501;
    auto tiny = std::make_shared<Body>();
    tiny->addShape(std::make_shared<Polygon>(Polygon::rect(0, 0, 7 * f, 11 * f)));
    tiny->setPosition(Vec2(100, 100));
    tiny->setSpace(&space);
    auto reversed = std::make_shared<Body>();
    // The reversed corners of the 7 by 11 rectangle placed at (300, 100) span x 300..307 and y
    // 100..111: the probe at x 306 falls inside, the one at 307.5 outside, and the centre stays
    // (3.5, 5.5).
    auto corners = Polygon::rect(0, 0, 7, 11);
    std::reverse(corners.begin(), corners.end());
    reversed->addShape(std::make_shared<Polygon>(corners));
    reversed->setPosition(Vec2(300, 100));
    reversed->setSpace(&space);
    EXPECT_TRUE(contains(space.bodiesInAABB(AABB{100, 100, 0.01, 0.01}), tiny));
    EXPECT_FALSE(contains(space.bodiesInAABB(AABB{100.5, 100, 1, 1}), tiny));
    EXPECT_TRUE(contains(space.bodiesInAABB(AABB{306, 110, 0.5, 0.5}), reversed));
    EXPECT_FALSE(contains(space.bodiesInAABB(AABB{307.5, 110, 0.5, 0.5}), reversed));
    EXPECT_EQ(reversed->localCOM(), Vec2(3.5, 5.5));
}

// What the reads of a run gave: every body's position, velocity and rotation after every change.
std::vector<double> readsOfAShuffledRun(std::uint64_t seed) {
    // Every draw comes from this one generator and reads never draw, so two runs with the same
    // seed make the same choices; whether an impulse draws depends only on the body's type, which
    // only earlier draws set.
    SplitMix64 draw{seed};
    const auto unit = [&draw] { return draw.nextUnit(); };
    // pick scales a unit draw by n and truncates it to an index.
    const auto pick = [&draw](std::size_t n) {
        return static_cast<std::size_t>(draw.nextUnit() * static_cast<double>(n));
    };
    Space space;
    const PersonGroups groups[2];
    std::vector<std::shared_ptr<Body>> bodies;
    // Six persons start close together near (100, 100) and alternate between the two sets of
    // groups.
    for (int i = 0; i < 6; ++i)
        bodies.push_back(person(space, Vec2(100 + 9 * i + unit(), 100 + unit()), groups[i % 2]));
    bodies.push_back(arrow(space, Vec2(60, 104), Vec2(200, 3), groups[0]));
    // The static block is kept in fixed so the type toggling below can leave it static.
    const auto fixed = staticRect(space, 170, 95, 12, 20, kTreeMaterial, true);
    bodies.push_back(fixed);
    auto turning = std::make_shared<Body>();
    turning->addShape(std::make_shared<Polygon>(Polygon::box(10, 4)));
    turning->setPosition(Vec2(130, 140));
    turning->setSpace(&space);
    bodies.push_back(turning);

    // Each operation appends five values for each of the nine bodies, so one run yields 9 × 5 ×
    // 1500 = 67500 reads.
    std::vector<double> reads;
    const auto readAll = [&] {
        for (const auto& b : bodies) {
            const Vec2 p = b->position();
            const Vec2 v = b->velocity();
            reads.insert(reads.end(), {p.x, p.y, v.x, v.y, b->rotation()});
        }
    };
    for (int op = 0; op < 1500; ++op) {
        Body& b = *bodies[pick(bodies.size())];
        switch (pick(10)) {
            case 0:
            case 1:
                stepOnce(space);
                break;
            case 2:  // put down at rest, mostly clear of the others: its next step may round its origin alone
                b.setPosition(Vec2(20 + 700 * unit(), 20 + 500 * unit()));
                b.setVelocity(Vec2(0, 0));
                break;
            case 3:
                b.setVelocity(Vec2(0, 0));
                break;
            case 4:
                // Impulses go only to bodies that are dynamic at that moment, and their draws are
                // made only then.
                if (b.type() == BodyType::DYNAMIC) b.applyImpulse(Vec2(unit() - 0.5, unit() - 0.5));
                break;
            case 5:
                // pick(3) == 0 clears the group; otherwise a further draw chooses one of the two
                // persons' groups.
                b.setGroup(pick(3) == 0 ? nullptr : groups[pick(2)].group);
                break;
            case 6:
                b.setRotation(unit() < 0.5 ? 0 : unit() * 3);
                break;
            case 7:
                // The block in fixed stays static; every other body flips between static and
                // dynamic.
                if (&b != fixed.get()) b.setType(b.type() == BodyType::STATIC ? BodyType::DYNAMIC : BodyType::STATIC);
                break;
            case 8:
                b.setShapeMaterials(Material(unit(), unit(), unit(), 0.5 + unit()));
                break;
            default:
                b.setAllowRotation(!b.allowRotation());
                break;
        }
        // Reading after every operation, even one that changed nothing, exercises reads that
        // follow a read as well as reads that follow a change.
        readAll();
    }
    return reads;
}

// A body's reads skip the comparison with the engine while neither a step nor a change of the body
// itself came between: a shuffled run of steps, placements, pushes, turns, regroupings, type and
// material changes reads exactly what it reads when every read compares.
TEST(PhysicsBody, ReadsThatSkipTheEngineReadWhatComparingReadsRead) {
    // Each seed runs first with every read compared against the engine, then with skipping
    // allowed, and the switch is left off afterwards.
    for (const std::uint64_t seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(seed);
        Body::compareEveryRead(true);
        const std::vector<double> compared = readsOfAShuffledRun(seed);
        Body::compareEveryRead(false);
        const std::vector<double> skipped = readsOfAShuffledRun(seed);
        ASSERT_EQ(skipped.size(), compared.size());
        std::size_t differing = 0;
        // Counting the differing entries, rather than expecting each one, keeps a failing seed to
        // a single message.
        for (std::size_t i = 0; i < compared.size(); ++i) differing += skipped[i] != compared[i] ? 1 : 0;
        EXPECT_EQ(differing, 0u);
    }
}

// Normalising a zero vector throws domain_error instead of dividing by a zero length, while the
// angle of zero is 0; (0, -200) gives -π/2, the result of atan2(y, x).
TEST(PhysicsVec2, NormaliseAndAngle) {
    Vec2 zero;
    EXPECT_THROW(zero.normalise(), std::domain_error);
    EXPECT_EQ(zero.angle(), 0);
    Vec2 v(3, 4);
    v.normalise();
    EXPECT_DOUBLE_EQ(v.length(), 1);
    EXPECT_EQ(Vec2(0, -200).angle(), -std::numbers::pi / 2);
}

// rect lists its corners from (x, y) along x first, then to y + h; box(w, h) is the same rectangle
// centred on the origin. The 7 by 11 rectangle at (1, 2) has area 77 and centroid (1 + 3.5, 2 +
// 5.5) = (4.5, 7.5).
TEST(PhysicsPolygon, RectAndBoxCorners) {
    EXPECT_EQ(Polygon::rect(1, 2, 7, 11),
              (std::vector<Vec2>{Vec2(1, 2), Vec2(8, 2), Vec2(8, 13), Vec2(1, 13)}));
    EXPECT_EQ(Polygon::box(8, 3), Polygon::rect(-4, -1.5, 8, 3));
    const Polygon p(Polygon::rect(1, 2, 7, 11));
    EXPECT_EQ(p.area(), 77);
    EXPECT_EQ(p.centroid(), Vec2(4.5, 7.5));
}

}  // namespace
}  // namespace platform::physics::scene
