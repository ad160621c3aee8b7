// Arrows: birth, flight, time to live, kills on contact and the fire sounds.
#include <gtest/gtest.h>

#include <numbers>
#include <string>

#include "support/WorldFixture.h"

using namespace tallowmarsh;
using platform::physics::Vec2;
using testsupport::boundsOf;
using testsupport::commandsOf;
using testsupport::endsWith;
using Cmd = platform::GraphicsCommand::Type;

namespace {

class ArrowTest : public testsupport::WorldFixture {
protected:
    // An arrow of `owner` at a point, with its fire sound chosen by `soundDraw`.
    std::shared_ptr<Arrow> shoot(const std::shared_ptr<Person>& owner, const Vec2& at, const Vec2& velocity,
                                 double soundDraw = 0.0) {
        // Arrow::create takes exactly one draw for its fire sound, as the fire-sound test counts,
        // so the draw is queued first; the default 0.0 falls in the first third and picks
        // snd/fire0.wav.
        random.push({soundDraw});
        // The arrow joins root's display and takes the owner's projectileGroup, which the first
        // test reads back as its body's group.
        return Arrow::create(*root, at, velocity, owner->projectileGroup, owner);
    }

    // One running frame as far as arrows are concerned: the step, then every arrow, newest first.
    void flyFrame() {
        // The step runs before the updates so that each update sees this frame's contacts; the
        // update is also what counts ttl down and ends the arrow.
        step();
        Main::projectiles->forEach([](const std::shared_ptr<Projectile>& p) { p->update(); });
    }

    // Matches on a substring so that all three variants, fire0 to fire2, count whatever prefix the
    // played path carries.
    int firePlays() const {
        int n = 0;
        for (const auto& p : audioScope.audio->plays)
            if (p.path.find("snd/fire") != std::string::npos) ++n;
        return n;
    }
};

TEST_F(ArrowTest, ANewArrowIsInTheWorldListDisplayAndSpaceWithItsBodyAndDrawing) {
    auto owner = addNPC(Vec2(500, 500));
    auto arrow = shoot(owner, Vec2(100, 100), Vec2(200, 0));
    // A fresh arrow has 300 updates to live; the next-but-one test ends it on exactly the 300th.
    EXPECT_EQ(arrow->ttl, 300);
    EXPECT_FALSE(arrow->destroyed);
    EXPECT_EQ(arrow->owner, owner);
    // Creation puts the arrow at the front of the projectiles list and makes it root's topmost
    // child.
    EXPECT_EQ(Main::projectiles->first(), arrow);
    EXPECT_EQ(root->getChildAt(root->numChildren() - 1), arrow);
    EXPECT_EQ(arrow->body->space(), Main::space.get());
    EXPECT_EQ(arrow->body->type(), platform::physics::BodyType::DYNAMIC);
    // A dynamic bullet in the shared space, whose blocks() reads false rather than absent, unlike
    // a body with no owner.
    EXPECT_TRUE(arrow->body->isBullet());
    EXPECT_EQ(arrow->body->group(), owner->projectileGroup);
    EXPECT_EQ(arrow->body->blocks(), std::optional<bool>(false));
    EXPECT_EQ(tags::person(*arrow->body), nullptr);
    ASSERT_EQ(arrow->body->shapes().size(), 1u);
    // The single shape is an 8 by 3 box centred on the body: -4..4 across and -1.5..1.5 down.
    const auto b = boundsOf(*arrow->body->shapes()[0]);
    EXPECT_DOUBLE_EQ(b.left, -4);
    EXPECT_DOUBLE_EQ(b.top, -1.5);
    EXPECT_DOUBLE_EQ(b.right, 4);
    EXPECT_DOUBLE_EQ(b.bottom, 1.5);
    EXPECT_NEAR(arrow->body->mass(), 0.024, 1e-6);

    // One bitmap fill and one rect; the fill's matrix is shifted by (-4, -1.5) so the texture's
    // corner meets the rect's corner, and the fill does not repeat.
    const auto fills = commandsOf(arrow->graphics(), Cmd::BeginBitmapFill);
    const auto rects = commandsOf(arrow->graphics(), Cmd::DrawRect);
    ASSERT_EQ(fills.size(), 1u);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(fills[0].bitmap, Assets::getBitmapData("img/arrow.png"));
    ASSERT_TRUE(fills[0].matrix.has_value());
    EXPECT_DOUBLE_EQ(fills[0].matrix->tx, -4);
    EXPECT_DOUBLE_EQ(fills[0].matrix->ty, -1.5);
    EXPECT_DOUBLE_EQ(fills[0].matrix->a, 1);
    EXPECT_DOUBLE_EQ(fills[0].matrix->d, 1);
    EXPECT_FALSE(fills[0].repeat);
    EXPECT_DOUBLE_EQ(rects[0].x, -4);
    EXPECT_DOUBLE_EQ(rects[0].y, -1.5);
    EXPECT_DOUBLE_EQ(rects[0].w, 8);
    EXPECT_DOUBLE_EQ(rects[0].h, 3);
    EXPECT_DOUBLE_EQ(arrow->x, 0);  // the sprite waits for the first update
    EXPECT_DOUBLE_EQ(arrow->y, 0);

    // The update copies the body's position onto the sprite, within 1e-4.
    arrow->update();
    EXPECT_NEAR(arrow->x, 100, 1e-4);
    EXPECT_NEAR(arrow->y, 100, 1e-4);
}

TEST_F(ArrowTest, TheArrowPointsAlongItsFlight) {
    struct Case {
        Vec2 velocity;
        double radians;
    };
    // The body's angle follows atan2(vy, vx): (0, -200) gives -pi/2 and (100, 100) gives pi/4,
    // while a zero velocity gives 0.
    const Case cases[] = {{Vec2(200, 0), 0},
                          {Vec2(0, -200), -std::numbers::pi / 2},
                          {Vec2(-200, 0), std::numbers::pi},
                          {Vec2(0, 0), 0},
                          {Vec2(100, 100), std::numbers::pi / 4}};
    auto owner = addNPC(Vec2(500, 500));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.radians);
        auto arrow = shoot(owner, Vec2(100, 100), c.velocity);
        // Read from the body straight after creation, before any update has run.
        EXPECT_NEAR(arrow->body->rotation(), c.radians, 1e-6);
        arrow->update();
        // The update turns the body's radians into the sprite's degrees, so pi/4 becomes 45.
        EXPECT_NEAR(arrow->rotation, c.radians * 180 / std::numbers::pi, 1e-4);
        // Each case destroys its arrow, so the next case's arrow is alone at the same point.
        arrow->destroy();
    }
}

TEST_F(ArrowTest, AnArrowThatTouchesNobodyEndsInItsThreeHundredthUpdate) {
    auto owner = addNPC(Vec2(700, 500));
    // The owner is 300 pixels away and the speed is 1, so the arrow touches nothing in its
    // lifetime.
    auto arrow = shoot(owner, Vec2(400, 300), Vec2(1, 0));
    // 299 frames take 299 off the starting 300, which leaves ttl at 1.
    for (int i = 1; i < 300; ++i) flyFrame();
    EXPECT_EQ(arrow->ttl, 1);
    EXPECT_FALSE(arrow->destroyed);
    EXPECT_EQ(Main::projectiles->length(), 1);
    // The 300th update reaches 0 and ends the arrow at once: out of the list, off the display and
    // out of the space.
    flyFrame();
    EXPECT_EQ(arrow->ttl, 0);
    EXPECT_TRUE(arrow->destroyed);
    EXPECT_EQ(Main::projectiles->length(), 0);
    EXPECT_EQ(arrow->parent(), nullptr);
    EXPECT_FALSE(isChildOfMain(arrow.get()));
    EXPECT_EQ(arrow->body->space(), nullptr);
    // The body keeps its last position after removal, so an empty query around that point shows
    // that the space no longer holds it.
    const Vec2 at = arrow->body->position();
    EXPECT_TRUE(Main::space->bodiesInAABB(platform::physics::AABB{at.x - 10, at.y - 10, 20, 20}).empty());
}

TEST_F(ArrowTest, AShotAtAPersonKillsItEndsOnceAndSparesTheShooter) {
    auto shooter = addNPC(Vec2(100, 100));
    auto victim = addNPC(Vec2(140, 100));
    // fireAt creates the arrow, which takes one draw for its sound.
    random.push({0.0});
    shooter->fireAt(victim->body->worldCOM());
    ASSERT_EQ(Main::projectiles->length(), 1);
    const auto arrow = Main::projectiles->first();
    // The loop stops as soon as the victim dies, so the arrow is never updated after the kill.
    for (int i = 0; i < 60 && victim->alive; ++i) flyFrame();
    EXPECT_FALSE(victim->alive);
    EXPECT_TRUE(shooter->alive);  // the arrow started inside its shooter and never touched it
    EXPECT_TRUE(arrow->destroyed);
    EXPECT_EQ(Main::projectiles->length(), 0);
    EXPECT_FALSE(isChildOfMain(arrow.get()));
    EXPECT_EQ(audio().countPlays("snd/death.wav"), 1);
    EXPECT_FALSE(shooter->angry);  // an unconverted shooter's kill enrages nobody
    arrow->destroy();              // ending again changes nothing
    EXPECT_EQ(Main::projectiles->length(), 0);
}

TEST_F(ArrowTest, ArrowsOfOneShooterKnockAgainstEachOther) {
    auto owner = addNPC(Vec2(600, 500));
    // Two still arrows 2 pixels apart overlap, each being 8 wide, and both are in the owner's
    // projectile group; after one step the space still reports them as interacting.
    auto first = shoot(owner, Vec2(300, 300), Vec2(0, 0));
    auto second = shoot(owner, Vec2(302, 300), Vec2(0, 0));
    step();
    bool touching = false;
    for (const auto& b : first->body->interactingBodies()) touching = touching || b == second->body;
    EXPECT_TRUE(touching);
}

TEST_F(ArrowTest, OneArrowTouchingTwoPersonsKillsBothAndEndsOnce) {
    auto shooter = addNPC(Vec2(600, 500));
    auto upper = addNPC(Vec2(100, 100));
    // The lower NPC sits 11.2 below the upper, and a vertical arrow centred at y 111 spans
    // 107..115, so it covers both bodies.
    auto lower = addNPC(Vec2(100, 111.2));
    auto arrow = shoot(shooter, Vec2(103.5, 111), Vec2(0, 1));  // upright, across both bodies
    // One frame is enough: the single update kills every person in contact before the arrow ends.
    flyFrame();
    EXPECT_FALSE(upper->alive);
    EXPECT_FALSE(lower->alive);
    EXPECT_TRUE(arrow->destroyed);
    EXPECT_EQ(Main::projectiles->length(), 0);
    // Two death sounds, one for each victim.
    EXPECT_EQ(audio().countPlays("snd/death.wav"), 2);
}

TEST_F(ArrowTest, AnArrowWhoseTimeRunsOutAsItTouchesKillsNobody) {
    struct Case {
        int ttl;
        bool victimSurvives;
    };
    // With ttl 1, the update that reaches 0 ends the arrow without a kill; ttl 2 leaves room to
    // kill first. Either way the arrow ends in that one frame.
    const Case cases[] = {{1, true}, {2, false}};
    double x = 100;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ttl);
        auto shooter = addNPC(Vec2(x, 500));
        auto victim = addNPC(Vec2(x, 100));
        auto arrow = shoot(shooter, Vec2(x + 3.5, 105), Vec2(0, 0));
        arrow->ttl = c.ttl;
        flyFrame();
        EXPECT_EQ(victim->alive, c.victimSurvives);
        EXPECT_TRUE(arrow->destroyed);
        // Each case moves 100 to the right so the earlier pair stays clear of the new one.
        x += 100;
    }
}

TEST_F(ArrowTest, AnArrowIntoTheDeadKillsAgainAndEnds) {
    auto shooter = addNPC(Vec2(600, 500));
    auto corpse = addNPC(Vec2(100, 100));
    // A death with no arrow, which plays the only death sound this test expects.
    corpse->kill(nullptr);
    auto arrow = shoot(shooter, corpse->body->worldCOM(), Vec2(0, 0));
    flyFrame();
    EXPECT_TRUE(arrow->destroyed);
    EXPECT_EQ(audio().countPlays("snd/death.wav"), 1);  // the second kill is silent
}

TEST_F(ArrowTest, AnArrowTouchingOnlyATreeFliesOn) {
    auto shooter = addNPC(Vec2(600, 500));
    addTree(Vec2(100, 100));
    // The arrow starts inside the tree's body; a tree contact neither kills nor ends it.
    auto arrow = shoot(shooter, Vec2(106, 110), Vec2(0, 0));
    flyFrame();
    flyFrame();
    EXPECT_FALSE(arrow->destroyed);
    // Two updates took two off the starting 300.
    EXPECT_EQ(arrow->ttl, 298);
}

TEST_F(ArrowTest, TheFireSoundIsChosenByOneDrawInThirds) {
    struct Case {
        double draw;
        const char* sound;
    };
    // The cases sit on both sides of 1/3 and 2/3, and each boundary belongs to the upper third:
    // 1/3 already picks fire1 and 2/3 picks fire2.
    const Case cases[] = {{0.0, "snd/fire0.wav"},      {0.33, "snd/fire0.wav"}, {1.0 / 3.0, "snd/fire1.wav"},
                          {0.5, "snd/fire1.wav"},      {0.66, "snd/fire1.wav"}, {2.0 / 3.0, "snd/fire2.wav"},
                          {0.9999999, "snd/fire2.wav"}};
    auto owner = addNPC(Vec2(600, 500));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.draw);
        const int drawsBefore = random.draws;
        // Destroyed at once, so none of the seven arrows at the same point ever meets another.
        shoot(owner, Vec2(100, 100), Vec2(10, 0), c.draw)->destroy();
        EXPECT_EQ(random.draws - drawsBefore, 1);
        ASSERT_FALSE(audio().plays.empty());
        EXPECT_TRUE(testsupport::endsWith(audio().plays.back().path, c.sound)) << audio().plays.back().path;
    }
    // Seven fire plays, one for each case.
    EXPECT_EQ(firePlays(), 7);
}

TEST_F(ArrowTest, TheFirstArrowOfTheRunFetchesTheThreeSoundsInOrderAndNoLaterOneDoes) {
    auto owner = addNPC(Vec2(600, 500));
    // This first shot loads all three sounds, in order, even though only one of them plays.
    shoot(owner, Vec2(100, 100), Vec2(10, 0));
    std::vector<std::string> fetched;
    for (const auto& path : audio().loads)
        if (path.find("snd/fire") != std::string::npos) fetched.push_back(path);
    ASSERT_EQ(fetched.size(), 3u);
    EXPECT_TRUE(endsWith(fetched[0], "snd/fire0.wav"));
    EXPECT_TRUE(endsWith(fetched[1], "snd/fire1.wav"));
    EXPECT_TRUE(endsWith(fetched[2], "snd/fire2.wav"));
    // A copy of the static holder, so the check below can compare it after the world is replaced.
    const auto sounds = Arrow::fireSounds;

    // A new world keeps the sounds.
    Main::space = std::make_shared<platform::physics::Space>();
    Main::projectiles = std::make_shared<platform::ObjectList<Projectile>>();
    const auto loadsBefore = audio().loads.size();
    shoot(owner, Vec2(100, 100), Vec2(10, 0));
    // No further loads: the second arrow reuses the sounds it already has.
    EXPECT_EQ(audio().loads.size(), loadsBefore);
    EXPECT_EQ(Arrow::fireSounds, sounds);
}

}  // namespace
