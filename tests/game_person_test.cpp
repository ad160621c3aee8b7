// Persons: construction, growth, old age, death and the shot toward a point.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "support/WorldFixture.h"

using namespace tallowmarsh;
using platform::physics::Vec2;
using testsupport::boundsOf;
using testsupport::commandsOf;
using Cmd = platform::GraphicsCommand::Type;

namespace {

// Adds nothing to WorldFixture. The tests use its root, its helpers for adding people and its
// random, whose pushed values are handed out in order and whose draws field counts how many were
// taken.
class PersonTest : public testsupport::WorldFixture {};

// Body and sprite both start at the exact fractional corner. Only the first update moves the
// sprite to whole pixels by dropping the fractions, so 100.6 becomes 100, not the 101 that
// rounding would give.
TEST_F(PersonTest, ConstructionPlacesBodyAndSpriteAtTheExactCornerUntilTheFirstUpdate) {
    const int drawsBefore = random.draws;
    // The second argument is the draw for the first shot timer. Here 0.999 gives 49, and in the
    // player tests 0.1 gives 5; both match floor(draw × 50).
    auto player = addPlayer(Vec2(100.6, 50.2), 0.999);
    EXPECT_EQ(random.draws - drawsBefore, 1);  // the person's only draw: its first shot timer
    EXPECT_EQ(player->shootTimer, 49);

    EXPECT_DOUBLE_EQ(player->body->position().x, 100.6);
    EXPECT_DOUBLE_EQ(player->body->position().y, 50.2);
    // The shape's bounds are local to the body: a 7 by 11 rectangle from the origin, whatever the
    // position.
    const auto b = boundsOf(*player->shape);
    EXPECT_DOUBLE_EQ(b.left, 0);
    EXPECT_DOUBLE_EQ(b.top, 0);
    EXPECT_DOUBLE_EQ(b.width(), 7);
    EXPECT_DOUBLE_EQ(b.height(), 11);
    EXPECT_DOUBLE_EQ(player->x, 100.6);
    EXPECT_DOUBLE_EQ(player->y, 50.2);
    EXPECT_EQ(tags::person(*player->body), player.get());
    EXPECT_EQ(player->body->blocks(), std::optional<bool>(true));
    EXPECT_EQ(tags::npc(*player->body), nullptr);
    EXPECT_FALSE(player->body->allowRotation());
    EXPECT_EQ(player->body->type(), platform::physics::BodyType::DYNAMIC);
    EXPECT_EQ(player->body->space(), Main::space.get());
    // The person's own group has ignore set. Its projectile group has it clear and hangs under the
    // person's group.
    EXPECT_TRUE(player->group->ignore);
    EXPECT_FALSE(player->projectileGroup->ignore);
    EXPECT_EQ(player->projectileGroup->group, player->group);
    EXPECT_EQ(player->body->group(), player->group);
    EXPECT_EQ(player->parent(), root.get());
    EXPECT_EQ(root->getChildAt(root->numChildren() - 1).get(), player.get());

    player->update();
    EXPECT_DOUBLE_EQ(player->x, 100);
    EXPECT_DOUBLE_EQ(player->y, 50);
}

// The look is drawn as one unrepeated, unsmoothed bitmap fill followed by one rectangle, with
// nothing else in the graphics.
TEST_F(PersonTest, RedrawFillsTheSevenByElevenRectangleWithTheLook) {
    auto npc = addNPC(Vec2(10, 10));
    const auto& commands = npc->graphics().commands();
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].type, Cmd::BeginBitmapFill);
    EXPECT_EQ(commands[0].bitmap, Assets::getBitmapData("img/npc.png"));
    EXPECT_FALSE(commands[0].matrix.has_value());
    EXPECT_FALSE(commands[0].repeat);
    EXPECT_FALSE(commands[0].smooth);
    EXPECT_EQ(commands[1].type, Cmd::DrawRect);
    EXPECT_DOUBLE_EQ(commands[1].x, 0);
    EXPECT_DOUBLE_EQ(commands[1].y, 0);
    EXPECT_DOUBLE_EQ(commands[1].w, 7);
    EXPECT_DOUBLE_EQ(commands[1].h, 11);
}

// Growth comes in steps. On each update that starts at an age ending in 1, from 101 up to 501, the
// shape is rebuilt at age/501 of full size and the sprite is scaled to match. Between those ages
// nothing changes, and the newborn at 100 is still drawn at full size. For example, the update
// starting at 291 gives a scale of about 0.581 and a rectangle of about 4.07 by 6.39.
TEST_F(PersonTest, AYoungPersonGrowsInStepsAtAgesEndingInOne) {
    auto npc = NPC::create(*root, Vec2(200, 200));  // a newborn: age 100
    ASSERT_EQ(npc->age, 100);
    struct Case {
        int ageBefore;  // the update that starts with this age
        double scale;   // the sprite's scale after it
        double size;    // the rectangle's size as a fraction of 7 by 11 after it
    };
    const Case cases[] = {
        {100, 1.0, 1.0},
        {101, 101 / 501.0, 101 / 501.0},
        {105, 101 / 501.0, 101 / 501.0},
        {110, 101 / 501.0, 101 / 501.0},
        {111, 111 / 501.0, 111 / 501.0},
        {291, 291 / 501.0, 291 / 501.0},
        {491, 491 / 501.0, 491 / 501.0},
        {500, 491 / 501.0, 491 / 501.0},
        {501, 1.0, 1.0},
        {502, 1.0, 1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ageBefore);
        while (npc->age < c.ageBefore) npc->Person::update();
        ASSERT_EQ(npc->age, c.ageBefore);
        const auto shapeBefore = npc->shape;
        // Person::update is called non-virtually, so only the shared person logic runs and any
        // override in NPC is bypassed.
        npc->Person::update();
        EXPECT_EQ(npc->age, c.ageBefore + 1);
        EXPECT_DOUBLE_EQ(npc->scaleX, c.scale);
        EXPECT_DOUBLE_EQ(npc->scaleY, c.scale);
        const auto b = boundsOf(*npc->shape);
        EXPECT_DOUBLE_EQ(b.left, 0);
        EXPECT_DOUBLE_EQ(b.top, 0);
        EXPECT_NEAR(b.width(), 7 * c.size, 1e-12);
        EXPECT_NEAR(b.height(), 11 * c.size, 1e-12);
        // The shape is rebuilt at 101, 111, 291, 491 and 501, and kept at 100, 105, 110, 500 and
        // 502.
        const bool rebuilt = c.ageBefore % 10 == 1 && c.ageBefore <= 501;
        EXPECT_EQ(npc->shape != shapeBefore, rebuilt);
        ASSERT_EQ(npc->body->shapes().size(), 1u);
        EXPECT_EQ(npc->body->shapes()[0], npc->shape);
        // Mass follows the rectangle's area divided by 1000: at full size, 7 × 11 / 1000 = 0.077.
        EXPECT_NEAR(npc->body->mass(), 7 * c.size * 11 * c.size / 1000.0, 1e-6);
    }
}

// Death resets the drawing scale to 1 but leaves in place the shrunken shape from the last growth
// step, here 291/501 of full size.
TEST_F(PersonTest, APersonKilledYoungKeepsItsSmallBodyButIsDrawnAtFullScale) {
    auto npc = NPC::create(*root, Vec2(200, 200));
    while (npc->age < 300) npc->Person::update();
    ASSERT_DOUBLE_EQ(npc->scaleX, 291 / 501.0);
    npc->kill(nullptr);
    npc->Person::update();
    EXPECT_DOUBLE_EQ(npc->scaleX, 1.0);
    EXPECT_DOUBLE_EQ(npc->scaleY, 1.0);
    EXPECT_NEAR(boundsOf(*npc->shape).width(), 7 * 291 / 501.0, 1e-12);
    EXPECT_EQ(npc->age, 300);  // a dead person no longer ages
}

// The update that starts at 8000 only ages the person to 8001. The next one starts above 8000 and
// kills without aging further. Player and NPC go through the same base update.
TEST_F(PersonTest, OldAgeKillsAtTheUpdateThatStartsAbove8000AndOnlyOnce) {
    auto player = addPlayer(Vec2(50, 50));
    auto npc = addNPC(Vec2(300, 300), 8000);
    player->age = 8000;
    for (Person* person : {static_cast<Person*>(player.get()), static_cast<Person*>(npc.get())}) {
        person->Person::update();
        EXPECT_TRUE(person->alive);
        EXPECT_EQ(person->age, 8001);
        EXPECT_DOUBLE_EQ(person->rotation, 0);
        // 0.9 is the kill's one draw; it is above one half, so the body turns by plus 90 degrees.
        random.push({0.9});
        person->Person::update();
        EXPECT_FALSE(person->alive);
        EXPECT_EQ(person->age, 8001);
        EXPECT_NEAR(person->rotation, 90, 1e-4);  // the turn shows in the update that kills
    }
    EXPECT_EQ(audio().countPlays("snd/death.wav"), 2);
    // Further updates of the dead neither replay the death sound nor add age.
    for (int i = 0; i < 3; ++i) {
        player->Person::update();
        npc->Person::update();
    }
    EXPECT_EQ(audio().countPlays("snd/death.wav"), 2);
    EXPECT_EQ(player->age, 8001);
    EXPECT_EQ(Main::ageLabel->text(), "DEAD");  // the virtual kill reached the player's own
}

// A kill takes one draw and turns the body a quarter turn. Draws up to 0.5, including 0.5 itself,
// give −π/2, and anything above gives +π/2. The kill also stops the body, switches to the dead
// look and redraws, but leaves the body in the space.
TEST_F(PersonTest, KillStopsTheBodyAndTurnsItByOneDraw) {
    struct Case {
        double draw;
        double radians;
    };
    const Case cases[] = {{0.0, -std::numbers::pi / 2},
                          {0.5, -std::numbers::pi / 2},
                          {0.5000001, std::numbers::pi / 2},
                          {0.99, std::numbers::pi / 2}};
    // The NPCs stand 60 apart so that bodies from earlier cases do not touch the next one.
    double x = 100;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.draw);
        auto npc = addNPC(Vec2(x, 100));
        x += 60;
        npc->body->setVelocity(Vec2(40, -30));
        const int drawsBefore = random.draws;
        random.push({c.draw});
        npc->kill(nullptr);
        EXPECT_EQ(random.draws - drawsBefore, 1);
        EXPECT_FALSE(npc->alive);
        EXPECT_NEAR(npc->body->velocity().length(), 0, 1e-9);
        EXPECT_NEAR(npc->body->rotation(), c.radians, 1e-6);
        EXPECT_EQ(npc->texture, Assets::getBitmapData("img/npc_dead.png"));
        ASSERT_EQ(npc->graphics().commands().size(), 2u);
        EXPECT_EQ(npc->graphics().commands()[0].bitmap, npc->texture);
        EXPECT_EQ(npc->body->space(), Main::space.get());  // the dead stay in the world
        npc->Person::update();
        // After an update, the sprite's rotation is the body's rotation in degrees: ±π/2 becomes
        // ±90.
        EXPECT_NEAR(npc->rotation, c.radians * 180 / std::numbers::pi, 1e-4);
    }
}

// A kill of someone already dead returns before any draw, turn, redraw or sound. The graphics
// revision shows whether the drawing was touched.
TEST_F(PersonTest, ASecondKillDrawsNothingPlaysNothingAndDrawsNothingNew) {
    auto npc = addNPC(Vec2(100, 100));
    random.push({0.9});
    npc->kill(nullptr);
    const double turned = npc->body->rotation();
    const auto revision = npc->graphics().revision();
    const int drawsBefore = random.draws;
    random.push({0.1});
    npc->Person::kill(nullptr);
    EXPECT_EQ(random.draws, drawsBefore);
    EXPECT_DOUBLE_EQ(npc->body->rotation(), turned);
    EXPECT_EQ(npc->graphics().revision(), revision);
    EXPECT_EQ(audio().countPlays("snd/death.wav"), 1);
}

// The arrow starts 3.5 right of and 11/3 below the body's corner, which is the middle of its width
// and a third of its height. Aiming at 303.5 gives the direction (100, 0). The arrow flies at 200
// along it plus the shooter's velocity, so a shooter moving at (30, −10) gives (230, −10).
TEST_F(PersonTest, FireAtAimsFromAThirdDownTheBodyAndAddsTheShootersVelocity) {
    struct Case {
        Vec2 shooterVelocity;
        Vec2 arrowVelocity;
    };
    const Case cases[] = {{Vec2(0, 0), Vec2(200, 0)}, {Vec2(30, -10), Vec2(230, -10)}};
    for (const auto& c : cases) {
        // Each case gets a fresh projectile list, so length and first see only this case's arrow.
        Main::projectiles = std::make_shared<platform::ObjectList<Projectile>>();
        auto npc = addNPC(Vec2(200, 100));
        npc->body->setVelocity(c.shooterVelocity);
        const int timerBefore = npc->shootTimer;
        random.push({0.0});
        npc->fireAt(Vec2(303.5, 100 + 11.0 / 3.0));
        ASSERT_EQ(Main::projectiles->length(), 1);
        const auto arrow = std::dynamic_pointer_cast<Arrow>(Main::projectiles->first());
        ASSERT_NE(arrow, nullptr);
        EXPECT_DOUBLE_EQ(arrow->body->position().x, 203.5);
        EXPECT_DOUBLE_EQ(arrow->body->position().y, 100 + 11.0 / 3.0);
        EXPECT_NEAR(arrow->body->velocity().x, c.arrowVelocity.x, 1e-3);
        EXPECT_NEAR(arrow->body->velocity().y, c.arrowVelocity.y, 1e-3);
        EXPECT_EQ(arrow->owner, npc);
        EXPECT_EQ(arrow->body->group(), npc->projectileGroup);
        EXPECT_EQ(arrow->parent(), root.get());
        EXPECT_EQ(npc->shootTimer, timerBefore);  // the base shot leaves the timer to the callers
        npc->kill(nullptr);                       // out of the way of the next case
    }
}

// A target equal to the start point leaves no direction, and a dead shooter fires nothing. In
// neither case is any of the three fire sounds played.
TEST_F(PersonTest, NoArrowFromTheDeadOrTowardTheStartPointItself) {
    auto npc = addNPC(Vec2(200, 100));
    npc->fireAt(Vec2(203.5, 100 + 11.0 / 3.0));  // no direction to fly in
    EXPECT_EQ(Main::projectiles->length(), 0);
    random.push({0.2});
    npc->kill(nullptr);
    npc->fireAt(Vec2(400, 100));
    EXPECT_EQ(Main::projectiles->length(), 0);
    EXPECT_EQ(audio().countPlays("fire0.wav") + audio().countPlays("fire1.wav") + audio().countPlays("fire2.wav"), 0);
}

}  // namespace
