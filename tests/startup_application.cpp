// The start-up class: the identity, the window parameters, the launch of the game's main class
// and the asset look-up by id.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <variant>

#include "startup/ApplicationMain.h"
#include "support/StartupFixture.h"
#include "support/StdoutCapture.h"

using tallowmarsh::ApplicationMain;
using tallowmarsh::AssetValue;
using testsupport::capturedStdout;

namespace {

using BitmapPtr = std::shared_ptr<platform::BitmapData>;
using SoundPtr = std::shared_ptr<platform::Sound>;
using BytesPtr = std::shared_ptr<platform::ByteArray>;

// Adds nothing to the start-up fixture. Its tests use the fixture's fake backend (its run count
// and last window parameters), its counting game main and the count of calls to it.
class ApplicationMainTest : public testsupport::StartupFixture {};

TEST_F(ApplicationMainTest, DeclaresTheIdentityAndCreatesTheWindowOnce) {
    registerCountingMain();
    // Runs the whole start-up inside a stdout capture, so the check below can require that nothing
    // at all was printed.
    const std::string out = capturedStdout([] { ApplicationMain::main(); });

    EXPECT_EQ(out, "");  // the icon look-up writes no line
    const auto& identity = platform::Lib::identity();
    EXPECT_EQ(identity.company, "Zumel");
    EXPECT_EQ(identity.file, "Tallowmarsh");
    EXPECT_EQ(identity.package, "org.zumel.tallowmarsh.Tallowmarsh");
    EXPECT_EQ(identity.version, "1.0.0");

    // The backend counts how often it was asked to run a window; exactly one means start-up
    // created the window once.
    EXPECT_EQ(backend->runs, 1);
    const platform::WindowParams& p = backend->lastParams;
    EXPECT_EQ(p.width, 800);
    EXPECT_EQ(p.height, 600);
    EXPECT_EQ(p.frameRate, 60.0);
    EXPECT_EQ(p.color, 0xFFFFFFu);
    EXPECT_EQ(p.flags, 28);
    // The same flags are checked twice: as the literal 28 and as the combination of the three
    // named flags. A change to either the number passed or the flag constants shows up here.
    EXPECT_EQ(p.flags, platform::Lib::VSYNC | platform::Lib::RESIZABLE | platform::Lib::HARDWARE);
    EXPECT_EQ(p.title, "Tallowmarsh");
    // No icon reaches the window, because the look-up of "icon.png" yields nothing (see the asset
    // look-up test below).
    EXPECT_EQ(p.icon, nullptr);
    EXPECT_EQ(mainCalls, 1);
    // The icon look-up never reached the registry.
    EXPECT_FALSE(tallowmarsh::Assets::initialized);
}

TEST_F(ApplicationMainTest, LaunchCallsTheStaticNamedExactlyMain) {
    // Records the name of each static that ran, in order. The final check then proves that only
    // "main" was called, and called once.
    std::vector<std::string> called;
    // Six statics whose names are near misses of "main" (different case, shortened, suffixed, a
    // leading space, a trailing digit). The launch must pick its static by the exact name.
    platform::ClassRegistry::registerClass({"org.zumel.tallowmarsh.Main",
                                            {"Main", "mai", "mainX", " main", "main", "main2"},
                                            {{"Main",
                                              [&](const std::vector<std::any>&) {
                                                  called.push_back("Main");
                                                  return std::any{};
                                              }},
                                             {"mai",
                                              [&](const std::vector<std::any>&) {
                                                  called.push_back("mai");
                                                  return std::any{};
                                              }},
                                             {"mainX",
                                              [&](const std::vector<std::any>&) {
                                                  called.push_back("mainX");
                                                  return std::any{};
                                              }},
                                             {" main",
                                              [&](const std::vector<std::any>&) {
                                                  called.push_back(" main");
                                                  return std::any{};
                                              }},
                                             {"main",
                                              [&](const std::vector<std::any>& args) {
                                                  // The launch passes no arguments to main.
                                                  EXPECT_TRUE(args.empty());
                                                  called.push_back("main");
                                                  // A non-empty result must not disturb the launch.
                                                  return std::any{42};  // ignored
                                              }},
                                             {"main2", [&](const std::vector<std::any>&) {
                                                  called.push_back("main2");
                                                  return std::any{};
                                              }}}});
    ApplicationMain::launchMainClass();
    EXPECT_EQ(called, std::vector<std::string>{"main"});
}

TEST_F(ApplicationMainTest, LaunchWithoutAGameMainFailsLoudly) {
    // With no game main class registered at all, the launch throws.
    EXPECT_THROW(ApplicationMain::launchMainClass(), std::runtime_error);
    // A game main class whose statics lack "main" is an error too, not a silent no-op.
    registerFakeMain({"m", "tick"}, [] {});
    EXPECT_THROW(ApplicationMain::launchMainClass(), std::runtime_error);
}

TEST_F(ApplicationMainTest, GetAssetOfAnIdOutsideTheTableIsNullAndSilent) {
    // Each id misses the table in a different way: an id not in it, wrong case, a trailing space,
    // a missing extension, the empty string. This shows the look-up is exact.
    for (const char* id : {"icon.png", "img/Tree1.png", "img/tree1.png ", "snd/death", ""}) {
        AssetValue value;
        const std::string out = capturedStdout([&] { value = ApplicationMain::getAsset(id); });
        EXPECT_TRUE(std::holds_alternative<std::monostate>(value)) << id;
        EXPECT_EQ(out, "") << id;
    }
    // Misses must not initialise the asset registry as a side effect.
    EXPECT_FALSE(tallowmarsh::Assets::initialized);
}

TEST_F(ApplicationMainTest, GetAssetDispatchesByTheRowsType) {
    std::string out = capturedStdout([&] {
        const AssetValue tree1 = ApplicationMain::getAsset("img/tree1.png");
        const AssetValue tree1Again = ApplicationMain::getAsset("img/tree1.png");
        ASSERT_TRUE(std::holds_alternative<BitmapPtr>(tree1));
        ASSERT_NE(std::get<BitmapPtr>(tree1), nullptr);
        // Bitmaps are cached: the second look-up returns the very same object, and the cache holds
        // one entry under the id.
        EXPECT_EQ(std::get<BitmapPtr>(tree1), std::get<BitmapPtr>(tree1Again));
        EXPECT_EQ(tallowmarsh::Assets::cachedBitmapData.count("img/tree1.png"), 1u);

        const AssetValue death = ApplicationMain::getAsset("snd/death.wav");
        const AssetValue deathAgain = ApplicationMain::getAsset("snd/death.wav");
        ASSERT_TRUE(std::holds_alternative<SoundPtr>(death));
        ASSERT_TRUE(std::holds_alternative<SoundPtr>(deathAgain));
        EXPECT_NE(std::get<SoundPtr>(death), nullptr);
        // Sounds are not shared: each look-up of the same id yields a distinct Sound object.
        EXPECT_NE(std::get<SoundPtr>(death), std::get<SoundPtr>(deathAgain));

        const AssetValue ping = ApplicationMain::getAsset("snd/ping.bfxrsound");
        ASSERT_TRUE(std::holds_alternative<BytesPtr>(ping));
        const auto& bytes = std::get<BytesPtr>(ping);
        ASSERT_NE(bytes, nullptr);
        // The bytes must equal the data file exactly. It is opened in binary mode so the
        // comparison is byte for byte.
        std::ifstream in(std::string(TM_DATA_DIR) + "/snd/ping.bfxrsound", std::ios::binary);
        const std::string file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        EXPECT_EQ(std::string(bytes->data.begin(), bytes->data.end()), file);
    });
    // The capture wraps all three kinds of look-up; none of them may print.
    EXPECT_EQ(out, "");
}

}  // namespace
