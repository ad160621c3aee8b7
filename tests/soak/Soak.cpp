// A long headless run of the real game with random input: keys (R and K included), clicks anywhere
// (also outside the stage) and sound ends, with many restarts. Run under the sanitizers it finds
// memory errors and leaks; the resident-memory figures show whether restarts release old worlds.
//
//   tallowmarsh_soak [frames] [seed]
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "assets/Assets.h"
#include "game/Main.h"
#include "game/objects/Arrow.h"
#include "platform/Audio.h"
#include "platform/AudioBackend.h"
#include "platform/Event.h"
#include "platform/Lib.h"
#include "platform/Random.h"
#include "support/Headless.h"

namespace {

// Plays nothing; remembers which playbacks are running so the soak can end them at random.
class SoakAudio : public platform::AudioBackend {
public:
    std::shared_ptr<void> load(const std::string&) override { return std::make_shared<int>(0); }
    std::uint64_t play(const std::shared_ptr<void>&) override {
        running.push_back(next);
        if (running.size() > 64) running.erase(running.begin());
        return next++;
    }
    void stop(std::uint64_t id) override { std::erase(running, id); }
    std::vector<std::uint64_t> running;
    std::uint64_t next = 1;
};

// Input draws come from their own generator, so the game's sequence is the seeded one alone.
struct InputRandom {
    platform::SplitMix64 source;
    std::uint64_t bits() { return source.nextWord(); }
    double unit() { return source.nextUnit(); }
    bool chance(double p) { return unit() < p; }
};

long residentKiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

}  // namespace

int main(int argc, char** argv) {
    const long frames = argc > 1 ? std::atol(argv[1]) : 1000000;
    const std::uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;

    platform::Random::seed(seed);
    auto audioOwner = std::make_unique<SoakAudio>();
    SoakAudio* audio = audioOwner.get();
    platform::Audio::setBackend(std::move(audioOwner));
    testsupport::installFixedTextMeasure();
    platform::Lib::setBackend(std::make_shared<testsupport::HeadlessBackend>());
    tallowmarsh::Assets::initStatics();
    tallowmarsh::Main::initStatics();
    tallowmarsh::Arrow::fireSounds = nullptr;
    platform::Lib::create([] { tallowmarsh::Main::main(); }, 800, 600, 60.0, 0xFFFFFF, 28, "Tallowmarsh", nullptr);
    platform::Stage& stage = *platform::Lib::stage();

    static const int keys[] = {87, 65, 83, 68, 38, 40, 37, 39, 32, 17, 119, 97, 115, 100};
    InputRandom input{{seed * 7919 + 17}};
    long restarts = 0;
    long rssAfterWarmup = 0;
    long rssPeak = 0;
    for (long f = 0; f < frames; ++f) {
        if (input.chance(0.05)) {
            const int key = keys[input.bits() % std::size(keys)];
            platform::KeyboardEvent e(input.chance(0.5) ? platform::EventType::KEY_DOWN : platform::EventType::KEY_UP,
                                      key);
            stage.dispatchEvent(e);
        }
        if (input.chance(0.02)) {
            platform::MouseEvent e(platform::EventType::CLICK, input.unit() * 1000 - 100, input.unit() * 800 - 100);
            stage.dispatchEvent(e);
        }
        if (input.chance(0.0003)) {
            platform::KeyboardEvent e(platform::EventType::KEY_DOWN, 75);  // K
            stage.dispatchEvent(e);
        }
        if (input.chance(0.002)) {
            platform::KeyboardEvent e(platform::EventType::KEY_DOWN, 82);  // R
            stage.dispatchEvent(e);
            ++restarts;
            if (restarts == 100) rssAfterWarmup = residentKiB();
        }
        if (!audio->running.empty() && input.chance(0.05)) {
            const auto id = audio->running.front();
            audio->running.erase(audio->running.begin());
            platform::Audio::playbackFinished(id);
        }
        stage.broadcastEnterFrame();
        if (f % 10000 == 0) rssPeak = std::max(rssPeak, residentKiB());
    }
    const long rssEnd = residentKiB();
    std::printf("soak: %ld frames, %ld restarts, resident memory after 100 restarts %ld KiB, peak %ld KiB, end %ld KiB\n",
                frames, restarts, rssAfterWarmup, std::max(rssPeak, rssEnd), rssEnd);

    platform::Lib::shutdown();
    tallowmarsh::Main::initStatics();
    tallowmarsh::Assets::initStatics();
    tallowmarsh::Arrow::fireSounds = nullptr;
    platform::Audio::setBackend(nullptr);
    return 0;
}
