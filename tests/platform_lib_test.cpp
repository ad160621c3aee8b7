/*
 * Tests the process-wide platform services: the package identity, `Lib::create` building a stage
 * with one root on it before a display back end runs and calls the start-up callback, and
 * `Lib::shutdown` detaching what outlives the stage. It also tests the `ErrorBox` reporter hook
 * and looking up classes and their statics by name in `ClassRegistry`. `Lib` keeps its state
 * statically, so the fixture shuts it down before and after each test and drops the back end,
 * leaving no stage or back end to leak between tests.
 */
#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/ClassRegistry.h"
#include "platform/ErrorBox.h"
#include "platform/Lib.h"
#include "platform/TextField.h"
#include "support/Headless.h"

namespace {

using platform::Lib;

class LibTest : public ::testing::Test {
protected:
    // A stage left by an earlier test would otherwise already be there when `create` or the null
    // checks run.
    void SetUp() override { Lib::shutdown(); }
    void TearDown() override {
        Lib::shutdown();
        // Comes after `shutdown`, so no back end survives into a later test that expects to set
        // its own or to have none.
        Lib::setBackend(nullptr);
    }
};

TEST_F(LibTest, SetPackageRecordsTheIdentity) {
    Lib::setPackage("Zumel", "Tallowmarsh", "org.zumel.tallowmarsh.Tallowmarsh", "1.0.0");
    EXPECT_EQ(Lib::identity().company, "Zumel");
    EXPECT_EQ(Lib::identity().file, "Tallowmarsh");
    EXPECT_EQ(Lib::identity().package, "org.zumel.tallowmarsh.Tallowmarsh");
    EXPECT_EQ(Lib::identity().version, "1.0.0");
}

TEST_F(LibTest, CreateBuildsTheStageWithTheRootOnItThenRunsTheBackendWhichCallsBack) {
    auto backend = std::make_shared<platform::headless::HeadlessBackend>();
    Lib::setBackend(backend);
    EXPECT_EQ(Lib::stage(), nullptr);
    EXPECT_EQ(Lib::current(), nullptr);

    int callbacks = 0;
    // Inside the callback the stage exists and `current` is its only child, so the root is on the
    // stage before user code runs.
    Lib::create(
        [&] {
            ++callbacks;
            ASSERT_NE(Lib::stage(), nullptr);
            ASSERT_NE(Lib::current(), nullptr);
            EXPECT_EQ(Lib::current()->stage(), Lib::stage());
            EXPECT_EQ(Lib::current()->parent(), Lib::stage());
            EXPECT_EQ(Lib::stage()->numChildren(), 1);
        },
        800, 600, 60.0, 0xFFFFFF, Lib::VSYNC | Lib::RESIZABLE | Lib::HARDWARE, "Tallowmarsh", nullptr);

    // The count is already 1 when `create` returns: the headless back end runs once and calls back
    // inside that run.
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(backend->runs, 1);
    // The three flags together come to 28, the literal the other tests pass as flags.
    EXPECT_EQ(backend->lastParams.flags, 28);
    EXPECT_EQ(backend->lastParams.title, "Tallowmarsh");
    EXPECT_EQ(backend->lastParams.icon, nullptr);
    EXPECT_EQ(Lib::lastParams().width, 800);
    EXPECT_EQ(Lib::lastParams().height, 600);
    const auto* stage = Lib::stage();
    EXPECT_EQ(stage->stageWidth, 800);
    EXPECT_EQ(stage->stageHeight, 600);
    EXPECT_EQ(stage->frameRate, 60.0);
    EXPECT_EQ(stage->color, 0xFFFFFFu);
}

TEST_F(LibTest, CreateWithoutABackendFails) {
    Lib::setBackend(nullptr);
    bool called = false;
    try {
        // With no back end, `create` throws before the callback could run, as the check of
        // `called` below shows.
        Lib::create([&] { called = true; }, 800, 600, 60.0, 0xFFFFFF, 28, "Tallowmarsh", nullptr);
        FAIL() << "create returned";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "No display back end");
    }
    EXPECT_FALSE(called);
}

TEST_F(LibTest, AFailureInTheStartUpCallbackTravelsOutOfCreate) {
    Lib::setBackend(std::make_shared<platform::headless::HeadlessBackend>());
    // The callback's own exception type reaches the caller; `create` does not turn it into a
    // `runtime_error`.
    EXPECT_THROW(Lib::create([] { throw std::logic_error("boom"); }, 800, 600, 60.0, 0xFFFFFF, 28, "T", nullptr),
                 std::logic_error);
}

TEST_F(LibTest, ShutdownDropsTheStageAndLeavesSurvivorsDetached) {
    Lib::setBackend(std::make_shared<platform::headless::HeadlessBackend>());
    auto label = std::make_shared<platform::TextField>();
    auto world = std::make_shared<platform::Sprite>();
    Lib::create(
        [&] {
            // One child goes straight onto the stage and one under the root, so `shutdown` is
            // checked to detach both levels while the test's `shared_ptr`s keep them alive.
            Lib::stage()->addChild(label);
            Lib::current()->addChild(world);
        },
        800, 600, 60.0, 0xFFFFFF, 28, "Tallowmarsh", nullptr);
    ASSERT_NE(label->stage(), nullptr);

    Lib::shutdown();
    EXPECT_EQ(Lib::stage(), nullptr);
    EXPECT_EQ(Lib::current(), nullptr);
    EXPECT_EQ(label->parent(), nullptr);
    EXPECT_EQ(world->parent(), nullptr);
    EXPECT_EQ(world->stage(), nullptr);
}

TEST(ErrorBox, ShowsTheTextUnderTheCaptionError) {
    std::vector<std::pair<std::string, std::string>> shown;
    platform::ErrorBox::setReporter(
        [&](const std::string& caption, const std::string& text) { shown.emplace_back(caption, text); });
    platform::ErrorBox::show("Cannot start");
    platform::ErrorBox::show("");
    // Puts the default back so the next test and later output go to standard error again.
    platform::ErrorBox::resetReporter();
    EXPECT_EQ(shown, (std::vector<std::pair<std::string, std::string>>{{"Error", "Cannot start"}, {"Error", ""}}));
}

TEST(ErrorBox, DefaultReporterWritesOneLineToStandardError) {
    for (const bool viaNull : {false, true}) {
        // Setting a null reporter must act like resetting: both print "Error: " and the text on
        // one line.
        if (viaNull)
            platform::ErrorBox::setReporter(nullptr);
        else
            platform::ErrorBox::resetReporter();
        testing::internal::CaptureStderr();
        platform::ErrorBox::show("No display");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error: No display\n");
    }
}

TEST(ClassRegistry, FindsClassesAndCallsStaticsByName) {
    using platform::ClassRegistry;
    int calls = 0;
    // The registry is shared by the whole process, so the class name is kept apart under
    // "test.registry.".
    ClassRegistry::registerClass({"test.registry.Game",
                                  {"m", "main", "getKeyCode"},
                                  {{"main", [&](const std::vector<std::any>& args) -> std::any {
                                        ++calls;
                                        return static_cast<int>(args.size());
                                    }}}});

    const auto* info = ClassRegistry::find("test.registry.Game");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->staticNames, (std::vector<std::string>{"m", "main", "getKeyCode"}));
    const auto* mainFn = ClassRegistry::findStatic("test.registry.Game", "main");
    ASSERT_NE(mainFn, nullptr);
    // The registered function returns `args.size()`, so an empty argument list gives 0.
    EXPECT_EQ(std::any_cast<int>((*mainFn)({})), 0);
    EXPECT_EQ(calls, 1);

    EXPECT_EQ(ClassRegistry::find("test.registry.game"), nullptr);             // names are case-sensitive
    // "m" is in `staticNames` but has no function, so only names in the function map can be
    // called.
    EXPECT_EQ(ClassRegistry::findStatic("test.registry.Game", "m"), nullptr);  // a field, not a function
    EXPECT_EQ(ClassRegistry::findStatic("test.registry.Game", "mai"), nullptr);
    EXPECT_EQ(ClassRegistry::findStatic("test.registry.Nothing", "main"), nullptr);

    // Registering the same name again replaces the entry outright: the new names stand and the old
    // `main` is gone.
    ClassRegistry::registerClass({"test.registry.Game", {"main"}, {}});
    EXPECT_EQ(ClassRegistry::find("test.registry.Game")->staticNames, (std::vector<std::string>{"main"}));
    EXPECT_EQ(ClassRegistry::findStatic("test.registry.Game", "main"), nullptr);
}

}  // namespace
