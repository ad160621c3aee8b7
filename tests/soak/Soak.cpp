// A long headless run of the real game with random input: keys (R and K included), clicks anywhere
// (also outside the stage) and sound ends, with many restarts. It fails (exit code 1) when a frame
// leaves the world broken, or when memory grows from restart to restart; run under the sanitizers
// it also fails on any memory error, undefined behaviour or leak they report.
//
//   tallowmarsh_soak [frames] [seed]
//
// The world state checked after every frame: exactly one player; a space, the object lists and the
// heads-up labels all present; the stage showing exactly one age label and one "yrs" label (the
// current ones); no object in two lists, or twice in one.
//
// Memory: the size right after each restart is sampled, once the first tenth of the restarts is
// behind (the first worlds warm the caches of pictures, sounds and fonts), and at the last restart.
// The last may exceed the first by kMemoryToleranceKiB at most. Plain builds compare the resident
// size; under AddressSanitizer, whose quarantine keeps freed memory resident by design, the bytes
// the program holds allocated.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "assets/Assets.h"
#include "game/Main.h"
#include "game/objects/Arrow.h"
#include "game/objects/Building.h"
#include "game/objects/NPC.h"
#include "game/objects/Player.h"
#include "game/objects/Projectile.h"
#include "game/objects/Tree.h"
#include "platform/Audio.h"
#include "platform/AudioBackend.h"
#include "platform/Event.h"
#include "platform/Lib.h"
#include "platform/Random.h"
#include "platform/TextField.h"
#include "support/GameReset.h"
#include "support/Headless.h"

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's count of the bytes held by live allocations (its header is not installed
// with every compiler).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#define TM_SOAK_ASAN 1
#endif

namespace {

using tallowmarsh::Main;

// How much the memory at the last restart may exceed the memory after the first tenth of them.
constexpr long kMemoryToleranceKiB = 1024;
// Fewer restarts than this give no meaningful first tenth.
constexpr long kMinRestartsForMemory = 20;
// After the player's death the world runs 30 more frames, then stands still; the soak restarts it
// within this many frames after the death (most of them the dying 30).
constexpr long kMinFramesAfterDeath = 25;
constexpr long kMaxFramesAfterDeath = 60;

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
    long between(long low, long high) { return low + static_cast<long>(bits() % static_cast<std::uint64_t>(high - low + 1)); }
};

long residentKiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// The memory figure that the growth check compares.
long comparedKiB() {
#ifdef TM_SOAK_ASAN
    return static_cast<long>(__sanitizer_get_current_allocated_bytes() / 1024);
#else
    return residentKiB();
#endif
}

constexpr const char* kComparedName =
#ifdef TM_SOAK_ASAN
    "allocated memory";
#else
    "resident memory";
#endif

// What is wrong with the world after a frame; empty when nothing is.
std::string brokenInvariant(const platform::Stage& stage) {
    if (Main::players.size() != 1) return "the world holds " + std::to_string(Main::players.size()) + " players";
    if (!Main::players.front()) return "the player is null";
    if (!Main::space) return "the physics space is null";
    if (!Main::npcs || !Main::projectiles || !Main::trees || !Main::goodHouses) return "an object list is null";
    if (!Main::ageLabel || !Main::yrsLabel) return "a heads-up label is null";

    int labels = 0;
    bool ageShown = false, yrsShown = false;
    for (int i = 0; i < stage.numChildren(); ++i) {
        const auto label = std::dynamic_pointer_cast<platform::TextField>(stage.getChildAt(i));
        if (!label) continue;
        ++labels;
        ageShown = ageShown || label == Main::ageLabel;
        yrsShown = yrsShown || label == Main::yrsLabel;
    }
    if (labels != 2 || !ageShown || !yrsShown)
        return "the stage shows " + std::to_string(labels) + " text labels" + (ageShown ? "" : ", not the age label") +
               (yrsShown ? "" : ", not the \"yrs\" label");

    std::unordered_set<const void*> seen;
    std::string twice;
    const auto enter = [&](const char* list) {
        return [&, list](const auto& item) {
            if (twice.empty() && !seen.insert(dynamic_cast<const void*>(item.get())).second)
                twice = std::string("an object appears twice (again in ") + list + ")";
        };
    };
    for (const auto& player : Main::players) enter("the players")(player);
    Main::npcs->forEach(enter("the NPCs"));
    Main::trees->forEach(enter("the trees"));
    Main::goodHouses->forEach(enter("the good houses"));
    Main::projectiles->forEach(enter("the projectiles"));
    return twice;
}

void dispatchKey(platform::Stage& stage, const char* type, int code) {
    platform::KeyboardEvent event(type, code);
    stage.dispatchEvent(event);
}

}  // namespace

int main(int argc, char** argv) {
    const long frames = argc > 1 ? std::atol(argv[1]) : 1000000;
    const std::uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;

    testsupport::resetGameState();
    platform::Random::seed(seed);
    auto audioOwner = std::make_unique<SoakAudio>();
    SoakAudio* audio = audioOwner.get();
    platform::Audio::setBackend(std::move(audioOwner));
    platform::headless::installFixedTextMeasure();
    platform::Lib::setBackend(std::make_shared<platform::headless::HeadlessBackend>());
    platform::Lib::create([] { tallowmarsh::Main::main(); }, 800, 600, 60.0, 0xFFFFFF, 28, "Tallowmarsh", nullptr);
    platform::Stage& stage = *platform::Lib::stage();

    static const int keys[] = {87, 65, 83, 68, 38, 40, 37, 39, 32, 17, 119, 97, 115, 100};
    InputRandom input{{seed * 7919 + 17}};
    long ran = 0, restarts = 0, restartsAfterDeath = 0, livingFrames = 0;
    long restartAt = -1;  // the frame at which a dead player's world restarts
    std::vector<long> memoryAtRestart;
    std::string broken = brokenInvariant(stage);
    long brokenAt = -1;  // the frame after which the world was broken; -1: before the first
    const auto restart = [&] {
        dispatchKey(stage, platform::EventType::KEY_DOWN, 82);  // R
        ++restarts;
        restartAt = -1;
        memoryAtRestart.push_back(comparedKiB());
    };

    for (long f = 0; f < frames && broken.empty(); ++f) {
        if (input.chance(0.05)) {
            const int key = keys[input.bits() % std::size(keys)];
            dispatchKey(stage, input.chance(0.5) ? platform::EventType::KEY_DOWN : platform::EventType::KEY_UP, key);
        }
        if (input.chance(0.02)) {
            platform::MouseEvent e(platform::EventType::CLICK, input.unit() * 1000 - 100, input.unit() * 800 - 100);
            stage.dispatchEvent(e);
        }
        if (input.chance(0.0003)) dispatchKey(stage, platform::EventType::KEY_DOWN, 75);  // K
        if (input.chance(0.002)) restart();
        if (!audio->running.empty() && input.chance(0.05)) {
            const auto id = audio->running.front();
            audio->running.erase(audio->running.begin());
            platform::Audio::playbackFinished(id);
        }

        const bool alive = Main::players.front()->alive;
        if (alive) {
            ++livingFrames;
        } else if (restartAt < 0) {
            restartAt = f + input.between(kMinFramesAfterDeath, kMaxFramesAfterDeath);
        } else if (f >= restartAt) {
            restart();
            ++restartsAfterDeath;
        }

        stage.broadcastEnterFrame();
        ++ran;
        broken = brokenInvariant(stage);
        if (!broken.empty()) brokenAt = f;
    }
    const long endKiB = residentKiB();

    int failures = 0;
    if (!broken.empty()) {
        const std::string when = brokenAt < 0 ? "before the first frame" : "after frame " + std::to_string(brokenAt);
        std::fprintf(stderr, "soak: FAIL: %s %s\n", when.c_str(), broken.c_str());
        ++failures;
    }
    std::printf("soak: %ld frames, %ld restarts (%ld of them after the player's death), the player alive in %.1f %% "
                "of the frames, resident memory at the end %ld KiB\n",
                ran, restarts, restartsAfterDeath, ran > 0 ? 100.0 * livingFrames / ran : 0.0, endKiB);
    if (broken.empty() && restarts >= kMinRestartsForMemory) {
        const long first = memoryAtRestart[restarts / 10 - 1];
        const long last = memoryAtRestart.back();
        std::printf("soak: %s after restart %ld: %ld KiB, after restart %ld: %ld KiB (%+ld KiB; at most %+ld allowed)\n",
                    kComparedName, restarts / 10, first, restarts, last, last - first, kMemoryToleranceKiB);
        if (last - first > kMemoryToleranceKiB) {
            std::fprintf(stderr, "soak: FAIL: %s grows across restarts, by %ld KiB\n", kComparedName, last - first);
            ++failures;
        }
    } else if (broken.empty()) {
        std::printf("soak: too few restarts (%ld) to compare memory\n", restarts);
    }

    testsupport::resetGameState();
    return failures == 0 ? 0 : 1;
}
