/*
 * Checks that `Runtime::reset()` returns every platform part to its start-of-process state. The
 * parts covered are window and package identity, audio, bitmap loading, text measuring, asset
 * paths, class registry, random source and error reporting. It also checks that registered
 * back-end reset hooks run once per reset. The fixture resets after each test, so state installed
 * here does not leak into other tests.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/AssetFile.h"
#include "platform/AssetPath.h"
#include "platform/Audio.h"
#include "platform/BitmapData.h"
#include "platform/ClassRegistry.h"
#include "platform/ErrorBox.h"
#include "platform/Lib.h"
#include "platform/Random.h"
#include "platform/Runtime.h"
#include "platform/TextField.h"
#include "support/Headless.h"

namespace {

using platform::runtime;
using platform::Runtime;

// This counter is global because `addBackEndReset` takes a plain function pointer, which cannot
// capture a local.
int backEndResets = 0;
void countBackEndReset() {
    ++backEndResets;
}

class RuntimeTest : public ::testing::Test {
protected:
    void TearDown() override { Runtime::reset(); }
};

// Everything a program installs and runs goes, and each part reads as a process that just started.
TEST_F(RuntimeTest, ResetPutsEveryPartBackAsTheProcessStarted) {
    // This is the expected first draw after reset: the top 32 bits of the first SplitMix64 word
    // from this state, divided by 2^32. It is computed before anything is installed.
    const std::uint64_t firstDraw = platform::SplitMix64{0x853C49E6748FEA9Bull}.nextWord();
    const double firstUnit = static_cast<double>(firstDraw >> 32) / 4294967296.0;

    auto backend = std::make_shared<platform::headless::HeadlessBackend>();
    platform::Lib::setBackend(backend);
    platform::Lib::setPackage("Zumel", "Tallowmarsh", "org.zumel.tallowmarsh.Tallowmarsh", "1.0.0");
    platform::Lib::create([] {}, 320, 200, 30.0, 0x123456, 0, "A window", nullptr);
    platform::Audio::setBackend(std::make_unique<platform::headless::RecordingAudio>());
    platform::headless::installFakeBitmapLoader();
    platform::headless::installFixedTextMeasure();
    std::vector<std::string> reports;
    platform::ErrorBox::setReporter([&](const std::string&, const std::string& text) { reports.push_back(text); });
    platform::AssetPath::setBaseDir("/somewhere");
    platform::ClassRegistry::registerClass({"org.zumel.tallowmarsh.Thing", {}, {}});
    platform::Random::seed(99);
    platform::Random::setSource([] { return 0.25; });
    platform::AssetFile::reportOnce("/somewhere/img/a.png", "reported before the reset");
    // These are snapshots taken before the reset. The audio generation must rise, and text
    // measuring must still be counted after it.
    const std::uint64_t soundGeneration = platform::Audio::generation();
    const std::uint64_t measureCount = runtime().text.measureCount;

    Runtime::reset();

    EXPECT_EQ(platform::Lib::stage(), nullptr);
    EXPECT_EQ(platform::Lib::current(), nullptr);
    EXPECT_EQ(runtime().window.backend, nullptr);
    EXPECT_EQ(platform::Lib::identity().package, "");
    EXPECT_EQ(platform::Lib::lastParams().title, "");
    // With the backend gone, `create` is expected to throw `runtime_error` rather than open a
    // window.
    EXPECT_THROW(platform::Lib::create([] {}, 10, 10, 60.0, 0, 0, "", nullptr), std::runtime_error);
    EXPECT_EQ(platform::Audio::backend(), nullptr);
    EXPECT_GT(platform::Audio::generation(), soundGeneration);
    // The fake bitmap loader is gone, so loading a path now yields a bitmap of width 0.
    EXPECT_EQ(platform::BitmapData::load("img/tree.png")->width, 0);
    platform::TextFormat format;
    format.size = 10;
    // The fixed text measure is removed, so `measure` must agree with `fixedPitch` for the same
    // format and text.
    EXPECT_EQ(platform::TextField::measure(format, "abcd").width,
              platform::TextField::fixedPitch(format, "abcd").width);
    EXPECT_GT(runtime().text.measureCount, measureCount);
    EXPECT_EQ(platform::AssetPath::baseDir(), "");
    EXPECT_EQ(platform::ClassRegistry::find("org.zumel.tallowmarsh.Thing"), nullptr);
    EXPECT_EQ(platform::Random::next(), firstUnit);
    EXPECT_TRUE(runtime().files.reported.empty());
    // With the reporter removed, `show` writes "Error: " plus the text to stderr, and the lambda
    // that filled `reports` is never called.
    testing::internal::CaptureStderr();
    platform::ErrorBox::show("after the reset");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error: after the reset\n");
    EXPECT_TRUE(reports.empty());
}

// A back end's own reset runs with every reset of the platform, once however often it was added.
TEST_F(RuntimeTest, ABackEndsResetRunsWithEveryResetOfThePlatform) {
    // Adding the same function twice must still give only one call per reset.
    Runtime::addBackEndReset(&countBackEndReset);
    Runtime::addBackEndReset(&countBackEndReset);
    const int before = backEndResets;
    Runtime::reset();
    EXPECT_EQ(backEndResets, before + 1);
    Runtime::reset();
    EXPECT_EQ(backEndResets, before + 2);
}

}  // namespace
