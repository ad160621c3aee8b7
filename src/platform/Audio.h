#pragma once
#include <cstdint>
#include <memory>

#include "platform/AudioBackend.h"
#include "platform/SoundChannel.h"

namespace platform {

// The process's audio: the back end in use and the channels waiting for their end.
//
// Each back end installed gets a new generation number. Clips and channels remember the generation
// they came from, so a sound loaded or started under an earlier back end stays silent and inert
// instead of handing that back end's handles or playback ids to the new one.
class Audio {
public:
    static void setBackend(std::unique_ptr<AudioBackend> backend);  // null: silent
    static AudioBackend* backend();
    static std::uint64_t generation();
    // Channels still waiting for the end of their playback.
    static std::size_t trackedChannels();

    // Called on the game's thread between frames when a playback ended by itself: its channel, if
    // it still exists and was not stopped, dispatches "soundComplete".
    static void playbackFinished(std::uint64_t playbackId);

private:
    friend class Sound;
    friend class SoundChannel;
    static void track(const std::shared_ptr<SoundChannel>& channel);
    static void untrack(std::uint64_t playbackId);
};

}  // namespace platform
