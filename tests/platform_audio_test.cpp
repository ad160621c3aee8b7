/*
 * Tests Sound and SoundChannel against the fake back end that testsupport::AudioScope installs.
 * The fake records loads, plays and stops, and finish(id) reports a playback's end. A Sound loads
 * its URL once when built, and each play returns a new SoundChannel with its own playback id. play
 * returns null when there is no back end, the load failed or the back end refuses to play. An end
 * reaches a channel as a SOUND_COMPLETE event, and Audio::trackedChannels counts the channels
 * still waiting for one.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Audio.h"
#include "platform/Sound.h"
#include "support/Headless.h"

namespace {

using platform::Audio;
using platform::Event;
using platform::Sound;
using platform::SoundChannel;
using platform::URLRequest;
using platform::EventType::SOUND_COMPLETE;

// Counts the "soundComplete" events a channel receives.
std::shared_ptr<int> countCompletions(SoundChannel& channel) {
    // The count is shared so it outlives the listener that holds a copy, and the test can read it
    // after the channel is gone.
    auto count = std::make_shared<int>(0);
    channel.addEventListener(SOUND_COMPLETE, [count](Event* e) {
        // ASSERT_NE in a void lambda only returns from the lambda, so a null event skips the count
        // without ending the test.
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->type, SOUND_COMPLETE);
        ++*count;
    });
    return count;
}

TEST(Sound, WithoutABackendItIsSilentAndQuiet) {
    // With no back end there is nothing to load through, and unlike a failed load this case must
    // print nothing on stderr.
    Audio::setBackend(nullptr);
    testing::internal::CaptureStderr();
    Sound sound(URLRequest("snd/death.wav"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(sound.loaded());
    EXPECT_EQ(sound.play(), nullptr);
}

TEST(Sound, LoadsThroughTheBackendOnceAndPlaysEachTimeOnANewChannel) {
    testsupport::AudioScope scope;
    Sound sound(URLRequest("snd/fire1.wav"));
    EXPECT_EQ(sound.url(), "snd/fire1.wav");
    // One entry shows the constructor loaded the file; the size check at the end shows the two
    // plays did not load it again.
    EXPECT_EQ(scope.audio->loads, (std::vector<std::string>{"snd/fire1.wav"}));
    auto first = sound.play();
    auto second = sound.play();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // The ids must differ because finish and stop reach the back end by id.
    EXPECT_NE(first->playbackId(), second->playbackId());
    ASSERT_EQ(scope.audio->plays.size(), 2u);
    EXPECT_EQ(scope.audio->plays[0].id, first->playbackId());
    EXPECT_EQ(scope.audio->countPlays("fire1.wav"), 2);
    EXPECT_EQ(scope.audio->loads.size(), 1u);
}

TEST(Sound, AFileThatCannotBeLoadedGivesOneLineAndSilence) {
    struct Case {
        std::string path;
        std::string reason;
        std::string line;
    };
    // An empty reason gives the bare line; any other reason follows the path after a colon.
    const Case cases[] = {
        {"snd/x.wav", "", "Cannot load sound snd/x.wav\n"},
        {"snd/y.wav", "not a WAV sound", "Cannot load sound snd/y.wav: not a WAV sound\n"},
    };
    for (const auto& c : cases) {
        // Each case gets a new scope, so one case's failPaths and recorded plays never reach the
        // next.
        testsupport::AudioScope scope;
        scope.audio->failPaths.insert(c.path);
        scope.audio->failReason = c.reason;
        testing::internal::CaptureStderr();
        Sound sound(URLRequest(c.path));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line);
        EXPECT_FALSE(sound.loaded());
        EXPECT_EQ(sound.play(), nullptr);
        EXPECT_TRUE(scope.audio->plays.empty());
    }
}

// The game makes a new Sound for every shot: a broken file must not be named at every one.
TEST(Sound, AFileThatCannotBeLoadedIsNamedOnceHoweverOftenItIsAskedFor) {
    testsupport::AudioScope scope;
    scope.audio->failPaths = {"snd/broken-a.wav", "snd/broken-b.wav"};
    scope.audio->failReason = "not found";
    testing::internal::CaptureStderr();
    // The five Sounds use paths a, b, a, b, a: each one is loaded, giving five loads, but each
    // path is named only the first time.
    for (int i = 0; i < 5; ++i) const Sound sound(URLRequest(i % 2 ? "snd/broken-b.wav" : "snd/broken-a.wav"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Cannot load sound snd/broken-a.wav: not found\nCannot load sound snd/broken-b.wav: not found\n");
    EXPECT_EQ(scope.audio->loads.size(), 5u);
}

TEST(Sound, NoChannelWhenTheBackendPlaysNothing) {
    testsupport::AudioScope scope;
    Sound sound(URLRequest("snd/convert.wav"));
    // Refusal is set after the load, so only play fails, and it must leave no channel tracked.
    scope.audio->refusePlays = true;
    EXPECT_EQ(sound.play(), nullptr);
    EXPECT_EQ(Audio::trackedChannels(), 0u);
}

TEST(SoundChannel, SoundCompleteReachesOnlyALiveUnstoppedChannelOnce) {
    testsupport::AudioScope scope;
    Sound sound(URLRequest("snd/convert.wav"));
    auto played = sound.play();
    auto stopped = sound.play();
    auto dropped = sound.play();
    const auto playedCount = countCompletions(*played);
    const auto stoppedCount = countCompletions(*stopped);
    const auto droppedId = dropped->playbackId();
    // This drops the only reference to the third channel; it must then get no event and no longer
    // be tracked.
    dropped.reset();

    stopped->stop();
    // Every recorded playback is finished, including the stopped and dropped ones, yet only the
    // played channel counts an end.
    for (const auto& p : scope.audio->plays) scope.audio->finish(p.id);
    scope.audio->finish(played->playbackId());  // a second report of the same end
    scope.audio->finish(9999);                  // an id nobody knows

    EXPECT_EQ(*playedCount, 1);
    EXPECT_EQ(*stoppedCount, 0);
    EXPECT_EQ(scope.audio->stops, (std::vector<std::uint64_t>{stopped->playbackId()}));
    EXPECT_NE(droppedId, 0u);
    EXPECT_EQ(Audio::trackedChannels(), 0u);
}

TEST(SoundChannel, StopReachesTheBackendOnceAndEndsTracking) {
    testsupport::AudioScope scope;
    Sound sound(URLRequest("snd/convert.wav"));
    auto channel = sound.play();
    EXPECT_EQ(Audio::trackedChannels(), 1u);
    channel->stop();
    // The repeated stop must not reach the back end again, so stops holds one id.
    channel->stop();
    EXPECT_TRUE(channel->stopped());
    EXPECT_EQ(scope.audio->stops, (std::vector<std::uint64_t>{channel->playbackId()}));
    ASSERT_EQ(scope.audio->plays.size(), 1u);
    EXPECT_TRUE(scope.audio->plays[0].stopped);
    EXPECT_EQ(Audio::trackedChannels(), 0u);
}

// The conversion sound ends, a success sound takes over the same mixer channel, then the key is
// released and the old channel is stopped: only the old playback may be touched.
TEST(SoundChannel, AStoppedChannelNeverStopsOrReportsALaterSound) {
    testsupport::AudioScope scope;
    Sound convert(URLRequest("snd/convert.wav"));
    Sound success(URLRequest("snd/convert_success.wav"));

    auto convertChannel = convert.play();
    const auto convertEnds = countCompletions(*convertChannel);
    // The conversion sound ends before the success sound starts, so the later stop targets a
    // finished playback and must leave plays[1] alone.
    scope.audio->finish(convertChannel->playbackId());
    auto successChannel = success.play();
    const auto successEnds = countCompletions(*successChannel);

    convertChannel->stop();
    convertChannel->stop();
    EXPECT_EQ(scope.audio->stops, (std::vector<std::uint64_t>{convertChannel->playbackId()}));
    ASSERT_EQ(scope.audio->plays.size(), 2u);
    EXPECT_FALSE(scope.audio->plays[1].stopped);

    scope.audio->finish(successChannel->playbackId());
    EXPECT_EQ(*convertEnds, 1);
    EXPECT_EQ(*successEnds, 1);
}

TEST(SoundChannel, AListenerMayStopItsOwnFinishedChannel) {
    testsupport::AudioScope scope;
    Sound convert(URLRequest("snd/convert.wav"));
    auto channel = convert.play();
    int ends = 0;
    channel->addEventListener(SOUND_COMPLETE, [&](Event*) {
        ++ends;
        // The channel stops itself while its own end is being delivered; the repeated finish below
        // must not deliver the event again.
        channel->stop();
    });
    scope.audio->finish(channel->playbackId());
    scope.audio->finish(channel->playbackId());
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(channel->stopped());
    EXPECT_EQ(scope.audio->stops.size(), 1u);
}

TEST(SoundChannel, SoundsOfAnEarlierBackendStaySilentAndNeverTouchTheNewOne) {
    std::shared_ptr<SoundChannel> oldChannel;
    std::unique_ptr<Sound> oldSound;
    {
        testsupport::AudioScope first;
        oldSound = std::make_unique<Sound>(URLRequest("snd/death.wav"));
        oldChannel = oldSound->play();
        ASSERT_NE(oldChannel, nullptr);
    }
    testsupport::AudioScope second;
    Sound fresh(URLRequest("snd/death.wav"));
    auto freshChannel = fresh.play();
    // The ids are equal across back ends, so only the channel's tie to its own back end keeps the
    // old channel away from the new playback.
    ASSERT_EQ(freshChannel->playbackId(), oldChannel->playbackId());  // both back ends count from 1
    const auto oldEnds = countCompletions(*oldChannel);

    EXPECT_EQ(oldSound->play(), nullptr);
    oldChannel->stop();
    EXPECT_TRUE(second.audio->stops.empty());
    // Only freshChannel is tracked; the old channel counts for nothing under the new back end.
    EXPECT_EQ(Audio::trackedChannels(), 1u);
    second.audio->finish(freshChannel->playbackId());
    EXPECT_EQ(*oldEnds, 0);
}

TEST(SoundChannel, ChannelsNobodyKeepsDoNotPileUp) {
    testsupport::AudioScope scope;
    Sound fire(URLRequest("snd/fire0.wav"));
    // Each channel is dropped at once, so the count must stay at or below 64 instead of reaching
    // 1000.
    for (int i = 0; i < 1000; ++i) fire.play();
    EXPECT_LE(Audio::trackedChannels(), 64u);

    std::vector<std::shared_ptr<SoundChannel>> kept;
    for (int i = 0; i < 200; ++i) kept.push_back(fire.play());
    // Channels that are still held stay tracked until their playback finishes.
    EXPECT_GE(Audio::trackedChannels(), 200u);
    for (const auto& c : kept) scope.audio->finish(c->playbackId());
    EXPECT_LE(Audio::trackedChannels(), 64u);
}

}  // namespace
