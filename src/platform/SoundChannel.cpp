#include "platform/SoundChannel.h"

#include "platform/Audio.h"

namespace platform {

void SoundChannel::stop() {
    if (stopped_) return;
    stopped_ = true;
    // A channel of an earlier back end has nothing left to stop, and its id may name a playback of
    // the current one.
    if (backendGeneration_ != Audio::generation()) return;
    if (auto* backend = Audio::backend()) backend->stop(playbackId_);
    Audio::untrack(playbackId_);
}

}  // namespace platform
