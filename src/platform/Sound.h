#pragma once
#include <memory>
#include <string>

#include "platform/SoundChannel.h"
#include "platform/URLRequest.h"

namespace platform {

// A sound effect loaded from a file when it is made. A file that cannot be read gives a silent
// sound and, the first time for that file, one line on standard error naming the path and the
// reason.
class Sound {
public:
    explicit Sound(const URLRequest& request, const void* loaderContext = nullptr, bool forcePlayAsMusic = false);

    // Starts the sound; null when nothing plays (silent sound, no audio device, no free channel).
    std::shared_ptr<SoundChannel> play();

    const std::string& url() const { return url_; }
    bool isMusic() const { return music_; }
    bool loaded() const { return clip_ != nullptr; }

private:
    std::string url_;
    bool music_;
    std::shared_ptr<void> clip_;
    std::uint64_t backendGeneration_ = 0;
};

}  // namespace platform
