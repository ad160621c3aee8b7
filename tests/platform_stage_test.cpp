#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/Sprite.h"
#include "platform/Stage.h"

namespace {

using platform::Event;
using platform::Sprite;
using platform::Stage;
using platform::EventType::ENTER_FRAME;

struct ViewportCase {
    int windowWidth, windowHeight;
    double scale;
};

// SHOW_ALL fits the 800 x 600 stage uniformly; TOP_LEFT puts the spare band right or below.
const ViewportCase viewportCases[] = {
    {800, 600, 1.0},  {1600, 1200, 2.0},    {1000, 600, 1.0},   {800, 900, 1.0},
    {400, 600, 0.5},  {1024, 768, 1.28},    {1920, 1080, 1.8},  {801, 601, 801.0 / 800},
    {300, 1000, 0.375},
};

TEST(Stage, ShowAllTopLeftScalesUniformlyAndMapsWindowPointsExactly) {
    Stage stage(800, 600, 60.0, 0xFFFFFF);
    for (const auto& c : viewportCases) {
        SCOPED_TRACE(testing::Message() << c.windowWidth << "x" << c.windowHeight);
        const auto v = stage.viewportFor(c.windowWidth, c.windowHeight);
        EXPECT_DOUBLE_EQ(v.scale, c.scale);
        EXPECT_EQ(v.offsetX, 0);
        EXPECT_EQ(v.offsetY, 0);

        double sx = 0, sy = 0;
        // A fractional window position maps to a fractional stage position, not a truncated one.
        Stage::windowToStage(v, 123.25 * c.scale, 77.5 * c.scale, sx, sy);
        EXPECT_NEAR(sx, 123.25, 1e-9);
        EXPECT_NEAR(sy, 77.5, 1e-9);
        Stage::windowToStage(v, c.windowWidth, c.windowHeight, sx, sy);
        EXPECT_GE(sx, 800 - 1e-9);  // the window's far corner is at or beyond the stage's
        EXPECT_GE(sy, 600 - 1e-9);
        EXPECT_TRUE(std::abs(sx - 800) < 1e-9 || std::abs(sy - 600) < 1e-9);  // one side fits exactly
    }
}

TEST(Stage, CentredAlignmentSplitsTheSpareBand) {
    Stage stage(800, 600, 60.0, 0xFFFFFF);
    stage.align = platform::StageAlign::CENTER;
    const auto v = stage.viewportFor(1000, 600);
    EXPECT_EQ(v.scale, 1);
    EXPECT_EQ(v.offsetX, 100);
    EXPECT_EQ(v.offsetY, 0);
    double sx = 0, sy = 0;
    Stage::windowToStage(v, 100, 0, sx, sy);
    EXPECT_EQ(sx, 0);
    EXPECT_EQ(sy, 0);
}

TEST(Stage, AWindowWithNoAreaMapsToTheOrigin) {
    Stage stage(800, 600, 60.0, 0xFFFFFF);
    const auto v = stage.viewportFor(0, 0);
    EXPECT_EQ(v.scale, 0);
    double sx = 1, sy = 1;
    Stage::windowToStage(v, 10, 10, sx, sy);
    EXPECT_EQ(sx, 0);
    EXPECT_EQ(sy, 0);
}

TEST(Stage, EnterFrameReachesListenersInTreeOrderFromAListTakenFirst) {
    auto stage = std::make_shared<Stage>(800, 600, 60.0, 0xFFFFFF);
    std::vector<std::string> log;
    auto listen = [&](platform::DisplayObject& o, const std::string& name) {
        o.addEventListener(ENTER_FRAME, [&log, name](Event* e) {
            ASSERT_NE(e, nullptr);
            EXPECT_EQ(e->type, ENTER_FRAME);
            log.push_back(name);
        });
    };
    auto root = std::make_shared<Sprite>(), world = std::make_shared<Sprite>();
    auto silent = std::make_shared<Sprite>(), arrow = std::make_shared<Sprite>(), label = std::make_shared<Sprite>();
    stage->addChild(root);
    root->addChild(world);
    world->addChild(silent);
    silent->addChild(arrow);
    stage->addChild(label);
    listen(*stage, "stage");
    listen(*world, "world");
    listen(*arrow, "arrow");
    listen(*label, "label");

    // The world's listener takes the arrow out and adds a newcomer that listens too.
    auto newcomer = std::make_shared<Sprite>();
    listen(*newcomer, "newcomer");
    world->addEventListener(ENTER_FRAME, [&](Event*) {
        silent->removeChild(arrow);
        world->addChild(newcomer);
    });

    stage->broadcastEnterFrame();
    EXPECT_EQ(log, (std::vector<std::string>{"stage", "world", "arrow", "label"}));
    log.clear();
    stage->broadcastEnterFrame();
    EXPECT_EQ(log, (std::vector<std::string>{"stage", "world", "newcomer", "label"}));
}

}  // namespace
