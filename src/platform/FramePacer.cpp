#include "platform/FramePacer.h"

#include <algorithm>

namespace platform {

bool FramePacer::frameDue(double now) const {
    return active_ && now >= lastBegin_ + interval_;
}

// Only the start of the frame that actually ran counts: a late frame moves the schedule instead of
// being made up by extra frames.
void FramePacer::beginFrame(double now) {
    lastBegin_ = now;
}

double FramePacer::secondsUntilDue(double now) const {
    if (!active_) return inactiveWait;
    return std::max(0.0, lastBegin_ + interval_ - now);
}

}  // namespace platform
