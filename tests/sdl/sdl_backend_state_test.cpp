#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <string>

#include "platform/Runtime.h"
#include "platform/TextFormat.h"
#include "platform/sdl/BackendState.h"
#include "platform/sdl/Fonts.h"
#include "platform/sdl/LossReport.h"
#include "platform/sdl/MixerBackend.h"
#include "sdl/SdlTestSupport.h"

namespace {

using platform::sdl::BackendState;
using platform::sdl::backendState;
using platform::sdl::Fonts;
using platform::sdl::Loss;
using platform::sdl::MixerBackend;

const platform::TextFormat kLabelFormat("_sans", 20, 0x000000, false);

// Every loss said once, quietly.
void sayEveryLoss() {
    testing::internal::CaptureStderr();
    for (std::size_t kind = 0; kind < platform::sdl::kLossKinds; ++kind)
        platform::sdl::reportLoss(static_cast<Loss>(kind), "lost");
    testing::internal::GetCapturedStderr();
}

// The platform's reset reaches the back end's record, and each part of it reads as a process that
// just started: no fonts and fontconfig shut down, no playback on any channel, no event number, no
// loss said.
TEST(SdlBackendState, ThePlatformsResetPutsEveryPartBackAsTheProcessStarted) {
    const sdltest::EnvOverride driver{"SDL_AUDIODRIVER", "dummy"};
    BackendState& state = backendState();
    ASSERT_NE(Fonts::instance().face(kLabelFormat, 20), nullptr);
    ASSERT_NE(MixerBackend::open(), nullptr);  // opened and closed: its event number stays
    state.sound.playingOn.back() = 7;          // a playback whose end never came
    sayEveryLoss();
    ASSERT_TRUE(state.text.fontconfigUsed);
    ASSERT_NE(state.sound.finishedEventType, 0u);

    platform::Runtime::reset();

    EXPECT_EQ(state.text.fonts, nullptr);
    EXPECT_FALSE(state.text.fontconfigUsed);
    for (std::size_t channel = 0; channel < state.sound.playingOn.size(); ++channel)
        EXPECT_EQ(state.sound.playingOn[channel], 0u) << "channel " << channel;
    EXPECT_EQ(state.sound.finishedEventType, 0u);
    EXPECT_EQ(state.sound.openMixers, 0);
    for (std::size_t kind = 0; kind < state.losses.said.size(); ++kind)
        EXPECT_FALSE(state.losses.said[kind]) << "loss " << kind;
    // The fonts start again from nothing: SDL_ttf and fontconfig come back with the first face.
    EXPECT_NE(Fonts::instance().face(kLabelFormat, 20), nullptr);
    EXPECT_TRUE(state.text.fontconfigUsed);
}

// A mixer that is still open keeps its playbacks and its event number through a reset, so a sound
// playing across it still reports its end; everything else goes, and the sound part goes too once
// the mixer is closed.
TEST(SdlBackendState, AResetLeavesTheSoundPartToAMixerStillOpen) {
    const sdltest::EnvOverride driver{"SDL_AUDIODRIVER", "dummy"};
    const sdltest::ScratchDir scratch;
    sdltest::writeWav(scratch.file("short.wav"), 60);
    BackendState& state = backendState();
    auto mixer = MixerBackend::open();
    ASSERT_NE(mixer, nullptr);
    sayEveryLoss();
    const auto id = mixer->play(mixer->load(scratch.file("short.wav")));
    ASSERT_NE(id, 0u);

    BackendState::reset();

    EXPECT_EQ(state.sound.openMixers, 1);
    EXPECT_NE(state.sound.finishedEventType, 0u);
    for (std::size_t kind = 0; kind < state.losses.said.size(); ++kind)
        EXPECT_FALSE(state.losses.said[kind]) << "loss " << kind;
    bool ended = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    SDL_Event event;
    while (!ended && std::chrono::steady_clock::now() < deadline)
        ended = SDL_WaitEventTimeout(&event, 5) && MixerBackend::dispatchFinished(event);
    EXPECT_TRUE(ended) << "the end of the sound playing across the reset never came";

    mixer.reset();
    BackendState::reset();
    EXPECT_EQ(state.sound.openMixers, 0);
    EXPECT_EQ(state.sound.finishedEventType, 0u);
}

}  // namespace
