// The whole game headless: start screen, running frames, restarts and the end of a game.
#include <gtest/gtest.h>

#include "support/GameFixture.h"

using namespace tallowmarsh;

namespace {

class WorldTest : public testsupport::GameFixture {
protected:
    // Counts the stage's text fields; the age and summary labels make two.
    int labelsOnStage() {
        int n = 0;
        for (const auto& child : stage().children())
            if (std::dynamic_pointer_cast<platform::TextField>(child)) ++n;
        return n;
    }
};

// Before the first click, frames change nothing: the tick, the age and the player's position stay
// put. After it, each frame adds one to both tick and age.
TEST_F(WorldTest, TheTickStaysZeroUntilTheFirstClick) {
    startProgram();
    const platform::physics::Vec2 start = player().body->position();
    frames(10);
    EXPECT_EQ(Main::tick, 0);
    EXPECT_FALSE(Main::started);
    EXPECT_EQ(player().age, 1000);
    EXPECT_EQ(player().body->position(), start);
    click(400, 300);
    EXPECT_TRUE(Main::started);
    EXPECT_EQ(Main::startedOverlay, nullptr);
    frames(3);
    EXPECT_EQ(Main::tick, 3);
    EXPECT_EQ(player().age, 1003);
}

// Key code 82, the R of the summary's restart line, rebuilds the world with a new player and a new
// space and runs one frame straight away, so the tick reads 1 before any further frame.
TEST_F(WorldTest, RDuringPlayRebuildsTheWorldAndRunsItsFirstFrameAtOnce) {
    startProgram();
    click(400, 300);
    frames(20);
    const auto oldPlayer = Main::players.at(0);
    const auto oldSpace = Main::space;
    keyDown(82);
    EXPECT_EQ(Main::tick, 1);
    EXPECT_NE(Main::players.at(0), oldPlayer);
    EXPECT_NE(Main::space, oldSpace);
    EXPECT_FALSE(Main::m->contains(oldPlayer.get()));
    frames(1);
    EXPECT_EQ(Main::tick, 2);
}

// On the start screen, R only removes the overlay and its label; the game still waits for a click
// before frames count.
TEST_F(WorldTest, ROnTheStartScreenRemovesTheOverlayButTheWorldWaitsForAClick) {
    startProgram();
    const auto overlay = Main::startedOverlay;
    const auto label = Main::startLabel;
    ASSERT_NE(overlay, nullptr);
    ASSERT_NE(label, nullptr);
    ASSERT_TRUE(Main::m->contains(overlay.get()));
    ASSERT_TRUE(Main::m->contains(label.get()));
    keyDown(82);
    EXPECT_FALSE(Main::m->contains(overlay.get()));
    EXPECT_FALSE(Main::m->contains(label.get()));
    EXPECT_FALSE(Main::started);
    frames(10);
    EXPECT_EQ(Main::tick, 0);
    EXPECT_EQ(player().age, 1000);
    click(400, 300);
    frames(2);
    EXPECT_EQ(Main::tick, 2);
}

// With the timer cleared, the starting click also fires and sets the timer to 30. Ten frames later
// the timer is 20 and a click does nothing. Twenty more frames bring it to 0, so the next click
// fires again.
TEST_F(WorldTest, TheFirstClickStartsTheGameAndIsAShotWhenTheTimerAllows) {
    startProgram();
    player().shootTimer = 0;
    click(10, 590);
    EXPECT_TRUE(Main::started);
    ASSERT_EQ(Main::projectiles->length(), 1);
    EXPECT_EQ(Main::projectiles->first()->owner.get(), &player());
    EXPECT_EQ(player().shootTimer, 30);
    frames(10);
    click(10, 590);  // inside the cooldown: nothing
    EXPECT_EQ(player().shootTimer, 20);
    // The first arrow may already be gone by now, so at most one is required.
    EXPECT_LE(Main::projectiles->length(), 1);
    frames(20);
    click(790, 10);
    EXPECT_EQ(player().shootTimer, 30);
}

// Repeated resets, before and after starting, replace the two labels rather than adding more.
TEST_F(WorldTest, TwoResetsNeverLeaveTwoAgeLabels) {
    startProgram();
    EXPECT_EQ(labelsOnStage(), 2);
    keyDown(82);
    keyDown(82);
    EXPECT_EQ(labelsOnStage(), 2);
    click(400, 300);
    keyDown(82);
    keyDown(82);
    EXPECT_EQ(labelsOnStage(), 2);
    EXPECT_TRUE(stage().contains(Main::ageLabel.get()));
    EXPECT_TRUE(stage().contains(Main::yrsLabel.get()));
    EXPECT_EQ(Main::ageLabel->text(), "10");
}

// Key code 75 kills the player. The world runs 31 more frames from the death tick, then stands
// still until R restarts it at tick 1. When the player is killed on the start screen, the death
// tick is 0 and a click is still needed to run those frames.
TEST_F(WorldTest, TheWorldRunsThirtyOneFramesFromThePlayersDeathThenStandsStill) {
    struct Case {
        const char* name;
        int framesBeforeDeath;  // -1: killed on the start screen
    };
    const Case cases[] = {{"killed in play", 5}, {"killed on the start screen", -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh fixture.
        TearDown();
        SetUp();
        startProgram();
        if (c.framesBeforeDeath >= 0) {
            click(400, 300);
            frames(c.framesBeforeDeath);
        }
        keyDown(75);
        const int deathTick = player().deathTick;
        EXPECT_EQ(deathTick, std::max(c.framesBeforeDeath, 0));
        EXPECT_EQ(Main::ageLabel->text(), "DEAD");
        if (c.framesBeforeDeath < 0) click(400, 300);
        frames(30);
        EXPECT_EQ(Main::tick, deathTick + 30);
        frames(1);
        EXPECT_EQ(Main::tick, deathTick + 31);
        frames(50);
        EXPECT_EQ(Main::tick, deathTick + 31);
        keyDown(82);
        EXPECT_EQ(Main::tick, 1);
        EXPECT_TRUE(player().alive);
    }
}

// Two NPCs targeting each other form a cycle of shared pointers. The weak pointers show that the
// restart still frees them, along with the old player and the old space.
TEST_F(WorldTest, ARestartReleasesTheOldWorldEvenWhenPeopleTargetEachOther) {
    startProgram();
    click(400, 300);
    frames(5);
    std::vector<std::shared_ptr<NPC>> people;
    for (const auto& npc : *Main::npcs) people.push_back(npc);
    ASSERT_GE(people.size(), 2u);
    // A hunter and its prey hold each other.
    people[0]->target = people[1];
    people[1]->target = people[0];
    const std::weak_ptr<NPC> first = people[0];
    const std::weak_ptr<NPC> second = people[1];
    const std::weak_ptr<Player> oldPlayer = Main::players.at(0);
    const std::weak_ptr<platform::physics::Space> oldSpace = Main::space;
    people.clear();
    keyDown(82);
    EXPECT_TRUE(first.expired());
    EXPECT_TRUE(second.expired());
    EXPECT_TRUE(oldPlayer.expired());
    EXPECT_TRUE(oldSpace.expired());
}

}  // namespace
