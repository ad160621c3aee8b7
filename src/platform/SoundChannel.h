#pragma once
#include <cstdint>

#include "platform/EventDispatcher.h"

namespace platform {

// One playback of a sound. Dispatches "soundComplete" (on the game's thread, between frames) when
// the sound has played to its end; never after stop().
class SoundChannel : public EventDispatcher {
public:
    explicit SoundChannel(std::uint64_t playbackId) : playbackId_(playbackId) {}
    void stop();
    std::uint64_t playbackId() const { return playbackId_; }
    bool stopped() const { return stopped_; }

private:
    friend class Audio;
    std::uint64_t playbackId_;
    bool stopped_ = false;
    // The audio back end that started the playback (see Audio): ids of another one mean nothing.
    std::uint64_t backendGeneration_ = 0;
};

}  // namespace platform
