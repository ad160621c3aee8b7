#pragma once
// Test support: run the game without a window, GPU or sound card, with scripted random draws.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/Audio.h"
#include "platform/AudioBackend.h"
#include "platform/BitmapData.h"
#include "platform/Lib.h"
#include "platform/Random.h"
#include "platform/Stage.h"
#include "platform/TextField.h"

namespace testsupport {

// Replaces the random source for the lifetime of the object. Queued values are drawn first; after
// them a fixed value if one was given, else a deterministic generator. Counts every draw.
class ScriptedRandom {
public:
    explicit ScriptedRandom(std::optional<double> fixedValue = std::nullopt) : fixed(fixedValue) {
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
    ~ScriptedRandom() { platform::Random::resetSource(); }
    ScriptedRandom(const ScriptedRandom&) = delete;
    ScriptedRandom& operator=(const ScriptedRandom&) = delete;

    void push(std::initializer_list<double> values) { queue.insert(queue.end(), values); }
    std::deque<double> queue;
    std::optional<double> fixed;
    std::uint64_t state = 12345;
    int draws = 0;
};

// An audio back end that plays nothing and remembers everything.
class RecordingAudio : public platform::AudioBackend {
public:
    struct Clip {
        std::string path;
    };
    struct Play {
        std::uint64_t id;
        std::string path;
        bool stopped = false;
    };

    std::shared_ptr<void> load(const std::string& path) override {
        loads.push_back(path);
        if (failPaths.count(path)) return nullptr;
        return std::make_shared<Clip>(Clip{path});
    }
    std::uint64_t play(const std::shared_ptr<void>& clip) override {
        if (refusePlays) return 0;
        const auto id = nextId++;
        plays.push_back({id, static_cast<Clip*>(clip.get())->path});
        return id;
    }
    void stop(std::uint64_t playbackId) override {
        for (auto& p : plays)
            if (p.id == playbackId) p.stopped = true;
        stops.push_back(playbackId);
    }
    std::string lastError() const override { return failReason; }

    // The playback ends by itself, as the mixer would report it between frames.
    void finish(std::uint64_t playbackId) { platform::Audio::playbackFinished(playbackId); }

    // Paths of everything played, in order; those ending in `suffix` counted.
    int countPlays(const std::string& suffix) const {
        int n = 0;
        for (const auto& p : plays)
            if (p.path.size() >= suffix.size() &&
                p.path.compare(p.path.size() - suffix.size(), suffix.size(), suffix) == 0)
                ++n;
        return n;
    }

    std::vector<std::string> loads;
    std::vector<Play> plays;
    std::vector<std::uint64_t> stops;
    std::set<std::string> failPaths;
    std::string failReason;    // what lastError() says about a failed load
    bool refusePlays = false;  // play() gives 0, like a mixer without a free channel
    std::uint64_t nextId = 1;
};

// Installs a RecordingAudio as the process's audio back end for the object's lifetime and returns
// a handle to it.
class AudioScope {
public:
    AudioScope() {
        auto backend = std::make_unique<RecordingAudio>();
        audio = backend.get();
        platform::Audio::setBackend(std::move(backend));
    }
    ~AudioScope() { platform::Audio::setBackend(nullptr); }
    RecordingAudio* audio;
};

// A back end that builds the stage, runs the start-up callback and returns at once: the test then
// drives frames and input itself.
class HeadlessBackend : public platform::Backend {
public:
    void run(const platform::WindowParams& params, platform::Stage&,
             const std::function<void()>& onStageReady) override {
        lastParams = params;
        ++runs;
        onStageReady();
    }
    platform::WindowParams lastParams;
    int runs = 0;
};

// Bitmaps decode to a small solid image named after their file, so tests need no image library.
inline void installFakeBitmapLoader() {
    platform::BitmapData::setLoader([](const std::string& path, platform::BitmapData& out) {
        out.width = 4;
        out.height = 4;
        out.pixels.assign(16, 0xFF808080u);
        out.sourcePath = path;
        return true;
    });
}

// A fixed-pitch text measure: each character 0.5 x size wide, a line 1.2 x size high.
inline void installFixedTextMeasure() {
    platform::TextField::setMeasure([](const platform::TextFormat& f, const std::string& line) {
        return platform::TextSize{0.5 * f.size * static_cast<double>(line.size()), 1.2 * f.size};
    });
}

}  // namespace testsupport
