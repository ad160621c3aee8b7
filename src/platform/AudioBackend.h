#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

// What plays sounds. The SDL back end wraps the mixer; headless runs have none (silence) or a
// recording fake in tests.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // Loads a sound file; null when it cannot be read (the caller reports it).
    virtual std::shared_ptr<void> load(const std::string& path) = 0;
    // Starts a clip once from its start; returns a playback id, never reused, or 0 when nothing
    // plays (no free channel, no device).
    virtual std::uint64_t play(const std::shared_ptr<void>& clip) = 0;
    // Stops that playback if it is still playing; a later sound on the same mixer channel is never
    // touched.
    virtual void stop(std::uint64_t playbackId) = 0;
    // Why the last load failed, for the diagnostic line; empty when unknown.
    virtual std::string lastError() const { return {}; }
};

}  // namespace platform
