#pragma once
// Test support: scripted random draws, and the headless back end's recording sound installed for a
// test's lifetime. A reset of the platform (resetGameState) uninstalls both; install() puts them
// back.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

#include "platform/Audio.h"
#include "platform/Random.h"
#include "platform/headless/Headless.h"

namespace testsupport {

// Replaces the random source for the lifetime of the object. Queued values are drawn first; after
// them a fixed value if one was given, else a deterministic generator. Counts every draw.
class ScriptedRandom {
public:
    explicit ScriptedRandom(std::optional<double> fixedValue = std::nullopt) : fixed(fixedValue) { install(); }
    ~ScriptedRandom() { platform::Random::resetSource(); }
    ScriptedRandom(const ScriptedRandom&) = delete;
    ScriptedRandom& operator=(const ScriptedRandom&) = delete;

    // The process's random source again, its queue, state and count as they stand.
    void install() {
        platform::Random::setSource([this] {
            ++draws;
            if (!queue.empty()) {
                const double v = queue.front();
                queue.pop_front();
                return v;
            }
            if (fixed) return *fixed;
            platform::SplitMix64 generator{state};
            const double v = generator.nextUnit();
            state = generator.state;
            return v;
        });
    }

    void push(std::initializer_list<double> values) { queue.insert(queue.end(), values); }
    std::deque<double> queue;
    std::optional<double> fixed;
    std::uint64_t state = 12345;
    int draws = 0;
};

// Installs a RecordingAudio as the process's audio back end for the object's lifetime and returns
// a handle to it.
class AudioScope {
public:
    AudioScope() { install(); }
    ~AudioScope() { platform::Audio::setBackend(nullptr); }
    AudioScope(const AudioScope&) = delete;
    AudioScope& operator=(const AudioScope&) = delete;

    // A new RecordingAudio, which `audio` then names.
    void install() {
        auto backend = std::make_unique<platform::headless::RecordingAudio>();
        audio = backend.get();
        platform::Audio::setBackend(std::move(backend));
    }
    platform::headless::RecordingAudio* audio = nullptr;
};

}  // namespace testsupport
