#pragma once

namespace platform {

// Decides when a frame is due: at least 1/fps seconds after the previous frame began, with no
// catch-up for late frames and no frames while the window is inactive. Times are in seconds from
// any fixed origin.
class FramePacer {
public:
    explicit FramePacer(double fps) : interval_(1.0 / fps) {}

    bool frameDue(double now) const;
    void beginFrame(double now);
    // How long the loop may sleep before the next frame can be due (0 when due now). While
    // inactive, a long wait (inactiveWait): only events wake the loop.
    double secondsUntilDue(double now) const;
    static constexpr double inactiveWait = 1.0;

    void setActive(bool active) { active_ = active; }
    bool active() const { return active_; }
    double interval() const { return interval_; }

private:
    double interval_;
    double lastBegin_ = -1e300;
    bool active_ = true;
};

}  // namespace platform
