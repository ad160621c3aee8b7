/*
 * Loads the clip once, at construction, through the installed audio back end and records that back
 * end's generation. play refuses when the clip is missing or the generation has changed since, so
 * a clip loaded by a replaced back end is never handed to the new one.
 */
#include "platform/Sound.h"

#include "platform/AssetFile.h"
#include "platform/AssetPath.h"
#include "platform/Audio.h"

namespace platform {

Sound::Sound(const URLRequest& request, const void* /*loaderContext*/, bool forcePlayAsMusic)
    : url_(request.url), music_(forcePlayAsMusic), backendGeneration_(Audio::generation()) {
    auto* backend = Audio::backend();
    if (!backend) return;
    const std::string path = AssetPath::resolve(url_);
    clip_ = backend->load(path);
    if (clip_) return;
    const std::string reason = backend->lastError();
    AssetFile::reportOnce(path, "Cannot load sound " + path + (reason.empty() ? "" : ": " + reason));
}

std::shared_ptr<SoundChannel> Sound::play() {
    if (!clip_ || backendGeneration_ != Audio::generation()) return nullptr;
    auto* backend = Audio::backend();
    if (!backend) return nullptr;
    const auto id = backend->play(clip_);
    if (id == 0) return nullptr;
    auto channel = std::make_shared<SoundChannel>(id);
    Audio::track(channel);
    return channel;
}

}  // namespace platform
