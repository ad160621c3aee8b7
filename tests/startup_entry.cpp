// The program entry: class registration, static initialisation, the catch-all with its "Error"
// box and the exit code.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <variant>

#include "game/objects/Arrow.h"
#include "startup/ApplicationMain.h"
#include "startup/ProgramEntry.h"
#include "support/StartupFixture.h"

namespace {

class ProgramEntryTest : public testsupport::StartupFixture {
protected:
    // Runs the entry with a fake game main class in place of the real one.
    int runEntry(std::function<void()> extra = {}) {
        tallowmarsh::EntryHooks hooks;
        hooks.extraStaticInitialisers.push_back([this] { registerCountingMain(); });
        if (extra) hooks.extraStaticInitialisers.push_back(std::move(extra));
        return tallowmarsh::programEntry(hooks);
    }
};

TEST_F(ProgramEntryTest, NormalEndGivesZeroWithoutABox) {
    EXPECT_EQ(runEntry(), 0);
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(backend->runs, 1);
    EXPECT_EQ(mainCalls, 1);
    EXPECT_EQ(backend->lastParams.title, "Tallowmarsh");
}

struct Thrown {
    const char* what;
    std::function<void()> raise;
    std::string boxText;
};

class ProgramEntryFailureTest : public ProgramEntryTest, public ::testing::WithParamInterface<Thrown> {};

TEST_P(ProgramEntryFailureTest, StaticInitialisationFailureShowsTheBoxAndGivesOne) {
    const Thrown& thrown = GetParam();
    EXPECT_EQ(runEntry(thrown.raise), 1);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].caption, "Error");
    EXPECT_EQ(reports[0].text, thrown.boxText);
    // Nothing else ran first: no window was made.
    EXPECT_EQ(backend->runs, 0);
    EXPECT_EQ(mainCalls, 0);
}

INSTANTIATE_TEST_SUITE_P(
    ThrownValues, ProgramEntryFailureTest,
    ::testing::Values(Thrown{"exception", [] { throw std::runtime_error("Could not load the mixer library"); },
                             "Could not load the mixer library"},
                      Thrown{"logic error", [] { throw std::out_of_range("index 7 out of range"); },
                             "index 7 out of range"},
                      Thrown{"string", [] { throw std::string("a plain string, shown unchanged"); },
                             "a plain string, shown unchanged"},
                      Thrown{"empty string", [] { throw std::string(); }, ""},
                      Thrown{"C string", [] { throw "literal text"; }, "literal text"},
                      Thrown{"other value", [] { throw 42; }, "Unknown error"}),
    [](const ::testing::TestParamInfo<Thrown>& param) {
        std::string name = param.param.what;
        for (char& c : name)
            if (c == ' ') c = '_';
        return name;
    });

// The platform installs its own box first and may then fail to load one of its libraries: the
// failure is caught like any other, and its text goes to the box it installed.
TEST_F(ProgramEntryTest, PlatformThatCannotStartShowsTheBoxAndGivesOne) {
    std::vector<Report> platformBox;
    tallowmarsh::EntryHooks hooks;
    hooks.installPlatform = [&] {
        platform::ErrorBox::setReporter([&](const std::string& caption, const std::string& text) {
            platformBox.push_back({caption, text});
        });
        throw std::runtime_error("Could not load the font library");
    };
    hooks.extraStaticInitialisers.push_back([this] { registerCountingMain(); });
    EXPECT_EQ(tallowmarsh::programEntry(hooks), 1);
    ASSERT_EQ(platformBox.size(), 1u);
    EXPECT_EQ(platformBox[0].caption, "Error");
    EXPECT_EQ(platformBox[0].text, "Could not load the font library");
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(backend->runs, 0);
    EXPECT_EQ(mainCalls, 0);
}

TEST_F(ProgramEntryTest, PlatformIsUpBeforeTheClassesAndTheGame) {
    bool platformUp = false;
    bool upAtRegistration = false;
    tallowmarsh::EntryHooks hooks;
    hooks.installPlatform = [&] {
        EXPECT_EQ(platform::ClassRegistry::find("ApplicationMain"), nullptr);
        platformUp = true;
    };
    hooks.extraStaticInitialisers.push_back([&] {
        upAtRegistration = platformUp;
        registerCountingMain();
    });
    EXPECT_EQ(tallowmarsh::programEntry(hooks), 0);
    EXPECT_TRUE(upAtRegistration);
    EXPECT_EQ(mainCalls, 1);
    EXPECT_TRUE(reports.empty());
}

TEST_F(ProgramEntryTest, FailureInTheGameTravelsBackToTheBox) {
    tallowmarsh::EntryHooks hooks;
    hooks.extraStaticInitialisers.push_back(
        [this] { registerFakeMain({"main"}, [] { throw std::runtime_error("handler failed"); }); });
    EXPECT_EQ(tallowmarsh::programEntry(hooks), 1);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].caption, "Error");
    EXPECT_EQ(reports[0].text, "handler failed");
    EXPECT_EQ(backend->runs, 1);
}

TEST_F(ProgramEntryTest, RegistersEveryClassWithItsStaticsInDeclarationOrder) {
    using Names = std::vector<std::string>;
    const std::vector<std::pair<std::string, Names>> expected = {
        {"ApplicationMain", {"main", "getAsset"}},
        {"nme.installer.Assets",
         {"cachedBitmapData", "initialized", "resourceNames", "resourceTypes", "initialize", "getBitmapData",
          "getBytes", "getFont", "getResourceName", "getSound", "getText"}},
        {"org.zumel.tallowmarsh.Main",
         {"m", "space", "players", "npcs", "projectiles", "trees", "goodHouses", "temple", "tick", "ageLabel",
          "yrsLabel", "startLabel", "started", "startedOverlay", "main", "getKeyCode"}},
        {"org.zumel.tallowmarsh.Entity", {}},
        {"org.zumel.tallowmarsh.Tree", {"w", "h"}},
        {"org.zumel.tallowmarsh.Building", {}},
        {"org.zumel.tallowmarsh.Temple", {"baseWidth", "baseHeight"}},
        {"org.zumel.tallowmarsh.GoodHouse", {"baseWidth", "baseHeight"}},
        {"org.zumel.tallowmarsh.Person", {"w", "h"}},
        {"org.zumel.tallowmarsh.Player", {}},
        {"org.zumel.tallowmarsh.NPC", {"calmSpeed", "angrySpeed"}},
        {"org.zumel.tallowmarsh.PathStep", {}},
        {"org.zumel.tallowmarsh.Projectile", {}},
        {"org.zumel.tallowmarsh.Arrow", {"w", "h", "fireSounds"}},
    };
    tallowmarsh::registerClasses();
    for (const auto& [name, statics] : expected) {
        const auto* info = platform::ClassRegistry::find(name);
        ASSERT_NE(info, nullptr) << name;
        EXPECT_EQ(info->staticNames, statics) << name;
    }
    EXPECT_NE(platform::ClassRegistry::findStatic("org.zumel.tallowmarsh.Main", "main"), nullptr);

    // The registered operations answer by name like the classes themselves.
    const auto* getAsset = platform::ClassRegistry::findStatic("ApplicationMain", "getAsset");
    ASSERT_NE(getAsset, nullptr);
    const std::any icon = (*getAsset)({std::any(std::string("icon.png"))});
    EXPECT_TRUE(std::holds_alternative<std::monostate>(std::any_cast<tallowmarsh::AssetValue>(icon)));
    const auto* getResourceName = platform::ClassRegistry::findStatic("nme.installer.Assets", "getResourceName");
    ASSERT_NE(getResourceName, nullptr);
    const std::any name = (*getResourceName)({std::any(std::string("snd/fire1.wav"))});
    EXPECT_EQ(std::any_cast<std::optional<std::string>>(name), "snd/fire1.wav");
}

TEST_F(ProgramEntryTest, InitialiseStaticsResetsTheRegistryAndTheArrowSounds) {
    tallowmarsh::Assets::getBitmapData("img/arrow.png");
    tallowmarsh::Arrow::fireSounds = std::make_shared<std::vector<std::shared_ptr<platform::Sound>>>();
    tallowmarsh::initialiseStatics();
    EXPECT_FALSE(tallowmarsh::Assets::initialized);
    EXPECT_TRUE(tallowmarsh::Assets::cachedBitmapData.empty());
    EXPECT_EQ(tallowmarsh::Arrow::fireSounds, nullptr);
}

TEST_F(ProgramEntryTest, StaticsAreFreshBeforeTheGameStarts) {
    tallowmarsh::Assets::getBitmapData("img/arrow.png");
    bool freshAtLaunch = false;
    tallowmarsh::EntryHooks hooks;
    hooks.extraStaticInitialisers.push_back(
        [&] { registerFakeMain({"main"}, [&] { freshAtLaunch = tallowmarsh::Assets::cachedBitmapData.empty(); }); });
    EXPECT_EQ(tallowmarsh::programEntry(hooks), 0);
    EXPECT_TRUE(freshAtLaunch);
}

}  // namespace
