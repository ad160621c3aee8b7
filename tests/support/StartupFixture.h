#pragma once
// A fixture for the start-up: a headless back end, an error box that records instead of blocking,
// the real asset files, and a stand-in for the game's main class.
#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "assets/Assets.h"
#include "platform/AssetPath.h"
#include "platform/ClassRegistry.h"
#include "platform/ErrorBox.h"
#include "platform/Lib.h"
#include "support/GameReset.h"
#include "support/Headless.h"

namespace testsupport {

class StartupFixture : public ::testing::Test {
protected:
    struct Report {
        std::string caption, text;
    };

    void SetUp() override {
        resetGameState();
        audioScope.install();
        platform::headless::installFakeBitmapLoader();
        platform::AssetPath::setBaseDir(TM_DATA_DIR);
        backend = std::make_shared<platform::headless::HeadlessBackend>();
        platform::Lib::setBackend(backend);
        platform::ErrorBox::setReporter([this](const std::string& caption, const std::string& text) {
            reports.push_back({caption, text});
        });
    }

    void TearDown() override { resetGameState(); }

    // Registers a game main class with these static names; calling its "main" runs `body`.
    void registerFakeMain(std::vector<std::string> staticNames, std::function<void()> body) {
        platform::ClassRegistry::registerClass(
            {"org.zumel.tallowmarsh.Main", std::move(staticNames), {{"main", [body](const std::vector<std::any>& args) {
                                                                         EXPECT_TRUE(args.empty());
                                                                         body();
                                                                         return std::any{};
                                                                     }}}});
    }

    // The fake main that a normal start runs: counts its calls and checks that the stage exists.
    void registerCountingMain() {
        registerFakeMain({"m", "tick", "main", "getKeyCode"}, [this] {
            ++mainCalls;
            EXPECT_NE(platform::Lib::current(), nullptr);
        });
    }

    std::shared_ptr<platform::headless::HeadlessBackend> backend;
    AudioScope audioScope;
    std::vector<Report> reports;
    int mainCalls = 0;
};

}  // namespace testsupport
