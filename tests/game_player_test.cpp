// The player's person: movement, shots, logs by touch and the game-over summary.
#include <gtest/gtest.h>

#include <string>

#include "support/WorldFixture.h"

using namespace tallowmarsh;
using platform::physics::Vec2;
using testsupport::commandsOf;
using Cmd = platform::GraphicsCommand::Type;

namespace {

// Adds nothing to WorldFixture; every test builds its own player and world pieces.
class PlayerTest : public testsupport::WorldFixture {};

// A player is created already converted, at age 1000, with speed 150 and no key or conversion
// pending.
TEST_F(PlayerTest, StartsConvertedAtTenYearsWithItsOwnLook) {
    auto player = addPlayer(Vec2(100, 100));
    EXPECT_TRUE(player->converted);
    EXPECT_EQ(player->age, 1000);
    EXPECT_DOUBLE_EQ(player->speed, 150);
    EXPECT_EQ(player->texture, Assets::getBitmapData("img/player.png"));
    EXPECT_NE(player->convertSound, nullptr);
    EXPECT_EQ(player->deathTick, 0);
    EXPECT_FALSE(player->up || player->down || player->left || player->right || player->converting);
    // One update adds one to the age and writes the whole hundreds of the age to the label, so
    // 1001 shows as 10.
    player->update();
    EXPECT_EQ(player->age, 1001);
    EXPECT_EQ(Main::ageLabel->text(), "10");
}

// The label shows the age after the update's increment, in whole hundreds: 1099 shows 10 and 1100
// shows 11. Speed stays at 150 up to age 5000 and then falls by 0.01 per unit of age. So 5001
// gives 149.99 and 8000 gives 120, which matches 150 − (age − 5000) / 100.
TEST_F(PlayerTest, SpeedDeclinesOnlyAfterFiftyYears) {
    struct Case {
        int ageBefore;
        double speed;
        std::string label;
    };
    const Case cases[] = {
        {1098, 150, "10"}, {1099, 150, "11"}, {4999, 150, "50"}, {5000, 149.99, "50"}, {7999, 120, "80"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ageBefore);
        auto player = addPlayer(Vec2(100, 100));
        player->age = c.ageBefore;
        player->update();
        EXPECT_DOUBLE_EQ(player->speed, c.speed);
        EXPECT_EQ(Main::ageLabel->text(), c.label);
    }
}

// Each update first multiplies the velocity by 0.7, then adds the key push, then caps its length
// at the speed. Opposite keys cancel, so a velocity of 100 only damps to 70. Too fast without
// keys: (300, 400) damps to (210, 280), of length 350, and is scaled down to length 150, giving
// (90, 120). A lone 215 damps to 150.5, just over 150, which shows the cap applies after damping.
TEST_F(PlayerTest, VelocityIsDampedThenPushedByTheKeysThenCapped) {
    struct Case {
        const char* name;
        bool up, down, left, right;
        Vec2 velocityBefore;
        Vec2 velocityAfter;
    };
    const Case cases[] = {
        {"no key: damped", false, false, false, false, Vec2(100, 0), Vec2(70, 0)},
        {"opposite keys cancel", true, true, false, false, Vec2(100, 0), Vec2(70, 0)},
        {"one key: capped to the speed", true, false, false, false, Vec2(0, 0), Vec2(0, -150)},
        {"two keys at right angles: diagonal of length speed", false, true, false, true, Vec2(0, 0),
         Vec2(150 / std::sqrt(2.0), 150 / std::sqrt(2.0))},
        {"too fast without keys: capped", false, false, false, false, Vec2(300, 400), Vec2(90, 120)},
        {"a little too fast: capped", false, false, false, false, Vec2(215, 0), Vec2(150, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto player = addPlayer(Vec2(100, 100));
        player->up = c.up;
        player->down = c.down;
        player->left = c.left;
        player->right = c.right;
        player->body->setVelocity(c.velocityBefore);
        player->update();
        EXPECT_NEAR(player->body->velocity().x, c.velocityAfter.x, 1e-3);
        EXPECT_NEAR(player->body->velocity().y, c.velocityAfter.y, 1e-3);
    }
}

// The key push is applied in update. After a physics step, the next update finds the body moving
// at the capped 150 and already right of where it started.
TEST_F(PlayerTest, AKeyImpulseMovesTheBodyAtTheCappedSpeedAfterTheStep) {
    auto player = addPlayer(Vec2(300, 300));
    player->right = true;
    player->update();
    step();
    player->update();
    EXPECT_NEAR(player->body->velocity().length(), 150, 1e-3);
    EXPECT_GT(player->body->position().x, 300);
}

// The draw 0.1 gives a 5-frame timer. An update of a living player takes one off; an update of a
// dead one takes nothing.
TEST_F(PlayerTest, TheShotTimerCountsDownOnlyWhileAlive) {
    auto player = addPlayer(Vec2(100, 100), 0.1);  // 5 frames
    player->update();
    EXPECT_EQ(player->shootTimer, 4);
    player->kill(nullptr);
    player->update();
    EXPECT_EQ(player->shootTimer, 4);
}

// With the timer still at 5, a click is ignored entirely: no arrow, no new timer, the log kept and
// the graphics untouched.
TEST_F(PlayerTest, AClickInsideTheCooldownDoesNothing) {
    auto player = addPlayer(Vec2(100, 100), 0.1);
    player->getLog();
    const auto revision = player->graphics().revision();
    player->fireAt(Vec2(400, 400));
    EXPECT_EQ(Main::projectiles->length(), 0);
    EXPECT_EQ(player->shootTimer, 5);
    EXPECT_TRUE(player->hasLog);
    EXPECT_EQ(player->graphics().revision(), revision);
}

// With the default draw the timer is already spent, so the click fires, resets the timer to 30,
// drops the log and restores the plain look. The click right after it falls inside the new
// cooldown.
TEST_F(PlayerTest, AShotOnceTheTimerRanOutFiresSetsThirtyAndDropsTheLog) {
    auto player = addPlayer(Vec2(100, 100));
    player->getLog();
    random.push({0.5});
    player->fireAt(Vec2(400, 400));
    EXPECT_EQ(Main::projectiles->length(), 1);
    EXPECT_EQ(player->shootTimer, 30);
    EXPECT_FALSE(player->hasLog);
    EXPECT_EQ(player->texture, Assets::getBitmapData("img/player.png"));
    player->fireAt(Vec2(400, 400));
    EXPECT_EQ(Main::projectiles->length(), 1);
}

// Death blocks only the arrow. The click still sets the timer to 30 and drops the log, and since
// the dead do not count down, the timer stays at 30.
TEST_F(PlayerTest, ADeadPlayersClickFiresNothingButStillCostsTheLogAndTheTimer) {
    auto player = addPlayer(Vec2(100, 100));
    player->getLog();
    player->kill(nullptr);
    player->fireAt(Vec2(400, 400));
    EXPECT_EQ(Main::projectiles->length(), 0);
    EXPECT_EQ(player->shootTimer, 30);
    EXPECT_FALSE(player->hasLog);
    EXPECT_EQ(player->texture, Assets::getBitmapData("img/player.png"));
    player->update();
    EXPECT_EQ(player->shootTimer, 30);  // the dead do not count down
}

// Taking and dropping a log each switch the texture and redraw at once, so the first fill command
// uses the current look.
TEST_F(PlayerTest, LogsComeAndGoWithTheirLooks) {
    auto player = addPlayer(Vec2(100, 100));
    player->getLog();
    EXPECT_TRUE(player->hasLog);
    EXPECT_EQ(player->texture, Assets::getBitmapData("img/player_log.png"));
    EXPECT_EQ(player->graphics().commands().at(0).bitmap, player->texture);
    player->dropLog();
    EXPECT_FALSE(player->hasLog);
    EXPECT_EQ(player->graphics().commands().at(0).bitmap, Assets::getBitmapData("img/player.png"));
}

// Each update of a dead player adds to root's graphics a black fill at alpha 0.03 and an 800 by
// 600 rectangle, so the screen darkens step by step; two updates leave two of each. The velocity
// is still damped: 100 × 0.7 × 0.7 = 49.
TEST_F(PlayerTest, TheDeadPlayerDarkensTheWorldFrameByFrame) {
    auto player = addPlayer(Vec2(100, 100));
    player->update();
    EXPECT_TRUE(commandsOf(root->graphics(), Cmd::DrawRect).empty());
    player->kill(nullptr);
    player->body->setVelocity(Vec2(100, 0));
    player->update();
    player->update();
    const auto fills = commandsOf(root->graphics(), Cmd::BeginFill);
    const auto rects = commandsOf(root->graphics(), Cmd::DrawRect);
    ASSERT_EQ(fills.size(), 2u);
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(fills[0].color, 0x000000u);
    EXPECT_DOUBLE_EQ(fills[0].alpha, 0.03);
    EXPECT_DOUBLE_EQ(rects[1].x, 0);
    EXPECT_DOUBLE_EQ(rects[1].y, 0);
    EXPECT_DOUBLE_EQ(rects[1].w, 800);
    EXPECT_DOUBLE_EQ(rects[1].h, 600);
    EXPECT_NEAR(player->body->velocity().x, 49, 1e-3);  // damped also while dead
    EXPECT_EQ(Main::ageLabel->text(), "DEAD");          // no age text once dead
}

// Places the player so that its body overlaps the left edge of a box at `site` by half a pixel.
Vec2 besideLeftEdge(const Vec2& site) {
    // The player is 7 wide, so its right edge lands at site.x + 0.5. It sits 2 lower than the
    // box's top.
    return Vec2(site.x - 6.5, site.y + 2);
}

// Touching a tree takes one log and lowers the tree's remaining from 1.0 to 0.8. While a log is
// carried, touching gives nothing more.
TEST_F(PlayerTest, TouchingATreeWithoutALogTakesOne) {
    auto tree = addTree(Vec2(200, 200));
    auto player = addPlayer(besideLeftEdge(Vec2(200, 200)));
    step();
    player->update();
    EXPECT_TRUE(player->hasLog);
    EXPECT_EQ(player->texture, Assets::getBitmapData("img/player_log.png"));
    EXPECT_DOUBLE_EQ(tree->remaining, 0.8);
    step();
    player->update();  // carrying a log: the tree gives nothing more
    EXPECT_DOUBLE_EQ(tree->remaining, 0.8);
}

// The player's right edge at 200.5 overlaps the house's left edge by half a pixel. By the numbers
// in these cases, a new house stands at 0.1 and each log adds 0.1, so one delivery gives 0.2.
TEST_F(PlayerTest, TouchingAnUnfinishedBuildingWithALogDeliversIt) {
    auto house = addGoodHouse(Vec2(200, 200));
    auto player = addPlayer(Vec2(193.5, 207));  // the built part is the lower 5 rows
    player->getLog();
    step();
    player->update();
    EXPECT_FALSE(player->hasLog);
    EXPECT_DOUBLE_EQ(house->complete, 0.2);
    EXPECT_EQ(player->age, 1001);  // a house costs no age
}

// Other people's logs raise a house into a player who has long stood still on top of its site.
TEST_F(PlayerTest, APlayerStandingStillDeliversToAHouseRisingIntoIt) {
    auto house = addGoodHouse(Vec2(200, 200));  // the foundation fills rows 210 to 215
    auto builder = addNPC(Vec2(500, 500));
    auto player = addPlayer(Vec2(204, 198));  // 1 px above the foundation
    player->getLog();
    // Sixty frames pass with no keys pressed, so the player stays where it stands while the house
    // is still below its feet.
    for (int frame = 0; frame < 60; ++frame) {
        step();
        player->update();
    }
    ASSERT_TRUE(player->hasLog);
    house->construct(builder.get());
    house->construct(builder.get());  // now up to row 208: 1 px into the player's feet
    step();
    player->update();
    EXPECT_FALSE(player->hasLog);
    EXPECT_DOUBLE_EQ(house->complete, 0.4);  // the foundation, two logs and the delivered one
}

// A house at 1.0 takes no log, and the player keeps carrying it.
TEST_F(PlayerTest, AFinishedBuildingLeavesTheLogWithThePlayer) {
    auto house = addGoodHouse(Vec2(200, 200));
    house->complete = 1.0;
    auto player = addPlayer(Vec2(193.5, 207));
    player->getLog();
    step();
    player->update();
    EXPECT_TRUE(player->hasLog);
    EXPECT_DOUBLE_EQ(house->complete, 1.0);
}

// The player spans 199.8 to 206.8. It overlaps the tree, which ends at 200, by 0.2, and the house,
// which starts at 206.5, by 0.3. Touches are handled in the order the engine lists them, so the
// log taken from the tree is delivered to the house within the same update.
TEST_F(PlayerTest, TouchingATreeAndABuildingInOneUpdateDeliversWhenTheTreeIsListedFirst) {
    // A house right of the player and a tree left of it, both touched at once.
    auto tree = addTree(Vec2(188, 198));
    auto house = addGoodHouse(Vec2(206.5, 200));
    auto player = addPlayer(Vec2(199.8, 208));
    step();
    const auto touched = player->body->interactingBodies();
    const int treeAt =
        testsupport::listedAt(touched, [&](const platform::physics::Body& b) { return tags::tree(b) == tree.get(); });
    const int houseAt = testsupport::listedAt(
        touched, [&](const platform::physics::Body& b) { return tags::building(b) == house.get(); });
    ASSERT_GE(treeAt, 0);
    ASSERT_GE(houseAt, 0);
    ASSERT_LT(treeAt, houseAt) << "the layout relies on the engine listing the tree first";
    player->update();
    EXPECT_DOUBLE_EQ(tree->remaining, 0.8);
    EXPECT_FALSE(player->hasLog);
    EXPECT_DOUBLE_EQ(house->complete, 0.2);
}

// Only one log is taken however many trees touch, and it comes from whichever tree the engine
// lists first.
TEST_F(PlayerTest, TouchingTwoTreesAtOnceTakesOneLogFromTheTreeListedFirst) {
    auto leftTree = addTree(Vec2(188, 198));
    auto rightTree = addTree(Vec2(206.5, 198));
    auto player = addPlayer(Vec2(199.8, 205));
    step();
    const auto touched = player->body->interactingBodies();
    const int leftAt = testsupport::listedAt(
        touched, [&](const platform::physics::Body& b) { return tags::tree(b) == leftTree.get(); });
    const int rightAt = testsupport::listedAt(
        touched, [&](const platform::physics::Body& b) { return tags::tree(b) == rightTree.get(); });
    ASSERT_GE(leftAt, 0);
    ASSERT_GE(rightAt, 0);
    player->update();
    EXPECT_TRUE(player->hasLog);
    EXPECT_DOUBLE_EQ(leftTree->remaining, leftAt < rightAt ? 0.8 : 1.0);
    EXPECT_DOUBLE_EQ(rightTree->remaining, leftAt < rightAt ? 1.0 : 0.8);
}

// Taking a log does not depend on being alive: the body, turned by the 0.1 draw, still overlaps
// the tree after the step.
TEST_F(PlayerTest, ADeadPlayerLyingAgainstATreeStillTakesALog) {
    auto tree = addTree(Vec2(200, 200));
    auto player = addPlayer(besideLeftEdge(Vec2(200, 200)));
    random.push({0.1});  // falls to the right, its body still over the tree's edge
    player->kill(nullptr);
    step();
    player->update();
    EXPECT_TRUE(player->hasLog);
    EXPECT_DOUBLE_EQ(tree->remaining, 0.8);
}

TEST_F(PlayerTest, TheSummaryShowsAgeCostAndGloryByteForByte) {
    struct Case {
        const char* name;
        bool withTemple;
        double complete;
        int glory;
    };
    const Case cases[] = {{"no temple", false, 0, 0},
                          {"temple without logs", true, -0.009999999999999995, 0},
                          {"almost finished", true, 0.999, 99},
                          {"finished", true, 1.0000000000000009, 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the temple keeps an earlier case's temple from being counted.
        Main::temple = nullptr;
        if (c.withTemple) addTemple(Vec2(600, 400))->complete = c.complete;
        auto player = addPlayer(Vec2(100, 100));
        player->age = 2345;
        player->kill(nullptr);
        EXPECT_EQ(Main::yrsLabel->text(), "Age: 23yrs\nCost: \nGlory: " + std::to_string(c.glory) + "%\nR to restart");
        EXPECT_DOUBLE_EQ(Main::yrsLabel->x, 4);
        EXPECT_DOUBLE_EQ(Main::yrsLabel->y, 50);
        EXPECT_EQ(Main::ageLabel->text(), "DEAD");
    }
}

// The five NPCs killed at ages 600 to 604 count as a cost; the one killed at 8001 and the live one
// add nothing. Each cost adds a child to root. Icon i stands at x = 80 + 14i, y = 93, turned 90
// degrees, and is drawn with a repeated dead-look fill over 7 by 11.
TEST_F(PlayerTest, TheCostIconsStandInARowOnePerNpcKilledBeforeOldAge) {
    auto player = addPlayer(Vec2(100, 100));
    for (int i = 0; i < 5; ++i) addNPC(Vec2(200 + 20 * i, 300), 600 + i)->kill(nullptr);
    addNPC(Vec2(200, 400), 8001)->kill(nullptr);  // died of old age: no cost
    addNPC(Vec2(240, 400), 7999);                 // alive: no cost
    const int childrenBefore = root->numChildren();
    player->kill(nullptr);
    ASSERT_EQ(root->numChildren(), childrenBefore + 5);
    const auto deadLook = Assets::getBitmapData("img/npc_dead.png");
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const auto icon = root->getChildAt(childrenBefore + i);
        EXPECT_DOUBLE_EQ(icon->x, 80 + 14 * i);
        EXPECT_DOUBLE_EQ(icon->y, 93);
        EXPECT_DOUBLE_EQ(icon->rotation, 90);
        const auto rects = commandsOf(icon->graphics(), Cmd::DrawRect);
        const auto fills = commandsOf(icon->graphics(), Cmd::BeginBitmapFill);
        ASSERT_EQ(rects.size(), 1u);
        ASSERT_EQ(fills.size(), 1u);
        EXPECT_EQ(fills[0].bitmap, deadLook);
        EXPECT_FALSE(fills[0].matrix.has_value());
        EXPECT_TRUE(fills[0].repeat);
        EXPECT_FALSE(fills[0].smooth);
        EXPECT_DOUBLE_EQ(rects[0].w, 7);
        EXPECT_DOUBLE_EQ(rects[0].h, 11);
        ASSERT_TRUE(icon->graphics().currentLineStyle().has_value());
        EXPECT_EQ(*icon->graphics().currentLineStyle(), (platform::LineStyle{0, 0x000000, 0}));
    }
}

// The player's death stores Main::tick, clears anger on living NPCs and resets their speed to 130,
// but leaves dead ones angry. A second kill changes nothing: not the tick, the children, the
// summary or the re-angered NPC. The death-sound count holds at 2, one for deadAngry and one for
// the player.
TEST_F(PlayerTest, DeathRecordsTheTickCalmsEveryNpcAndHappensOnce) {
    auto player = addPlayer(Vec2(100, 100));
    auto angry = addNPC(Vec2(300, 300), 900);
    angry->rage();
    auto deadAngry = addNPC(Vec2(400, 300), 900);
    deadAngry->rage();
    deadAngry->kill(nullptr);
    Main::tick = 77;
    player->kill(nullptr);
    EXPECT_EQ(player->deathTick, 77);
    EXPECT_FALSE(angry->angry);
    EXPECT_DOUBLE_EQ(angry->speed, 130);
    EXPECT_TRUE(deadAngry->angry);  // calming leaves the dead alone

    const int children = root->numChildren();
    const std::string summary = Main::yrsLabel->text();
    angry->rage();
    Main::tick = 90;
    player->kill(nullptr);
    EXPECT_EQ(player->deathTick, 77);
    EXPECT_EQ(root->numChildren(), children);
    EXPECT_EQ(Main::yrsLabel->text(), summary);
    EXPECT_TRUE(angry->angry);
    EXPECT_EQ(audio().countPlays("snd/death.wav"), 2);
}

}  // namespace
