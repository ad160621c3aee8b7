#include "platform/sdl/MixerBackend.h"

#include <dlfcn.h>

#include <cstdio>
#include <string>

#include "platform/AssetFile.h"
#include "platform/Audio.h"
#include "platform/MediaCheck.h"
#include "platform/sdl/BackendState.h"
#include "platform/sdl/LossReport.h"

namespace platform::sdl {

namespace {

// The playbacks by channel live in the back end's record (BackendState::Sound). The finish
// callback runs on the audio thread (or inside Mix_HaltChannel), so they are atomics: whoever swaps
// the id out owns the playback's end.
auto& playingOn() {
    return backendState().sound.playingOn;
}

// SDL hands out event numbers once per process and never takes one back, so the number is asked for
// once and stays SDL's, while the record says which number an open mixer sends its ends with.
void registerFinishedEvent() {
    static const Uint32 type = SDL_RegisterEvents(1);
    backendState().sound.finishedEventType = type;
}

// libasound writes every step of a failed device search to standard error (eight lines on a
// machine without a sound card) before SDL hears of the failure. While the device is being opened
// those lines go nowhere: the failure itself still comes back through SDL, and the player is told
// in one line. The library is SDL's own copy, which it loads by name too.
class QuietAlsa {
public:
    QuietAlsa() : library_(dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL)) {
        if (library_) setHandler_ = reinterpret_cast<SetHandler>(dlsym(library_, "snd_lib_error_set_handler"));
        if (setHandler_) setHandler_(&ignore);
    }
    ~QuietAlsa() {
        if (setHandler_) setHandler_(nullptr);  // the library's own handler again
        if (library_) dlclose(library_);
    }
    QuietAlsa(const QuietAlsa&) = delete;
    QuietAlsa& operator=(const QuietAlsa&) = delete;

private:
    using Handler = void (*)(const char* file, int line, const char* function, int error, const char* format, ...);
    using SetHandler = int (*)(Handler);
    static void ignore(const char*, int, const char*, int, const char*, ...) {}

    void* library_;
    SetHandler setHandler_ = nullptr;
};

// Null, with SDL's reason in `reason`, when no device opens.
std::unique_ptr<Subsystems> openMixer(std::string& reason) {
    const QuietAlsa quiet;
    auto audio = std::make_unique<Subsystems>(SDL_INIT_AUDIO | SDL_INIT_EVENTS);
    if (audio->ok() && Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0) return audio;
    reason = SDL_GetError();
    return nullptr;
}

}  // namespace

std::unique_ptr<MixerBackend> MixerBackend::open() {
    std::string reason;
    auto audio = openMixer(reason);
    if (!audio) {
        std::fprintf(stderr, "no sound device: playing without sound (%s)\n", reason.c_str());
        std::fflush(stderr);
        // SDL's dummy driver consumes the sound in real time, so sounds still end when they should.
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        audio = openMixer(reason);
    }
    if (!audio) return nullptr;
    const char* driver = SDL_GetCurrentAudioDriver();
    return std::make_unique<MixerBackend>(OpenedDevice{std::move(audio), driver ? driver : ""});
}

MixerBackend::MixerBackend(OpenedDevice device) : audio_(std::move(device.audio)), driver_(std::move(device.driver)) {
    ++backendState().sound.openMixers;
    registerFinishedEvent();
    if (Mix_AllocateChannels(kChannels) < kChannels)
        reportLoss(Loss::soundChannels,
                   "sound: the mixer has fewer channels than asked for, some sounds will not play");
    for (auto& id : playingOn()) id = 0;
    Mix_ChannelFinished(&MixerBackend::onChannelFinished);
}

MixerBackend::~MixerBackend() {
    Mix_ChannelFinished(nullptr);
    Mix_HaltChannel(-1);
    for (auto& id : playingOn()) id = 0;
    chunks_.clear();
    Mix_CloseAudio();
    --backendState().sound.openMixers;
}

std::shared_ptr<void> MixerBackend::load(const std::string& path) {
    if (const auto it = chunks_.find(path); it != chunks_.end()) return it->second;
    // A file refused once stays refused: the game asks for its sounds again and again.
    if (const auto it = refused_.find(path); it != refused_.end()) {
        lastError_ = it->second;
        return nullptr;
    }
    const auto file = platform::AssetFile::read(path, platform::MediaCheck::kMaxSoundFileBytes);
    std::string refusal = file.ok() ? platform::MediaCheck::soundRefusal(file.bytes) : file.error;
    std::shared_ptr<Mix_Chunk> chunk;
    if (refusal.empty()) {
        chunk.reset(Mix_LoadWAV_RW(SDL_RWFromConstMem(file.bytes.data(), static_cast<int>(file.bytes.size())), 1),
                    Releaser<Mix_FreeChunk>{});
        if (!chunk) refusal = Mix_GetError();
    }
    if (!chunk) {
        lastError_ = refusal;
        refused_.emplace(path, std::move(refusal));
        return nullptr;
    }
    chunks_.emplace(path, chunk);
    return chunk;
}

// The channel is chosen here rather than by the mixer so that its playback id is recorded before
// the sound starts: a sound that ends at once still reports the right id.
std::uint64_t MixerBackend::play(const std::shared_ptr<void>& clip) {
    if (!clip) return 0;
    auto* const chunk = static_cast<Mix_Chunk*>(clip.get());
    for (int channel = 0; channel < kChannels; ++channel) {
        if (playingOn()[channel] != 0 || Mix_Playing(channel)) continue;
        const std::uint64_t id = ++lastPlaybackId_;
        playingOn()[channel] = id;
        if (Mix_PlayChannel(channel, chunk, 0) < 0) {
            playingOn()[channel] = 0;
            return 0;
        }
        return id;
    }
    return 0;
}

void MixerBackend::stop(std::uint64_t playbackId) {
    if (playbackId == 0) return;
    for (int channel = 0; channel < kChannels; ++channel) {
        std::uint64_t expected = playbackId;
        // Taking the id out first means the halt's own finish callback reports nothing: a stopped
        // playback never completes. If the sound has just ended by itself, the id is gone already
        // and whatever plays on the channel now is left alone.
        if (playingOn()[channel].compare_exchange_strong(expected, 0)) {
            Mix_HaltChannel(channel);
            return;
        }
    }
}

void MixerBackend::onChannelFinished(int channel) {
    if (channel < 0 || channel >= kChannels) return;
    const std::uint64_t id = playingOn()[channel].exchange(0);
    if (id == 0) return;
    SDL_Event event{};
    event.type = backendState().sound.finishedEventType;
    event.user.code = channel;
    event.user.data1 = reinterpret_cast<void*>(static_cast<std::uintptr_t>(id & 0xFFFFFFFFu));
    event.user.data2 = reinterpret_cast<void*>(static_cast<std::uintptr_t>(id >> 32));
    // A lost end leaves a conversion waiting for its key's release.
    if (SDL_PushEvent(&event) < 0) reportLoss(Loss::soundEnd, "sound: the end of a sound could not be queued");
}

bool MixerBackend::dispatchFinished(const SDL_Event& event) {
    const Uint32 type = backendState().sound.finishedEventType;
    if (type == 0 || event.type != type) return false;
    const std::uint64_t id = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(event.user.data1)) |
                             (static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(event.user.data2)) << 32);
    platform::Audio::playbackFinished(id);
    return true;
}

}  // namespace platform::sdl
