// A long headless run of a real world with scripted draws: the people gather wood and build on
// their own while the player stands by.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/Main.h"
#include "game/objects/Building.h"
#include "game/objects/Temple.h"
#include "game/objects/Tree.h"
#include "support/GameFixture.h"

using namespace tallowmarsh;

class NpcWorldRunTest : public testsupport::GameFixture {};

TEST_F(NpcWorldRunTest, PeopleHarvestAndBuildOnTheirOwn) {
    startProgram();
    ASSERT_FALSE(Main::trees->isEmpty());
    ASSERT_FALSE(Main::npcs->isEmpty());

    std::vector<std::shared_ptr<Tree>> trees;
    for (const auto& tree : *Main::trees) trees.push_back(tree);
    struct Site {
        std::shared_ptr<Building> building;
        double complete;
    };
    std::vector<Site> sites;
    for (const auto& house : *Main::goodHouses) sites.push_back({house, house->complete});
    if (Main::temple) sites.push_back({Main::temple, Main::temple->complete});
    double woodBefore = 0;
    for (const auto& tree : trees) woodBefore += tree->remaining;
    const int housesBefore = Main::goodHouses->length();
    const int npcsBefore = Main::npcs->length();

    player().shootTimer = 1;  // the starting click must not shoot anybody
    click(790, 590);
    constexpr int totalFrames = 20000;
    for (int frame = 0; frame < totalFrames; ++frame) {
        if (frame % 1000 == 0) player().age = 1000;  // the player stands by and never grows old
        frames();
    }

    EXPECT_TRUE(player().alive);
    EXPECT_EQ(Main::tick, totalFrames) << "the world ran every frame";

    double woodAfter = 0;
    for (const auto& tree : trees) woodAfter += tree->destroyed ? 0 : tree->remaining;
    EXPECT_LE(woodAfter, woodBefore - 1.0) << "at least five logs were cut";

    int advanced = 0;
    for (const auto& site : sites) advanced += site.building->complete > site.complete ? 1 : 0;
    EXPECT_GE(advanced, 1) << "logs were delivered to a house or the temple";

    // Every finished house opened a new site and brought one person.
    int finished = 0;
    for (const auto& house : *Main::goodHouses) finished += house->complete >= 1 ? 1 : 0;
    EXPECT_GE(finished, 2);
    EXPECT_GT(Main::goodHouses->length(), housesBefore);
    EXPECT_EQ(Main::npcs->length(), npcsBefore + finished);

    for (const auto& npc : *Main::npcs) {
        const auto p = npc->body->position();
        EXPECT_GT(p.x, -20);
        EXPECT_LT(p.x, 820);
        EXPECT_GT(p.y, -20);
        EXPECT_LT(p.y, 620);
    }
}
