#pragma once
// Sound effects through SDL_mixer. Every playback gets an id that is never reused, remembered per
// mixer channel, so a stale channel handle can neither stop nor report a later sound that the
// mixer put on the same channel.
#include <SDL.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/AudioBackend.h"
#include "platform/sdl/SdlHandles.h"

namespace platform::sdl {

class MixerBackend : public platform::AudioBackend {
public:
    static constexpr int kChannels = 32;

    // Opens the default audio device, or SDL's dummy driver when there is none; null when even that
    // fails (the game then runs silent).
    static std::unique_ptr<MixerBackend> open();
    ~MixerBackend() override;
    MixerBackend(const MixerBackend&) = delete;
    MixerBackend& operator=(const MixerBackend&) = delete;

    std::shared_ptr<void> load(const std::string& path) override;
    std::uint64_t play(const std::shared_ptr<void>& clip) override;
    void stop(std::uint64_t playbackId) override;
    std::string lastError() const override { return lastError_; }

    // The end of a playback arrives as an SDL user event (the mixer reports it on its audio
    // thread). On the game's thread: if `event` is one, hands it to platform::Audio and returns true.
    static bool dispatchFinished(const SDL_Event& event);

    const std::string& driverName() const { return driver_; }

    struct OpenedDevice {
        std::unique_ptr<Subsystems> audio;
        std::string driver;
    };
    explicit MixerBackend(OpenedDevice device);  // use open()

private:
    static void onChannelFinished(int channel);

    std::unique_ptr<Subsystems> audio_;
    std::string driver_;
    std::map<std::string, std::shared_ptr<Mix_Chunk>> chunks_;
    std::map<std::string, std::string> refused_;  // path -> why it cannot be played
    std::uint64_t lastPlaybackId_ = 0;
    std::string lastError_;
};

}  // namespace platform::sdl
