// Buildings: good houses and the temple, log by log.
#include <gtest/gtest.h>

#include "support/WorldFixture.h"

using namespace tallowmarsh;
using platform::physics::Vec2;
using testsupport::boundsOf;
using testsupport::commandsOf;
using Cmd = platform::GraphicsCommand::Type;

namespace {

// Adds builtHeight, which checks the body shape and the drawing against each other before it
// returns the height.
class BuildingTest : public testsupport::WorldFixture {
protected:
    // The built height: the body's rectangle and the drawing agree on it and stand on the bottom.
    static double builtHeight(const Building& building) {
        // The shape's bottom sits at the full h and it spans the full w, so the built part grows
        // upward from the ground line.
        const auto b = boundsOf(*building.shape);
        EXPECT_DOUBLE_EQ(b.bottom, building.h);
        EXPECT_DOUBLE_EQ(b.width(), building.w);
        const auto rects = commandsOf(building.graphics(), Cmd::DrawRect);
        EXPECT_EQ(rects.size(), 1u);
        // The guard makes an empty command list fail only the count check rather than index
        // rects[0].
        if (!rects.empty()) {
            EXPECT_DOUBLE_EQ(rects[0].h, b.height());
        }
        return b.height();
    }
};

TEST_F(BuildingTest, AGoodHouseRisesLogByLogAndTakesTenLogsAfterItsFoundation) {
    struct Case {
        double complete;
        int built;
    };
    // Each log adds 0.1 to complete, starting from the foundation's 0.1, so the expected values
    // are the running float sums written out exactly as DOUBLE_EQ needs them.
    const Case cases[] = {{0.1, 5},
                          {0.2, 6},
                          {0.30000000000000004, 7},
                          {0.4, 8},
                          {0.5, 9},
                          {0.6, 10},
                          {0.7, 11},
                          {0.7999999999999999, 12},
                          {0.8999999999999999, 13},
                          {0.9999999999999999, 14}};
    // The sprite rounds (200.4, 99.6) to (200, 100), while the body keeps 200.4, as the loop
    // checks.
    auto house = addGoodHouse(Vec2(200.4, 99.6));
    EXPECT_DOUBLE_EQ(house->x, 200);
    EXPECT_DOUBLE_EQ(house->y, 100);
    EXPECT_EQ(house->w, 16);
    EXPECT_EQ(house->h, 15);
    EXPECT_EQ(house->texture, Assets::getBitmapData("img/house.png"));
    // A builder of known age, so the final check can show that house logs leave its age unchanged.
    auto builder = addNPC(Vec2(500, 500), 1000);
    for (std::size_t log = 0; log < std::size(cases); ++log) {
        SCOPED_TRACE(log);
        // Case 0 is the fresh foundation, so the first construct call comes with case 1.
        if (log > 0) house->construct(builder.get());
        EXPECT_DOUBLE_EQ(house->complete, cases[log].complete);
        EXPECT_DOUBLE_EQ(builtHeight(*house), cases[log].built);
        EXPECT_EQ(tags::building(*house->body), house.get());
        EXPECT_EQ(house->body->blocks(), std::optional<bool>(true));
        // The body stays static and blocking at every stage while only its shape grows.
        EXPECT_EQ(house->body->type(), platform::physics::BodyType::STATIC);
        EXPECT_DOUBLE_EQ(house->body->position().x, 200.4);
    }
    EXPECT_EQ(Main::npcs->length(), 1);  // unfinished: no newcomer yet
    EXPECT_EQ(builder->age, 1000);       // houses cost no age
}

TEST_F(BuildingTest, TheTenthLogOpensANewSiteAndBringsAChildAtTheHouseCorner) {
    auto house = addGoodHouse(Vec2(200, 100));
    // Nine logs leave the house just short of finished.
    for (int log = 1; log <= 9; ++log) house->construct(nullptr);
    ASSERT_LT(house->complete, 1);
    // The new site's try (y first, then x), then the newcomer's three draws.
    random.push({0.9, 0.9, 0.1, 0.2, 0.3});
    house->construct(nullptr);
    // The float sum after the tenth log, a little over 1, which marks the house as finished.
    EXPECT_DOUBLE_EQ(house->complete, 1.0999999999999999);
    EXPECT_DOUBLE_EQ(builtHeight(*house), 15);

    ASSERT_EQ(Main::goodHouses->length(), 2);
    const auto site = Main::goodHouses->first();
    // 0.9 as the x draw gives 680, the same mapping the no-site test inverts with (200 - 50) /
    // 700.
    EXPECT_DOUBLE_EQ(site->pos.x, 680);
    EXPECT_DOUBLE_EQ(site->pos.y, 500);
    // The new site starts as a foundation at 0.1, as the first house did.
    EXPECT_DOUBLE_EQ(site->complete, 0.1);

    ASSERT_EQ(Main::npcs->length(), 1);
    const auto child = Main::npcs->first();
    // The child is a fresh NPC at the house's corner position.
    EXPECT_EQ(child->age, 100);
    EXPECT_DOUBLE_EQ(child->body->position().x, 200);
    EXPECT_DOUBLE_EQ(child->body->position().y, 100);
    // The last two draws, 0.2 and 0.3, give 10 and 15: fifty times each, as the NPC construction
    // test also shows with 0.5 to 25 and 0.2 to 10.
    EXPECT_EQ(child->pathTimer, 10);
    EXPECT_EQ(child->shootTimer, 15);
    EXPECT_EQ(child->parent(), root.get());

    // Finished for good: nothing more happens.
    const auto body = house->body;
    // The graphics revision shows whether anything was redrawn.
    const auto revision = house->graphics().revision();
    house->construct(nullptr);
    EXPECT_EQ(house->body, body);
    EXPECT_EQ(house->graphics().revision(), revision);
    EXPECT_DOUBLE_EQ(house->complete, 1.0999999999999999);
    EXPECT_EQ(Main::npcs->length(), 1);
    EXPECT_EQ(Main::goodHouses->length(), 2);
}

TEST_F(BuildingTest, AFinishedHouseWithNoFreeSiteStillBringsItsChild) {
    auto house = addGoodHouse(Vec2(200, 100));
    for (int log = 1; log <= 9; ++log) house->construct(nullptr);
    // Every try lands on the house itself.
    for (int i = 0; i < 10; ++i) random.push({0.1, (200 - 50) / 700.0});
    house->construct(nullptr);
    EXPECT_EQ(Main::goodHouses->length(), 1);
    // The child still arrives although no new site was added.
    EXPECT_EQ(Main::npcs->length(), 1);
}

TEST_F(BuildingTest, TheTempleStartsJustBelowZeroAndNeeds101Logs) {
    auto temple = addTemple(Vec2(300, 350));
    EXPECT_EQ(temple->texture, Assets::getBitmapData("img/temple.png"));
    EXPECT_EQ(temple->w, 48);
    EXPECT_EQ(temple->h, 48);
    // Starting at -0.01, the 100th log brings complete only to about 0.99, and the 101st pushes it
    // past 1.
    EXPECT_DOUBLE_EQ(temple->complete, -0.009999999999999995);
    EXPECT_DOUBLE_EQ(builtHeight(*temple), 3);

    auto builder = addNPC(Vec2(500, 500), 1000);
    struct Case {
        int logs;
        double complete;
        int built;
    };
    // After one log complete is 1.39e-17 and not 0, which is the float error of the running sum.
    const Case cases[] = {{1, 1.3877787807814457e-17, 4},
                          {2, 0.010000000000000023, 4},
                          {3, 0.02000000000000003, 4},
                          {4, 0.03, 5},
                          {5, 0.04, 5},
                          {6, 0.05, 6},
                          {99, 0.98, 47},
                          {100, 0.9900000000000009, 47},
                          {101, 1.0000000000000009, 48}};
    int logs = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.logs);
        // Logs are added one at a time up to each case's count, and the age and sound are checked
        // after every log.
        while (logs < c.logs) {
            temple->construct(builder.get());
            ++logs;
            // Each temple log costs the builder 200 age, unlike a house log.
            EXPECT_EQ(builder->age, 1000 + 200 * logs);
            // The completion sound plays exactly once, on the 101st log.
            EXPECT_EQ(audio().countPlays("snd/complete.wav"), logs == 101 ? 1 : 0);
        }
        EXPECT_NEAR(temple->complete, c.complete, 1e-12);
        EXPECT_DOUBLE_EQ(builtHeight(*temple), c.built);
    }
    EXPECT_DOUBLE_EQ(temple->complete, 1.0000000000000009);

    temple->construct(builder.get());  // finished: no age, no sound, no step
    EXPECT_EQ(builder->age, 1000 + 200 * 101);
    EXPECT_EQ(audio().countPlays("snd/complete.wav"), 1);
    EXPECT_DOUBLE_EQ(temple->complete, 1.0000000000000009);
}

TEST_F(BuildingTest, TheTempleChargesAgeEvenToTheDeadButNeverToNobody) {
    auto temple = addTemple(Vec2(300, 350));
    auto corpse = addNPC(Vec2(500, 500), 3000);
    corpse->kill(nullptr);
    // The charge reaches a dead builder too: its age grows from 3000 to 3200.
    temple->construct(corpse.get());
    EXPECT_EQ(corpse->age, 3200);
    // A null builder still adds a log, taking complete from 0 to 0.01, but charges no age.
    temple->construct(nullptr);
    EXPECT_EQ(corpse->age, 3200);
    EXPECT_NEAR(temple->complete, 0.01, 1e-12);
}

}  // namespace
