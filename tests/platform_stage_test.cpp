#include <gtest/gtest.h>

#include <cmath>
#include <functional>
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
    {800, 600, 1.0},   {1600, 1200, 2.0}, {1000, 600, 1.0},        {800, 900, 1.0},    {400, 600, 0.5},
    {1024, 768, 1.28}, {1920, 1080, 1.8}, {801, 601, 801.0 / 800}, {300, 1000, 0.375},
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

// The other modes and alignments, and a window with no area (minimised), which maps to the origin.
TEST(Stage, OtherModesAlignmentsAndEmptyWindows) {
    struct Case {
        platform::StageScaleMode mode;
        platform::StageAlign align;
        int windowWidth, windowHeight;
        double scale, offsetX, offsetY;
        double windowX, windowY, stageX, stageY;
    };
    using platform::StageAlign;
    using platform::StageScaleMode;
    const Case cases[] = {
        {StageScaleMode::SHOW_ALL, StageAlign::CENTER, 1000, 600, 1, 100, 0, 100, 0, 0, 0},
        {StageScaleMode::SHOW_ALL, StageAlign::BOTTOM_RIGHT, 1600, 1500, 2, 0, 300, 1600, 1500, 800, 600},
        {StageScaleMode::NO_BORDER, StageAlign::TOP_LEFT, 1600, 600, 2, 0, 0, 800, 600, 400, 300},
        {StageScaleMode::NO_SCALE, StageAlign::TOP, 1000, 1000, 1, 100, 0, 150, 50, 50, 50},
        {StageScaleMode::SHOW_ALL, StageAlign::TOP_LEFT, 0, 0, 0, 0, 0, 10, 10, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.windowWidth << "x" << c.windowHeight);
        Stage stage(800, 600, 60.0, 0xFFFFFF);
        stage.scaleMode = c.mode;
        stage.align = c.align;
        const auto v = stage.viewportFor(c.windowWidth, c.windowHeight);
        EXPECT_DOUBLE_EQ(v.scale, c.scale);
        EXPECT_DOUBLE_EQ(v.offsetX, c.offsetX);
        EXPECT_DOUBLE_EQ(v.offsetY, c.offsetY);
        double sx = -1, sy = -1;
        Stage::windowToStage(v, c.windowX, c.windowY, sx, sy);
        EXPECT_DOUBLE_EQ(sx, c.stageX);
        EXPECT_DOUBLE_EQ(sy, c.stageY);
    }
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

// Between frames the list of receivers is the last frame's until a listener or a child is added or
// removed somewhere: after every kind of change the next frame reaches exactly the listeners a
// fresh walk of the display list finds, in its order, and without a change the same ones again.
TEST(Stage, EnterFrameFollowsEveryChangeOfTheListenersAndTheTreeBetweenFrames) {
    auto stage = std::make_shared<Stage>(800, 600, 60.0, 0xFFFFFF);
    std::vector<std::string> log;
    auto listen = [&log](platform::DisplayObject& o, const std::string& name) {
        return o.addEventListener(ENTER_FRAME, [&log, name](Event*) { log.push_back(name); });
    };
    auto root = std::make_shared<Sprite>(), world = std::make_shared<Sprite>(), silent = std::make_shared<Sprite>();
    auto label = std::make_shared<Sprite>(), arrow = std::make_shared<Sprite>();
    auto pack = std::make_shared<Sprite>(), inner = std::make_shared<Sprite>();
    stage->addChild(root);
    root->addChild(world);
    world->addChild(silent);
    world->addChild(arrow);
    stage->addChild(label);
    const platform::ListenerId worldId = listen(*world, "world");
    listen(*arrow, "arrow");
    listen(*label, "label");
    pack->addChild(inner);
    // Once armed, the stage, called first, gives the world a new listener during the frame.
    bool armed = false;
    stage->addEventListener(ENTER_FRAME, [&](Event*) {
        if (armed) listen(*world, "world again");
        armed = false;
    });

    struct Step {
        const char* what;
        std::function<void()> change;
        std::vector<std::string> heard;
    };
    const Step steps[] = {
        {"first frame", [] {}, {"world", "arrow", "label"}},
        {"nothing changed", [] {}, {"world", "arrow", "label"}},
        {"a silent object on the stage starts listening",
         [&] { listen(*silent, "silent"); },
         {"world", "silent", "arrow", "label"}},
        {"a subtree that listens deep inside arrives",
         [&] {
             listen(*inner, "inner");
             root->addChild(pack);
         },
         {"world", "silent", "arrow", "inner", "label"}},
        {"nothing changed again", [] {}, {"world", "silent", "arrow", "inner", "label"}},
        {"a listener leaves the stage",
         [&] { stage->removeChild(label.get()); },
         {"world", "silent", "arrow", "inner"}},
        {"it comes back, last in the world",
         [&] { world->addChild(label); },
         {"world", "silent", "arrow", "label", "inner"}},
        {"a child moves to another parent",
         [&] { pack->addChild(arrow); },
         {"world", "silent", "label", "inner", "arrow"}},
        // The world was not among the receivers taken for the frame in which it gets a new
        // listener, so it hears from the next frame on.
        {"one listener is taken away",
         [&] {
             world->removeEventListener(worldId);
             armed = true;
         },
         {"silent", "label", "inner", "arrow"}},
        {"all of an object's listeners are taken away",
         [&] { inner->removeAllEventListeners(); },
         {"world again", "silent", "label", "arrow"}},
        {"the last child goes by index",
         [&] { root->removeChildAt(root->numChildren() - 1); },
         {"world again", "silent", "label"}},
        {"a silent object arrives",
         [&] { stage->addChild(std::make_shared<Sprite>()); },
         {"world again", "silent", "label"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        log.clear();
        stage->broadcastEnterFrame();
        EXPECT_EQ(log, step.heard);
    }
}

}  // namespace

namespace {

// An object stripped of all its listeners between frames is no receiver of the next frame, even when
// an earlier receiver of that frame gives it a new listener: the new one hears from the frame after.
TEST(Stage, AnObjectStrippedOfItsListenersHearsNothingOfTheNextFrame) {
    auto stage = std::make_shared<Stage>(800, 600, 60.0, 0xFFFFFF);
    auto x = std::make_shared<Sprite>();
    stage->addChild(x);
    std::vector<std::string> log;
    bool armed = false;
    stage->addEventListener(ENTER_FRAME, [&](Event*) {
        if (armed) x->addEventListener(ENTER_FRAME, [&log](Event*) { log.push_back("x again"); });
        armed = false;
    });
    x->addEventListener(ENTER_FRAME, [&log](Event*) { log.push_back("x"); });
    stage->broadcastEnterFrame();
    EXPECT_EQ(log, (std::vector<std::string>{"x"}));

    x->removeAllEventListeners();
    armed = true;
    log.clear();
    stage->broadcastEnterFrame();
    EXPECT_EQ(log, (std::vector<std::string>{}));
    stage->broadcastEnterFrame();
    EXPECT_EQ(log, (std::vector<std::string>{"x again"}));
}

}  // namespace
