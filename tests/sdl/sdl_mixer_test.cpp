/*
 * Exercises MixerBackend on SDL's dummy audio driver: opening a device or falling back to the
 * dummy one with a single line on standard error, loading each file once, handing out playback ids
 * that are never reused and none once every channel plays, and turning the end of a sound into an
 * SDL event. The SdlMixer fixture writes a long and a short WAV into a scratch directory and opens
 * a mixer before each test; pump stands in for the game's loop, passing each queued event to
 * dispatchFinished, which delivers soundComplete to the channel on the pumping thread.
 */
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/AssetPath.h"
#include "platform/Audio.h"
#include "platform/Sound.h"
#include "platform/sdl/LossReport.h"
#include "platform/sdl/MixerBackend.h"
#include "sdl/SdlTestSupport.h"

using platform::sdl::MixerBackend;

namespace {

class SdlMixer : public ::testing::Test {
protected:
    void SetUp() override {
        // The long clip is still playing while a test stops playbacks or counts channels; the
        // short one must end within the 600 ms that the completion test pumps.
        sdltest::writeWav(scratch.file("long.wav"), 3000);
        sdltest::writeWav(scratch.file("short.wav"), 60);
        mixer = MixerBackend::open();
        ASSERT_NE(mixer, nullptr) << "the dummy driver always opens";
    }

    // Runs the game's side of the event loop for a while: every pending SDL event goes through the
    // back end's dispatch, on this thread.
    void pump(std::chrono::milliseconds duration) {
        const auto end = std::chrono::steady_clock::now() + duration;
        while (std::chrono::steady_clock::now() < end) {
            SDL_Event event;
            // Every event goes to dispatchFinished whatever its type; its result is not needed
            // here.
            if (SDL_WaitEventTimeout(&event, 5)) MixerBackend::dispatchFinished(event);
        }
    }

    // Members are built in this order before SetUp and destroyed in reverse, so the dummy driver
    // is in the environment before the mixer opens, and the mixer is closed before the scratch
    // files go and the variable is put back.
    sdltest::EnvOverride driver{"SDL_AUDIODRIVER", "dummy"};
    sdltest::ScratchDir scratch;
    std::unique_ptr<MixerBackend> mixer;
};

TEST(SdlMixerDevice, FallsBackToTheDummyDriverWhenNoDeviceOpens) {
    // The unknown driver cannot open a device, yet open() still returns a mixer, now on the dummy
    // driver.
    const sdltest::EnvOverride driver{"SDL_AUDIODRIVER", "no-such-driver"};
    const auto mixer = MixerBackend::open();
    ASSERT_NE(mixer, nullptr);
    EXPECT_EQ(mixer->driverName(), "dummy");
}

struct DeviceCase {
    const char* name;
    const char* driver;
    bool emptyAlsaConfig;  // ALSA without a single device, whatever the machine has
    bool opens;            // the driver asked for opens a device
};

class SdlMixerQuiet : public ::testing::TestWithParam<DeviceCase> {};

// The player hears of a missing sound device in one line, not in the sound library's own report
// of its search; a device that opens says nothing.
TEST_P(SdlMixerQuiet, SaysOnceThatThereIsNoSoundDevice) {
    const DeviceCase& c = GetParam();
    const sdltest::ScratchDir scratch;
    const std::string noDevices = scratch.file("asound.conf");
    // An empty file; in the first case ALSA_CONFIG_PATH points at it, so ALSA finds no device on
    // any machine.
    std::ofstream(noDevices).flush();
    const sdltest::EnvOverride driver{"SDL_AUDIODRIVER", c.driver};
    const sdltest::EnvOverride alsa{"ALSA_CONFIG_PATH",
                                    c.emptyAlsaConfig ? std::optional<std::string>(noDevices) : std::nullopt};
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);  // a fallback of an earlier test in this process
    testing::internal::CaptureStderr();
    auto mixer = MixerBackend::open();
    const std::string said = testing::internal::GetCapturedStderr();
    ASSERT_NE(mixer, nullptr);
    EXPECT_EQ(mixer->driverName(), c.opens ? c.driver : "dummy");
    if (c.opens) {
        EXPECT_EQ(said, "");
    } else {
        // Exactly one newline in everything captured, and the capture starts with the message, so
        // nothing else reached standard error.
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_EQ(said.rfind("no sound device: playing without sound", 0), 0u) << said;
    }
    mixer.reset();
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
}

INSTANTIATE_TEST_SUITE_P(, SdlMixerQuiet,
                         ::testing::Values(DeviceCase{"alsa_without_devices", "alsa", true, false},
                                           DeviceCase{"unknown_driver", "no-such-driver", false, false},
                                           DeviceCase{"dummy_asked_for", "dummy", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SdlMixer, LoadsEachFileOnceAndReportsAFileItCannotRead) {
    const auto first = mixer->load(scratch.file("long.wav"));
    ASSERT_NE(first, nullptr);
    // The same path gives back the same clip: the file is loaded once.
    EXPECT_EQ(mixer->load(scratch.file("long.wav")), first);
    EXPECT_NE(mixer->load(scratch.file("short.wav")), first);
    EXPECT_EQ(mixer->load(scratch.file("missing.wav")), nullptr);
    EXPECT_EQ(mixer->lastError(), "not found");
    // A file refused once stays refused, with its reason, though it appears later.
    sdltest::writeWav(scratch.file("missing.wav"), 60);
    EXPECT_EQ(mixer->load(scratch.file("missing.wav")), nullptr);
    EXPECT_EQ(mixer->lastError(), "not found");
}

TEST_F(SdlMixer, PlaybackIdsAreNeverReused) {
    const auto clip = mixer->load(scratch.file("long.wav"));
    std::vector<std::uint64_t> ids;
    for (int round = 0; round < 3; ++round) {
        const auto id = mixer->play(clip);
        ASSERT_NE(id, 0u);
        for (const auto earlier : ids) EXPECT_NE(id, earlier);
        ids.push_back(id);
        mixer->stop(id);  // frees the channel, which the next round takes again
    }
    // Mix_Playing(-1) counts every playing channel; all three playbacks were stopped.
    EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST_F(SdlMixer, StoppingAnOldPlaybackNeverHaltsALaterSoundOnItsChannel) {
    const auto clip = mixer->load(scratch.file("long.wav"));
    const auto first = mixer->play(clip);
    mixer->stop(first);
    ASSERT_EQ(Mix_Playing(-1), 0);
    // The second playback takes the channel the first one freed, so stop must go by the id and not
    // the channel: the stale stop of first leaves one channel playing.
    const auto second = mixer->play(clip);
    ASSERT_NE(second, 0u);
    mixer->stop(first);
    EXPECT_EQ(Mix_Playing(-1), 1);
    mixer->stop(second);
    EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST_F(SdlMixer, GivesNoIdOnceEveryChannelPlays) {
    const auto clip = mixer->load(scratch.file("long.wav"));
    // Fills all kChannels channels with the long clip, which is still playing; then a further
    // play, and a play of a null clip, both give 0.
    for (int i = 0; i < MixerBackend::kChannels; ++i) ASSERT_NE(mixer->play(clip), 0u) << i;
    EXPECT_EQ(mixer->play(clip), 0u);
    EXPECT_EQ(mixer->play(nullptr), 0u);
}

struct CompletionCase {
    const char* name;
    bool stopEarly;
    int expectedCompletions;
};

class SdlMixerCompletion : public SdlMixer, public ::testing::WithParamInterface<CompletionCase> {};

TEST_P(SdlMixerCompletion, TheEndOfASoundReachesItsChannelOnTheGamesThreadUnlessStopped) {
    platform::AssetPath::setBaseDir("");
    // The mixer moves into Audio, leaving the fixture's pointer empty; setBackend(nullptr) at the
    // end clears it from Audio again.
    platform::Audio::setBackend(std::move(mixer));
    platform::Sound sound{platform::URLRequest(scratch.file("short.wav"))};
    const auto channel = sound.play();
    ASSERT_NE(channel, nullptr);
    int completions = 0;
    std::thread::id listenerThread;
    channel->addEventListener("soundComplete", [&](platform::Event*) {
        ++completions;
        listenerThread = std::this_thread::get_id();
    });
    // In the stopped case no completion is expected, so a stopped sound reports no end.
    if (GetParam().stopEarly) channel->stop();
    pump(std::chrono::milliseconds(600));
    EXPECT_EQ(completions, GetParam().expectedCompletions);
    if (completions > 0) {
        // The listener ran on the thread that called pump, not on the audio thread.
        EXPECT_EQ(listenerThread, std::this_thread::get_id());
    }
    platform::Audio::setBackend(nullptr);
}

// With the event queue full, the ends of two sounds are lost to the game: standard error says so
// once, not once per sound.
TEST_F(SdlMixer, EndsThatTheEventQueueCannotTakeAreSaidOnce) {
    // Pushes events until SDL refuses one, so the queue cannot take the end of any sound.
    SDL_Event filler{};
    filler.type = SDL_USEREVENT;
    while (SDL_PushEvent(&filler) > 0) {
    }
    // Clears losses said by earlier tests, so this one's first loss is said.
    platform::sdl::forgetReportedLosses();
    const auto clip = mixer->load(scratch.file("short.wav"));
    testing::internal::CaptureStderr();
    const bool bothPlay = mixer->play(clip) != 0 && mixer->play(clip) != 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Waits without pumping, so the filler stays queued and both ends are lost.
    while (Mix_Playing(-1) > 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const bool ended = Mix_Playing(-1) == 0;
    mixer.reset();  // closes the device: every finish callback has returned
    const std::string said = testing::internal::GetCapturedStderr();
    // Empties the queue so later tests start without the filler.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    ASSERT_TRUE(bothPlay);
    ASSERT_TRUE(ended);
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_EQ(said.rfind("sound: the end of a sound could not be queued (", 0), 0u) << said;
}

INSTANTIATE_TEST_SUITE_P(, SdlMixerCompletion,
                         ::testing::Values(CompletionCase{"played_out", false, 1}, CompletionCase{"stopped", true, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
