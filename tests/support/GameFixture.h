#pragma once
// A gtest fixture that runs the real game headless: the start-up builds the stage, Main::main adds
// Main and the first world; the test sends keys and clicks and steps frames.
#include <gtest/gtest.h>

#include <memory>

#include "assets/Assets.h"
#include "game/Main.h"
#include "game/objects/Arrow.h"
#include "game/objects/NPC.h"
#include "game/objects/Player.h"
#include "platform/Event.h"
#include "platform/Lib.h"
#include "support/GameReset.h"
#include "support/Headless.h"

namespace testsupport {

class GameFixture : public ::testing::Test {
protected:
    // A fresh process, with what the game runs on here installed again: the scripted random and the
    // recording sound (a test that runs TearDown and SetUp again keeps the same random), fake
    // bitmaps, the fixed text measure and the headless window.
    void SetUp() override {
        resetGameState();
        random.install();
        audioScope.install();
        platform::headless::installFakeBitmapLoader();
        platform::headless::installFixedTextMeasure();
        backend = std::make_shared<platform::headless::HeadlessBackend>();
        platform::Lib::setBackend(backend);
    }

    void TearDown() override { resetGameState(); }

    // Creates the stage and runs Main::main, which builds the first world behind the start screen.
    void startProgram() {
        platform::Lib::create([] { tallowmarsh::Main::main(); }, 800, 600, 60.0, 0xFFFFFF, 28, "Tallowmarsh",
                              nullptr);
    }

    platform::Stage& stage() { return *platform::Lib::stage(); }
    tallowmarsh::Player& player() { return *tallowmarsh::Main::players.at(0); }

    void frames(int n = 1) {
        for (int i = 0; i < n; ++i) stage().broadcastEnterFrame();
    }
    void keyDown(int code) {
        platform::KeyboardEvent e(platform::EventType::KEY_DOWN, code);
        stage().dispatchEvent(e);
    }
    void keyUp(int code) {
        platform::KeyboardEvent e(platform::EventType::KEY_UP, code);
        stage().dispatchEvent(e);
    }
    void click(double x, double y) {
        platform::MouseEvent e(platform::EventType::CLICK, x, y);
        stage().dispatchEvent(e);
    }

    ScriptedRandom random;
    AudioScope audioScope;
    std::shared_ptr<platform::headless::HeadlessBackend> backend;
};

}  // namespace testsupport
