/*
 * Tracks the current audio back end and, by playback id, weak references to the channels still
 * playing. Installing a back end drops every tracked channel and bumps the generation number. A
 * finished playback is removed from tracking before its completion event is sent.
 */
#include "platform/Audio.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "platform/Runtime.h"

namespace platform {

namespace {

Runtime::Sound& state() {
    return runtime().sound;
}

void sweepExpired(Runtime::Sound& s) {
    std::erase_if(s.channels, [](const auto& entry) { return entry.second.expired(); });
    // The next sweep waits until the map doubles, with a floor of 64: 100 live channels left after
    // a sweep put the next one at 200.
    s.sweepAt = std::max<std::size_t>(64, 2 * s.channels.size());
}

}  // namespace

void Audio::setBackend(std::unique_ptr<AudioBackend> backend) {
    auto& s = state();
    s.channels.clear();
    ++s.generation;
    s.backend = std::move(backend);
}

AudioBackend* Audio::backend() {
    return state().backend.get();
}

std::uint64_t Audio::generation() {
    return state().generation;
}

std::size_t Audio::trackedChannels() {
    return state().channels.size();
}

void Audio::playbackFinished(std::uint64_t playbackId) {
    auto& s = state();
    const auto it = s.channels.find(playbackId);
    if (it == s.channels.end()) return;
    const auto channel = it->second.lock();
    // The entry is erased before dispatch, so a listener that starts a new sound does not touch
    // this iterator.
    s.channels.erase(it);
    // A stopped or destroyed channel gets no completion event.
    if (!channel || channel->stopped_) return;
    Event event(EventType::SOUND_COMPLETE);
    channel->dispatchEvent(event);
}

void Audio::track(const std::shared_ptr<SoundChannel>& channel) {
    auto& s = state();
    channel->backendGeneration_ = s.generation;
    if (s.channels.size() >= s.sweepAt) sweepExpired(s);
    s.channels[channel->playbackId_] = channel;
}

void Audio::untrack(std::uint64_t playbackId) {
    state().channels.erase(playbackId);
}

}  // namespace platform
