/*
 * Tests FramePacer: a frame becomes due one interval (1/rate seconds) after the previous
 * beginFrame, and a late frame restarts the schedule from when it began instead of catching up.
 * While the pacer is inactive no frame is due, and secondsUntilDue returns the fixed inactiveWait.
 */
#include <gtest/gtest.h>

#include "platform/FramePacer.h"

namespace {

using platform::FramePacer;

constexpr double kInterval = 1.0 / 60.0;

TEST(FramePacer, FrameIsDueOneIntervalAfterThePreviousBegan) {
    FramePacer pacer(60);
    EXPECT_DOUBLE_EQ(pacer.interval(), kInterval);
    EXPECT_TRUE(pacer.frameDue(0));
    pacer.beginFrame(0);
    EXPECT_FALSE(pacer.frameDue(0.010));
    EXPECT_NEAR(pacer.secondsUntilDue(0.010), kInterval - 0.010, 1e-12);
    EXPECT_FALSE(pacer.frameDue(kInterval - 1e-6));
    EXPECT_TRUE(pacer.frameDue(kInterval));
    EXPECT_EQ(pacer.secondsUntilDue(kInterval + 0.005), 0);
}

// The next frame is due one interval after the late one began, at late + 1/60, not at 1.0 + 4/60,
// so missed frames are dropped and never run in a burst.
TEST(FramePacer, ALateFrameIsNotMadeUp) {
    FramePacer pacer(60);
    pacer.beginFrame(1.0);
    const double late = 1.0 + 3 * kInterval + 0.002;  // three intervals and a bit later
    ASSERT_TRUE(pacer.frameDue(late));
    pacer.beginFrame(late);
    EXPECT_FALSE(pacer.frameDue(late));
    EXPECT_FALSE(pacer.frameDue(late + kInterval / 2));
    EXPECT_NEAR(pacer.secondsUntilDue(late), kInterval, 1e-12);
    EXPECT_TRUE(pacer.frameDue(late + kInterval));
}

// While inactive, no frame is due even long after the last one; when active again a frame is due
// at once, and the next waits a full interval.
TEST(FramePacer, NoFramesWhileInactive) {
    FramePacer pacer(60);
    pacer.beginFrame(0);
    pacer.setActive(false);
    EXPECT_FALSE(pacer.frameDue(10.0));
    EXPECT_EQ(pacer.secondsUntilDue(10.0), FramePacer::inactiveWait);
    pacer.setActive(true);
    EXPECT_TRUE(pacer.frameDue(10.0));
    pacer.beginFrame(10.0);
    EXPECT_FALSE(pacer.frameDue(10.0 + kInterval / 2));  // still no burst after coming back
}

TEST(FramePacer, ALoopPolledEveryMillisecondRunsOneFrameAtATime) {
    FramePacer pacer(60);
    int frames = 0;
    int dueInARow = 0;
    for (int ms = 0; ms <= 1000; ++ms) {
        const double now = ms / 1000.0;
        if (!pacer.frameDue(now)) continue;
        pacer.beginFrame(now);
        ++frames;
        // Counts any case of a frame still being due right after beginFrame at the same time;
        // there must be none.
        dueInARow += pacer.frameDue(now) ? 1 : 0;
    }
    // Frames begin on the first millisecond at or after each due time: 0, 17, 34, ... 986 ms.
    EXPECT_EQ(frames, 59);
    EXPECT_EQ(dueInARow, 0);
}

}  // namespace
