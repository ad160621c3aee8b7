#pragma once
// The headless back end of the platform: the game runs with no window, GPU or sound card, as the
// tests, the soak and the benchmarks run it. Each piece is installed on its own, like the SDL back
// end's: the window's loop, the sound, the picture loader and the text measure.
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/AudioBackend.h"
#include "platform/Lib.h"
#include "platform/Stage.h"

namespace platform::headless {

// A window that is never opened: run() records what it was asked for, runs the start-up callback
// and returns at once. The caller then drives frames and input itself.
class HeadlessBackend : public platform::Backend {
public:
    void run(const platform::WindowParams& params, platform::Stage& stage,
             const std::function<void()>& onStageReady) override;
    platform::WindowParams lastParams;
    int runs = 0;
};

// A sound back end that plays nothing and remembers everything.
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

    std::shared_ptr<void> load(const std::string& path) override;
    std::uint64_t play(const std::shared_ptr<void>& clip) override;
    void stop(std::uint64_t playbackId) override;
    std::string lastError() const override { return failReason; }

    // The playback ends by itself, as the mixer would report it between frames.
    static void finish(std::uint64_t playbackId);

    // How many of the playbacks so far played a path ending in `suffix`.
    int countPlays(const std::string& suffix) const;

    std::vector<std::string> loads;
    std::vector<Play> plays;
    std::vector<std::uint64_t> stops;
    std::set<std::string> failPaths;
    std::string failReason;    // what lastError() says about a failed load
    bool refusePlays = false;  // play() gives 0, like a mixer without a free channel
    std::uint64_t nextId = 1;
};

// Bitmaps decode to a small solid grey image named after their file: no image library needed.
void installFakeBitmapLoader();

// A fixed-pitch text measure: each character 0.5 x size wide, a line 1.2 x size high.
void installFixedTextMeasure();

}  // namespace platform::headless
