// NPC states: construction, logs, conversion, calm, rage and death.
#include <gtest/gtest.h>

#include "support/WorldFixture.h"

using namespace tallowmarsh;
using platform::physics::Vec2;
using testsupport::commandsOf;
using Cmd = platform::GraphicsCommand::Type;

namespace {

class NpcTest : public testsupport::WorldFixture {
protected:
    // An arrow of `owner`, far from everybody, to pass to a kill.
    std::shared_ptr<Arrow> arrowOf(const std::shared_ptr<Person>& owner) {
        // One draw for the arrow's fire sound.
        random.push({0.0});
        // Placed at (780, 20) with no speed, so the arrow touches nobody; the kill reads only the
        // shooter through it.
        return Arrow::create(*root, Vec2(780, 20), Vec2(0, 0), owner->projectileGroup, owner);
    }
};

TEST_F(NpcTest, ConstructionTakesThreeDrawsTheLastTwoForItsTimers) {
    // 0.5 and 0.2, the last two draws, become pathTimer 25 and shootTimer 10, fifty times each;
    // the first draw's effect is not checked here.
    random.push({0.99, 0.5, 0.2});
    const int before = random.draws;
    auto npc = NPC::create(*root, Vec2(100, 120));
    EXPECT_EQ(random.draws - before, 3);
    EXPECT_EQ(npc->pathTimer, 25);
    EXPECT_EQ(npc->shootTimer, 10);
    // A calm NPC starts with exclaimTimer 60, which rage doubles to 120.
    EXPECT_EQ(npc->exclaimTimer, 60);
    EXPECT_FALSE(npc->angry);
    EXPECT_EQ(npc->target, nullptr);
    EXPECT_EQ(npc->age, 100);
    EXPECT_DOUBLE_EQ(npc->speed, 130);
    EXPECT_EQ(npc->texture, Assets::getBitmapData("img/npc.png"));
    EXPECT_EQ(tags::npc(*npc->body), npc.get());
    EXPECT_EQ(tags::person(*npc->body), npc.get());
    EXPECT_EQ(npc->parent(), root.get());
    EXPECT_TRUE(Main::npcs->isEmpty());  // the callers put it into the list
}

TEST_F(NpcTest, LogsShowTheLookOfTheState) {
    struct Case {
        bool converted;
        const char* withLog;
        const char* withoutLog;
    };
    const Case cases[] = {{false, "img/npc_log.png", "img/npc.png"},
                          {true, "img/npc_converted_log.png", "img/npc_converted.png"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.converted);
        auto npc = addNPC(Vec2(100, 100));
        // Set directly rather than through convert, so that only the texture choice is under test.
        npc->converted = c.converted;
        npc->getLog();
        EXPECT_TRUE(npc->hasLog);
        EXPECT_EQ(npc->texture, Assets::getBitmapData(c.withLog));
        // The first drawing command is the bitmap fill, so a texture change means a redraw.
        EXPECT_EQ(npc->graphics().commands().at(0).bitmap, npc->texture);
        npc->dropLog();
        EXPECT_FALSE(npc->hasLog);
        EXPECT_EQ(npc->texture, Assets::getBitmapData(c.withoutLog));
        // Each case's NPC is killed before the next one is added at the same spot.
        npc->kill(nullptr);
    }
}

TEST_F(NpcTest, AnAngryNpcTakingALogLooksCalmAndLosesItsMark) {
    // Age 600 passes the rage threshold of 500.
    auto npc = addNPC(Vec2(100, 100), 600);
    npc->rage();
    // Taking a log keeps angry true but shows the plain log texture and removes the exclamation
    // lines; an unconverted NPC fires nothing.
    npc->getLog();
    EXPECT_TRUE(npc->angry);
    EXPECT_EQ(npc->texture, Assets::getBitmapData("img/npc_log.png"));
    EXPECT_TRUE(commandsOf(npc->graphics(), Cmd::LineTo).empty());
    EXPECT_EQ(Main::projectiles->length(), 0);
}

TEST_F(NpcTest, AConvertedNpcWithAFreshLogShootsTheFirstEligibleNpcNearby) {
    auto hunter = addNPC(Vec2(100, 100));
    hunter->convert();
    auto friendNearby = addNPC(Vec2(120, 100));
    friendNearby->convert();
    auto corpse = addNPC(Vec2(100, 130));
    corpse->kill(nullptr);
    auto farAway = addNPC(Vec2(300, 300));

    hunter->getLog();  // only converted, dead or distant NPCs: no shot
    EXPECT_EQ(Main::projectiles->length(), 0);

    // At (140, 80) the prey lies inside the box around the hunter.
    auto prey = addNPC(Vec2(140, 80));
    hunter->dropLog();
    // The shoot timer before the shot, to show the shot leaves it unchanged.
    const int timerBefore = hunter->shootTimer;
    // The draw for the arrow's fire sound.
    random.push({0.0});
    hunter->getLog();
    ASSERT_EQ(Main::projectiles->length(), 1);
    const auto arrow = Main::projectiles->first();
    EXPECT_EQ(arrow->owner, hunter);
    // The launch point the test expects, (3.5, 11/3) off the hunter's corner at (100, 100), and
    // from there to the prey's centre.
    const Vec2 aim = prey->body->worldCOM().sub(Vec2(103.5, 100 + 11.0 / 3.0));
    const Vec2 v = arrow->body->velocity();
    // A cross product near zero means the velocity is parallel to the aim; the positive dot
    // product below rules out flying the opposite way.
    EXPECT_NEAR(v.x * aim.y - v.y * aim.x, 0, 1e-2);  // flying straight at the prey's centre
    EXPECT_GT(v.x * aim.x + v.y * aim.y, 0);
    EXPECT_EQ(hunter->texture, Assets::getBitmapData("img/npc_converted_log.png"));
    EXPECT_EQ(hunter->shootTimer, timerBefore);  // this shot is free
}

TEST_F(NpcTest, TheShotBoxIsCentredOnTheSpriteCorner) {
    // The box spans x 50..150 around a hunter whose sprite stands at (100, 100).
    struct Case {
        double preyX;
        bool shot;
    };
    // An NPC's body is 7 wide, so prey at 44 reaches 51 and overlaps the box, while at 42.9 it
    // ends at 49.9 and misses; 149 starts inside, and 150.5 starts past the edge.
    const Case cases[] = {{44, true}, {42.9, false}, {149, true}, {150.5, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.preyX);
        // A fresh world for each case, so earlier hunters and arrows cannot affect the count.
        WorldFixture::TearDown();
        WorldFixture::SetUp();
        auto hunter = addNPC(Vec2(100, 100));
        hunter->convert();
        addNPC(Vec2(c.preyX, 100));
        random.push({0.0});
        hunter->getLog();
        EXPECT_EQ(Main::projectiles->length(), c.shot ? 1 : 0);
    }
}

TEST_F(NpcTest, ConvertKeepsTheTargetEmptiesThePathAndSpeedsUp) {
    auto npc = addNPC(Vec2(100, 100));
    auto tree = addTree(Vec2(300, 300));
    // The target is set by hand and survives convert, while the path is replaced by an empty one.
    npc->target = tree;
    npc->getLog();
    npc->convert();
    EXPECT_TRUE(npc->converted);
    ASSERT_NE(npc->path, nullptr);
    EXPECT_TRUE(npc->path->isEmpty());
    EXPECT_EQ(npc->target, tree);
    // Converted speed is 250, up from 130.
    EXPECT_DOUBLE_EQ(npc->speed, 250);
    EXPECT_EQ(npc->texture, Assets::getBitmapData("img/npc_converted_log.png"));
}

TEST_F(NpcTest, RageNeedsFiveYears) {
    struct Case {
        int age;
        bool angry;
    };
    // The threshold is exactly 500.
    const Case cases[] = {{499, false}, {500, true}, {501, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.age);
        auto npc = addNPC(Vec2(100, 100), c.age);
        npc->rage();
        EXPECT_EQ(npc->angry, c.angry);
        // Rage raises speed from 130 to 250 and exclaimTimer from 60 to 120.
        EXPECT_DOUBLE_EQ(npc->speed, c.angry ? 250 : 130);
        EXPECT_EQ(npc->exclaimTimer, c.angry ? 120 : 60);
        EXPECT_EQ(npc->texture, Assets::getBitmapData(c.angry ? "img/npc_angry.png" : "img/npc.png"));
    }
}

TEST_F(NpcTest, RageDrawsARedExclamationMarkAboveTheHead) {
    auto npc = addNPC(Vec2(100, 100), 900);
    // The log is taken first, so rage shows the angry texture even while the NPC carries one.
    npc->getLog();
    npc->rage();
    const auto& g = npc->graphics();
    EXPECT_EQ(g.commands().at(0).bitmap, Assets::getBitmapData("img/npc_angry.png"));
    const auto moves = commandsOf(g, Cmd::MoveTo);
    const auto lines = commandsOf(g, Cmd::LineTo);
    ASSERT_EQ(moves.size(), 2u);
    ASSERT_EQ(lines.size(), 2u);
    // The mark is centred at x 3.5 over the sprite: a dot from y -10 to -11 and a bar from -14 to
    // -17.
    EXPECT_DOUBLE_EQ(moves[0].x, 3.5);
    EXPECT_DOUBLE_EQ(moves[0].y, -10);
    EXPECT_DOUBLE_EQ(lines[0].x, 3.5);
    EXPECT_DOUBLE_EQ(lines[0].y, -11);
    EXPECT_DOUBLE_EQ(moves[1].y, -14);
    EXPECT_DOUBLE_EQ(lines[1].y, -17);
    ASSERT_TRUE(g.currentLineStyle().has_value());
    // Line style: 2 thick, red, fully opaque.
    EXPECT_EQ(*g.currentLineStyle(), (platform::LineStyle{2, 0xFF0000, 1.0}));
}

TEST_F(NpcTest, RageAndCalmApplyTheirOwnGuards) {
    auto angry = addNPC(Vec2(100, 100), 900);
    angry->rage();
    angry->exclaimTimer = 5;
    angry->rage();  // already angry: no restart
    EXPECT_EQ(angry->exclaimTimer, 5);

    auto converted = addNPC(Vec2(150, 100), 900);
    converted->convert();
    // A converted NPC never rages, and calm keeps its converted speed of 250.
    converted->rage();
    EXPECT_FALSE(converted->angry);
    converted->calm();
    EXPECT_DOUBLE_EQ(converted->speed, 250);

    auto dead = addNPC(Vec2(200, 100), 900);
    dead->rage();
    dead->kill(nullptr);
    dead->calm();
    EXPECT_TRUE(dead->angry);  // the dead keep their last state
    auto deadCalm = addNPC(Vec2(250, 100), 900);
    deadCalm->kill(nullptr);
    // A dead NPC does not rage either.
    deadCalm->rage();
    EXPECT_FALSE(deadCalm->angry);

    auto calm = addNPC(Vec2(300, 100), 900);
    // Calming an NPC that is already calm leaves its drawing untouched, so the revision does not
    // change.
    const auto revision = calm->graphics().revision();
    calm->calm();
    EXPECT_EQ(calm->graphics().revision(), revision);

    // Calm after a log returns speed to 130 and shows the log texture, but leaves exclaimTimer
    // where it was.
    angry->getLog();
    angry->calm();
    EXPECT_FALSE(angry->angry);
    EXPECT_DOUBLE_EQ(angry->speed, 130);
    EXPECT_EQ(angry->texture, Assets::getBitmapData("img/npc_log.png"));
    EXPECT_EQ(angry->exclaimTimer, 5);
}

TEST_F(NpcTest, ClearPathGivesANewEmptyList) {
    auto npc = addNPC(Vec2(100, 100));
    // There is no path until the first clear.
    EXPECT_EQ(npc->path, nullptr);
    npc->clearPath();
    ASSERT_NE(npc->path, nullptr);
    const auto first = npc->path;
    first->push(std::make_shared<PathStep>(0, 0, nullptr));
    npc->clearPath();
    // A new list rather than the old one emptied, so anything that holds the old list keeps its
    // step.
    EXPECT_NE(npc->path, first);
    EXPECT_TRUE(npc->path->isEmpty());
}

TEST_F(NpcTest, AConvertedShootersKillEnragesTheCalmWithinTheBox) {
    auto player = addPlayer(Vec2(700, 550));
    auto victim = addNPC(Vec2(300, 300));
    // The box spans x 150..450 and y 150..450 around the victim's corner.
    auto leftEdge = addNPC(Vec2(145, 300), 600);  // reaches into the box by 2 pixels
    auto rightEdge = addNPC(Vec2(449, 300), 600);
    auto outside = addNPC(Vec2(455, 300), 600);
    auto above = addNPC(Vec2(300, 140), 600);  // reaches y 151
    auto young = addNPC(Vec2(320, 300), 499);
    auto converted = addNPC(Vec2(340, 300), 600);
    converted->convert();
    auto alreadyAngry = addNPC(Vec2(360, 300), 600);
    alreadyAngry->rage();
    alreadyAngry->exclaimTimer = 7;

    // The player shoots here, and its arrow enrages onlookers the way a converted shooter's arrow
    // does, as the test's name says.
    victim->kill(arrowOf(player).get());
    EXPECT_FALSE(victim->alive);
    EXPECT_FALSE(victim->angry);
    EXPECT_TRUE(leftEdge->angry);
    EXPECT_TRUE(rightEdge->angry);
    EXPECT_TRUE(above->angry);
    EXPECT_FALSE(outside->angry);
    EXPECT_FALSE(young->angry);
    EXPECT_FALSE(converted->angry);
    // Already angry: the timer stays at 7, with no restart.
    EXPECT_EQ(alreadyAngry->exclaimTimer, 7);
    // The victim shows the dead texture.
    EXPECT_EQ(victim->texture, Assets::getBitmapData("img/npc_dead.png"));
}

TEST_F(NpcTest, OnlyAConvertedShootersArrowEnrages) {
    struct Case {
        const char* name;
        bool shooterConverted;
        bool withArrow;
        bool victimAlreadyDead;
        bool enraged;
    };
    // Without an arrow the death counts as old age, and nobody is enraged.
    const Case cases[] = {{"unconverted shooter", false, true, false, false},
                          {"old age", false, false, false, false},
                          {"converted shooter", true, true, false, true},
                          {"converted shooter, victim already dead", true, true, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WorldFixture::TearDown();
        WorldFixture::SetUp();
        auto shooter = addNPC(Vec2(700, 500), 900);
        if (c.shooterConverted) shooter->convert();
        auto victim = addNPC(Vec2(300, 300));
        auto onlooker = addNPC(Vec2(330, 300), 900);
        // A victim killed earlier is killed again; the converted shooter's arrow still enrages,
        // but no second death sound plays.
        if (c.victimAlreadyDead) victim->kill(nullptr);
        const int deathsBefore = audio().countPlays("snd/death.wav");
        const auto arrow = c.withArrow ? arrowOf(shooter) : nullptr;
        victim->kill(arrow.get());
        EXPECT_FALSE(victim->alive);
        EXPECT_EQ(onlooker->angry, c.enraged);
        // A death sound plays only when a living victim dies.
        EXPECT_EQ(audio().countPlays("snd/death.wav") - deathsBefore, c.victimAlreadyDead ? 0 : 1);
    }
}

}  // namespace
