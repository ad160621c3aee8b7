// What one step does: world drag, contacts with the game's materials, and bullets that never pass
// through what they meet.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "PhysicsScene.h"
#include "platform/Random.h"
#include "platform/physics/PhysicsImpl.h"

namespace platform::physics::scene {
namespace {

// Box2D damps by 1 / (1 + dt * drag) per step; the game's figure is 1 - dt * drag = 0.99975. The two
// differ by 6e-8, less than a float velocity can show.
const double kDragPerStep = 1 / (1 + 0.015 / 60);

TEST(PhysicsStep, WorldDragTakesAQuarterPerMilleEachStep) {
    Space space;
    auto body = std::make_shared<Body>();
    body->addShape(std::make_shared<Polygon>(Polygon::rect(0, 0, 7, 11)));
    body->setPosition(Vec2(100, 300));
    body->setVelocity(Vec2(200, 0));
    body->setSpace(&space);
    stepOnce(space);
    EXPECT_NEAR(kDragPerStep, 0.99975, 1e-7);
    EXPECT_NEAR(body->velocity().x, 199.95, 1e-4);
    EXPECT_EQ(body->velocity().y, 0);
    EXPECT_NEAR(body->position().x - 100, 199.95 / 60, 1e-4);  // about 3.33 px
    EXPECT_EQ(body->position().y, 300);
    steps(space, 299);
    EXPECT_NEAR(body->velocity().x / 200, 0.928, 0.0005);
    EXPECT_NEAR(body->velocity().x / 200, std::pow(kDragPerStep, 300), 1e-5);
}

TEST(PhysicsStep, NoGravityByDefaultButAGivenOneApplies) {
    Space still;
    auto a = std::make_shared<Body>();
    a->addShape(std::make_shared<Polygon>(Polygon::box(4, 4)));
    a->setSpace(&still);
    steps(still, 10);
    EXPECT_EQ(a->position(), Vec2(0, 0));
    Space falling(Vec2(0, 600));
    auto b = std::make_shared<Body>();
    b->addShape(std::make_shared<Polygon>(Polygon::box(4, 4)));
    b->setSpace(&falling);
    steps(falling, 60);
    EXPECT_GT(b->velocity().y, 590);  // one second of 600 px/s^2, less the drag
    EXPECT_LT(b->velocity().y, 600);
}

// A body sent straight at a wall: the speed it leaves with over the speed it came with.
double bounceOffWall(bool isArrow, double speed) {
    Space space;
    auto wall = staticRect(space, 300, 0, 40, 600, kWallMaterial);
    const PersonGroups groups;
    auto body = isArrow ? arrow(space, Vec2(200, 300), Vec2(speed, 0), groups) : person(space, Vec2(200, 300), groups);
    body->setVelocity(Vec2(speed, 0));
    double incoming = speed;
    for (int i = 0; i < 120; ++i) {
        const double before = body->velocity().x;
        stepOnce(space);
        if (body->velocity().x < 0) {
            incoming = before * kDragPerStep;
            break;
        }
    }
    return -body->velocity().x / incoming;
}

TEST(PhysicsStep, PersonsAndArrowsBounceOffWallsByTheMeanElasticity) {
    struct Case {
        bool isArrow;
        double speed;
    };
    const Case cases[] = {{false, 100}, {false, 150}, {false, 250}, {true, 100}, {true, 200}, {true, 400}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.isArrow ? "arrow " : "person ") << c.speed);
        EXPECT_NEAR(bounceOffWall(c.isArrow, c.speed), 0.25, 0.005);
    }
}

TEST(PhysicsStep, PersonsMeetingDoNotBounce) {
    Space space;
    const PersonGroups g1;
    const PersonGroups g2;
    auto mover = person(space, Vec2(100, 100), g1);
    auto resting = person(space, Vec2(130, 100), g2);
    mover->setVelocity(Vec2(150, 0));
    steps(space, 30);
    // Restitution 0: they end up moving together.
    EXPECT_NEAR(mover->velocity().x, resting->velocity().x, 0.5);
    EXPECT_GT(resting->velocity().x, 50);
}

// A person pushed along an obstacle's face at 45 degrees: what is left of its speed along the face,
// and how fast it comes off the face.
struct Slide {
    double along;
    double away;
};

Slide slideAlong(const Material& obstacle) {
    Space space;
    const auto face = staticRect(space, 200, 0, 40, 600, obstacle);
    const PersonGroups groups;
    auto p = person(space, Vec2(190, 100), groups);
    p->setVelocity(Vec2(100, 100));
    steps(space, 20);
    return {p->velocity().y, -p->velocity().x};
}

TEST(PhysicsStep, TreesLetPersonsSlideWithoutFrictionOrBounce) {
    const Slide tree = slideAlong(kTreeMaterial);
    EXPECT_NEAR(tree.along, 100 * std::pow(kDragPerStep, 20), 1e-3);
    EXPECT_NEAR(tree.away, 0, 1e-3);
    // The same push along a wall of default friction loses its speed along the face.
    const Slide rough = slideAlong(Material());
    EXPECT_LT(rough.along, 1);
}

TEST(PhysicsStep, MaterialsChangedInTheSpaceTakeEffect) {
    Space space;
    auto block = staticRect(space, 200, 0, 40, 600, Material());
    const PersonGroups groups;
    auto p = person(space, Vec2(190, 100), groups);
    p->setVelocity(Vec2(100, 100));
    stepOnce(space);
    block->setShapeMaterials(kTreeMaterial);
    p->setVelocity(Vec2(100, 100));
    steps(space, 20);
    EXPECT_NEAR(p->velocity().y, 100 * std::pow(kDragPerStep, 20), 1e-3);
}

// A crowd pushed about between walls, trees, two free boxes that turn as they are hit and a few
// arrows, some of its members given new materials as they touch others: after every step, each
// touching contact's friction and restitution bit for bit, and every body's reads.
struct CrowdRecord {
    std::vector<std::uint32_t> mixes;
    std::vector<double> reads;
    int held = 0;         // touching contacts holding the static mix of two persons
    int sliding = 0;      // ... and the dynamic one
    int turning = 0;      // touching contacts of a body that spins
    int judgedApart = 0;  // touching contacts whose slide speed the two judgements give differently
};

CrowdRecord runPushedCrowd(std::uint64_t seed, bool inFull) {
    mixContactsInFull(inFull);
    SplitMix64 draw{seed};
    const auto unit = [&draw] { return draw.nextUnit(); };
    Space space;
    const auto border = walls(space, 300, 240);
    std::vector<PersonGroups> groups(24);
    std::vector<std::shared_ptr<Body>> bodies;
    for (int i = 0; i < 24; ++i)
        bodies.push_back(
            person(space, Vec2(60 + 20 * (i % 8) + 4 * unit(), 60 + 30 * (i / 8) + 4 * unit()), groups[i]));
    // Two lie turned on their sides, as the dead do: turned, yet not spinning.
    bodies[3]->setRotation(std::numbers::pi / 2);
    bodies[12]->setRotation(-std::numbers::pi / 2);
    for (const Vec2 at : {Vec2(30, 150), Vec2(200, 40), Vec2(250, 180)}) bodies.push_back(tree(space, at));
    for (const Vec2 at : {Vec2(120, 190), Vec2(230, 110)}) {
        auto box = std::make_shared<Body>();
        box->addShape(std::make_shared<Polygon>(Polygon::box(14, 6)));
        box->setPosition(at);
        box->setSpace(&space);
        bodies.push_back(box);
    }
    CrowdRecord record;
    b2World& world = *space.impl().world;
    for (int step = 0; step < 360; ++step) {
        if (step % 40 == 0)
            bodies.push_back(arrow(space, Vec2(10, 20 + 5 * unit()), Vec2(300, 150 * unit()), groups[0]));
        for (std::size_t i = 0; i < 24; ++i) {
            const double roll = unit();
            if (roll < 0.05)  // a push toward the middle, or a sideways shove
                bodies[i]->setVelocity(Vec2(150 - bodies[i]->position().x + 60 * (unit() - 0.5),
                                            120 - bodies[i]->position().y + 60 * (unit() - 0.5)));
            else if (roll < 0.08)
                bodies[i]->setVelocity(Vec2(0, 0));
        }
        if (step % 30 == 15) {  // bouncier or duller, rougher or smoother, mid-crowd
            const std::size_t i = static_cast<std::size_t>(24 * unit());
            const double dynamicFriction = 2 * unit();
            // Every third change gives a material whose two frictions are the same, and every third
            // one without dynamic friction: against a person's, neither makes the two mixes equal.
            const double staticFriction = step % 90 == 15 ? dynamicFriction : 2 * unit();
            bodies[i]->setShapeMaterials(Material(1.5 * unit(), step % 90 == 45 ? 0 : dynamicFriction,
                                                  staticFriction, 0.5 + unit()));
        }
        stepOnce(space);
        for (const b2Contact* c = world.GetContactList(); c; c = c->GetNext()) {
            if (!c->IsTouching()) continue;
            mixContactsInFull(true);
            const float full = slideSpeed(*c);
            mixContactsInFull(false);
            record.judgedApart += std::bit_cast<std::uint32_t>(slideSpeed(*c)) != std::bit_cast<std::uint32_t>(full);
            mixContactsInFull(inFull);
            const float friction = c->GetFriction();
            record.mixes.push_back(std::bit_cast<std::uint32_t>(friction));
            record.mixes.push_back(std::bit_cast<std::uint32_t>(c->GetRestitution()));
            const b2Body& a = *c->GetFixtureA()->GetBody();
            const b2Body& b = *c->GetFixtureB()->GetBody();
            if (a.GetAngularVelocity() != 0 || b.GetAngularVelocity() != 0) ++record.turning;
            if (a.IsFixedRotation() && b.IsFixedRotation()) (friction == 2.0f ? record.held : record.sliding) += 1;
        }
        for (const auto& body : bodies) {
            const Vec2 p = body->position();
            const Vec2 v = body->velocity();
            record.reads.insert(record.reads.end(), {p.x, p.y, v.x, v.y, body->rotation()});
        }
    }
    return record;
}

// Judging a contact's slide without its points where neither body spins gives the same speed, bit for
// bit, as judging it from its world manifold's points; and with that, no judgement at all where both
// mixes are the same, and the restitution mixed only when the shapes start touching or change their
// materials, a pushed crowd steps exactly as it steps when every contact is mixed in full every step.
TEST(PhysicsStep, ContactsMixedByTheirShortcutsMixAsMixedInFull) {
    for (const std::uint64_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        const CrowdRecord full = runPushedCrowd(seed, true);
        const CrowdRecord quick = runPushedCrowd(seed, false);
        // The crowd meets every case: persons holding and sliding, and bodies that turn.
        EXPECT_GT(full.held, 100);
        EXPECT_GT(full.sliding, 100);
        EXPECT_GT(full.turning, 20);
        EXPECT_EQ(full.judgedApart, 0);
        EXPECT_EQ(quick.judgedApart, 0);
        EXPECT_EQ(quick.mixes, full.mixes);
        ASSERT_EQ(quick.reads.size(), full.reads.size());
        std::size_t differing = 0;
        for (std::size_t i = 0; i < full.reads.size(); ++i)
            differing +=
                std::bit_cast<std::uint64_t>(quick.reads[i]) != std::bit_cast<std::uint64_t>(full.reads[i]) ? 1 : 0;
        EXPECT_EQ(differing, 0u);
    }
}

// However long a person has stood still, a fixed body that joins the world across its side meets
// it at the next step and pushes it out.
TEST(PhysicsStep, APersonStillForAnyTimeMeetsATreeJoiningIntoItsSide) {
    for (const int stillSteps : {0, 20, 40, 60, 120}) {
        SCOPED_TRACE(stillSteps);
        Space space;
        const PersonGroups groups;
        auto p = person(space, Vec2(100, 100), groups);
        steps(space, stillSteps);
        ASSERT_EQ(p->position(), Vec2(100, 100));
        auto t = tree(space, Vec2(106, 95));  // 1 px into the person's right side
        stepOnce(space);
        EXPECT_TRUE(contains(p->interactingBodies(), t));
        steps(space, 30);
        // Box2D leaves shapes overlapping by up to its linear slop (0.005 m, a tenth of a pixel).
        EXPECT_LE(p->position().x + 7, 106.1);
        EXPECT_LT(p->position().x, 99.5);
        EXPECT_NEAR(p->position().y, 100, 1e-3);
    }
}

// A box pressed onto a floor of the default material (static friction 2, dynamic 1, mixed with its
// own alike) by a steady push, then pushed sideways by a multiple of that push, every step. Below
// twice the pressing push it stays put; above, it breaks away and then gains speed at the rate the
// dynamic friction leaves.
TEST(PhysicsStep, StaticFrictionHoldsABoxUntilItsMixIsOvercomeThenDynamicFrictionActs) {
    struct Case {
        double sideways;  // multiple of the pressing push
        bool slides;
    };
    const Case cases[] = {{0.5, false}, {1.5, false}, {1.95, false}, {2.1, true}, {2.5, true}, {4, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sideways);
        Space space;
        const auto floor = staticRect(space, 0, 200, 2000, 50, Material());
        auto box = std::make_shared<Body>();
        box->addShape(std::make_shared<Polygon>(Polygon::rect(0, 0, 7, 11)));
        box->setPosition(Vec2(100, 189));
        box->setAllowRotation(false);
        box->setSpace(&space);
        const double press = box->mass() * 10;  // 10 px/s into the floor each step
        const auto push = [&](double sideways) {
            box->applyImpulse(Vec2(sideways * press, press));
            stepOnce(space);
        };
        for (int i = 0; i < 10; ++i) push(0);
        const double x0 = box->position().x;
        for (int i = 0; i < 20; ++i) push(c.sideways);
        if (!c.slides) {
            EXPECT_NEAR(box->position().x, x0, 0.01);
            EXPECT_NEAR(box->velocity().x, 0, 0.1);
            continue;
        }
        // Sliding, each step adds the push less the dynamic friction: (sideways - 1) x 10 px/s.
        const double v0 = box->velocity().x;
        for (int i = 0; i < 20; ++i) push(c.sideways);
        EXPECT_NEAR((box->velocity().x - v0) / 20, (c.sideways - 1) * 10, 0.05 * (c.sideways - 1) * 10);
        EXPECT_NEAR(box->position().y, 189, 0.5);  // still on the floor, within its collision skin
    }
}

enum class Obstacle { Person, Arrow, Wall };

TEST(PhysicsStep, BulletsNeverPassThroughWhatTheyMeet) {
    struct Case {
        Obstacle obstacle;
        double speed;
    };
    const Case cases[] = {{Obstacle::Person, 400},  {Obstacle::Person, 2000}, {Obstacle::Arrow, 400},
                          {Obstacle::Arrow, 2000},  {Obstacle::Wall, 400},    {Obstacle::Wall, 2000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << static_cast<int>(c.obstacle) << " at " << c.speed);
        // Several starting offsets, so that the obstacle falls at every point of a step's travel.
        for (double offset = 0; offset < 34; offset += 3.7) {
            Space space;
            const PersonGroups shooter;
            const PersonGroups other;
            std::shared_ptr<Body> target;
            double far = 0;  // the far side of the obstacle, which the arrow's centre must never reach
            if (c.obstacle == Obstacle::Person) {
                target = person(space, Vec2(300, 95), other);
            } else if (c.obstacle == Obstacle::Arrow) {
                target = arrow(space, Vec2(300, 100), Vec2(0, 0), other);
                target->setRotation(std::acos(0.0));  // standing across the path: 3 px thin
            } else {
                target = staticRect(space, 300, 0, 2, 600, kWallMaterial);
            }
            auto a = arrow(space, Vec2(100 + offset, 100), Vec2(c.speed, 0), shooter);
            if (static_cast<int>(offset) % 2 == 1) {  // made a bullet only once in the space
                a->setSpace(nullptr);
                a->setBullet(false);
                a->setSpace(&space);
                a->setBullet(true);
            }
            bool met = false;
            for (int i = 0; i < 30; ++i) {
                stepOnce(space);
                far = c.obstacle == Obstacle::Wall ? 302 : target->worldCOM().x;
                ASSERT_LT(a->position().x, far) << "after step " << i;
                met = met || contains(a->interactingBodies(), target);
            }
            EXPECT_TRUE(met);
        }
    }
}

TEST(PhysicsStep, SpeedsUpToTheGamesFastestAreNotCut) {
    // Box2D caps a step's travel at 2 m, 40 px here: 2400 px/s.
    for (const double speed : {1948.05, 2000.0, 2390.0}) {
        Space space;
        auto body = std::make_shared<Body>();
        body->addShape(std::make_shared<Polygon>(Polygon::box(8, 3)));
        body->setVelocity(Vec2(speed, 0));
        body->setSpace(&space);
        stepOnce(space);
        EXPECT_NEAR(body->position().x, speed * kDragPerStep / 60, 1e-3) << speed;
    }
}

}  // namespace
}  // namespace platform::physics::scene
