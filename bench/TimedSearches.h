#pragma once
// The game's NPCs with every path search they make observed, for the benchmarks that ask what a
// search or a frame spends its time on. The world is the game's own (its Main, its addNPC, its
// draws); only the search is wrapped: timed, with what the thread met while it ran (context
// switches and page faults, read outside the timing), whether it had to gather the bodies around
// it afresh, and how far it went.
//
// Under callgrind, with TM_DUMP_SEARCHES=all in the environment, every observed search is also
// zeroed before and dumped after (a dump named "search N"), so that each dump holds one search's
// instructions alone; tools/perf/search-instructions runs that and reads the dumps (and
// tools/perf/frame-instructions the frames' dumps of bench_frame). The client requests are a few
// instructions that do nothing outside valgrind, and are left out when its header is not installed.
#include <sys/resource.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "FrameTimes.h"
#include "game/Main.h"
#include "game/objects/NPC.h"
#include "platform/DisplayObjectContainer.h"
#include "platform/Lib.h"
#include "platform/Random.h"
#include "platform/Sprite.h"
#include "platform/Stage.h"
#include "platform/physics/PhysicsImpl.h"
#include "platform/physics/Space.h"

#if defined(__has_include)
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define TM_BENCH_HAS_CALLGRIND 1
#endif
#endif

namespace benchsupport {

// What the calling thread met, as the kernel counts it.
struct ThreadEvents {
    long involuntarySwitches = 0;  // the thread lost its core
    long voluntarySwitches = 0;    // the thread waited (it never should in a search)
    long minorFaults = 0;          // a page touched for the first time, or given back and taken again
    long majorFaults = 0;          // a page read from disk

    static ThreadEvents now() {
        rusage usage{};
        getrusage(RUSAGE_THREAD, &usage);
        return {usage.ru_nivcsw, usage.ru_nvcsw, usage.ru_minflt, usage.ru_majflt};
    }
    ThreadEvents since(const ThreadEvents& before) const {
        return {involuntarySwitches - before.involuntarySwitches, voluntarySwitches - before.voluntarySwitches,
                minorFaults - before.minorFaults, majorFaults - before.majorFaults};
    }
    bool switched() const { return involuntarySwitches + voluntarySwitches > 0; }
    bool faulted() const { return minorFaults + majorFaults > 0; }
};

// Callgrind's view of one piece of work at a time (a search, a frame): its counts zeroed before it and
// dumped after it, in a dump named "`what` N". On only under valgrind and while the environment
// variable `variable` is set: to "all" for every piece, or to a number N for piece N alone (to read
// one search in full with callgrind_annotate).
class CallgrindDumps {
public:
    CallgrindDumps(const char* variable, const char* what) : what_(what) {
#ifdef TM_BENCH_HAS_CALLGRIND
        const char* const value = std::getenv(variable);
        enabled_ = RUNNING_ON_VALGRIND && value != nullptr;
        if (enabled_ && std::string(value) != "all") only_ = std::strtoll(value, nullptr, 10);
#else
        (void)variable;
#endif
    }
    bool enabled() const {
        return enabled_;
    }
    void disable() {
        enabled_ = false;
    }
    // The name is made before the counts are zeroed, so that the dump holds the work and the two
    // requests alone.
    void begin([[maybe_unused]] std::size_t n) {
        active_ = enabled_ && (only_ < 0 || static_cast<long long>(n) == only_);
#ifdef TM_BENCH_HAS_CALLGRIND
        if (!active_) return;
        name_ = what_ + " " + std::to_string(n);
        CALLGRIND_ZERO_STATS;
#endif
    }
    void end() const {
#ifdef TM_BENCH_HAS_CALLGRIND
        if (active_) CALLGRIND_DUMP_STATS_AT(name_.c_str());
#endif
    }

private:
    std::string what_;
    std::string name_;
    long long only_ = -1;
    bool enabled_ = false;
    bool active_ = false;
};

// One observed search.
struct SearchRecord {
    int world = 0;
    int frame = 0;  // counted from the first observed frame of its world
    double wallMicros = 0;
    double cpuMicros = 0;
    ThreadEvents met;
    bool gathered = false;  // the space had changed since the last search: the bodies were gathered again
    int expanded = 0;       // points expanded (100 at most)
    int points = 0;         // points the search met: expanded and left open
    int pathLength = 0;
};

// Every search made while `observing` is set; frames and worlds are numbered by the caller.
struct SearchLog {
    // Room for `searches` records, touched now so that writing them later meets no page fault.
    explicit SearchLog(std::size_t searches) {
        records.resize(searches);
        records.clear();
    }
    // Each search's CPU time and what its thread met: four more system calls a search, two of them
    // inside the timing (the thread's CPU clock). Without it, a search costs two reads of the
    // steady clock more than the game's own.
    bool detailed = true;
    FrameTimes all;
    Figures full;  // wall times of those that used all 100 expansions
    std::vector<SearchRecord> records;
    CallgrindDumps dumps{"TM_DUMP_SEARCHES", "search"};
    int world = 0;
    int frame = 0;
    std::uint64_t lastLayout = 0;  // the space's layout at the last search (0: none yet)

    // Writes one line per search (a header first) to `path`; false when it cannot be written.
    bool write(const char* path) const {
        std::FILE* out = std::fopen(path, "w");
        if (out == nullptr) return false;
        std::fprintf(out,
                     "search world frame wall_us cpu_us nivcsw nvcsw minflt majflt gathered expanded points path\n");
        for (std::size_t i = 0; i < records.size(); ++i) {
            const SearchRecord& r = records[i];
            std::fprintf(out, "%zu %d %d %.3f %.3f %ld %ld %ld %ld %d %d %d %d\n", i, r.world, r.frame, r.wallMicros,
                         r.cpuMicros, r.met.involuntarySwitches, r.met.voluntarySwitches, r.met.minorFaults,
                         r.met.majorFaults, r.gathered ? 1 : 0, r.expanded, r.points, r.pathLength);
        }
        return std::fclose(out) == 0;
    }
};
inline SearchLog* observing = nullptr;

class TimedNPC : public tallowmarsh::NPC {
public:
    using NPC::NPC;
    static std::shared_ptr<TimedNPC> create(platform::DisplayObjectContainer& container,
                                            const platform::physics::Vec2& pos) {
        return makeIn<TimedNPC>(container, pos);
    }
    void findPath(const tallowmarsh::Entity& target) override {
        SearchLog* const log = observing;
        if (log == nullptr) return NPC::findPath(target);
        SearchRecord record;
        record.world = log->world;
        record.frame = log->frame;
        // Every gathering is a search's (surroundingsNow): it gathers when the space's layout moved.
        const std::uint64_t layout = tallowmarsh::Main::space->impl().layout;
        record.gathered = layout != log->lastLayout;
        log->lastLayout = layout;
        // The events are read outside the timing, and nothing but the search runs between the reads.
        const ThreadEvents before = log->detailed ? ThreadEvents::now() : ThreadEvents{};
        const double cpuBegin = log->detailed ? threadCpuMicros() : 0;
        const auto begin = std::chrono::steady_clock::now();
        log->dumps.begin(log->records.size());
        NPC::findPath(target);
        log->dumps.end();
        const auto end = std::chrono::steady_clock::now();
        const double cpuEnd = log->detailed ? threadCpuMicros() : 0;
        if (log->detailed) record.met = ThreadEvents::now().since(before);
        record.wallMicros = std::chrono::duration<double, std::micro>(end - begin).count();
        record.cpuMicros = cpuEnd - cpuBegin;
        log->all.wall.add(record.wallMicros);
        log->all.cpu.add(record.cpuMicros);
        record.expanded = static_cast<int>(searched->length());
        record.points = record.expanded + static_cast<int>(toSearch->length());
        record.pathLength = static_cast<int>(path->length());
        if (record.expanded == 100) log->full.add(record.wallMicros);
        log->records.push_back(record);
    }
};

// The game's Main, whose NPCs observe their searches. Its addNPC is the game's, with the observed kind.
class TimedMain : public tallowmarsh::Main {
public:
    void addNPC(const platform::physics::Vec2& pos) override {
        auto npc = TimedNPC::create(*this, pos);
        npcs->push(npc);
        npc->age = platform::Random::range(500, 1000);
    }
    // The game's entry (Main::main), with this Main.
    static void entry() {
        platform::Sprite* root = platform::Lib::current();
        root->stage()->scaleMode = platform::StageScaleMode::SHOW_ALL;
        root->stage()->align = platform::StageAlign::TOP_LEFT;
        root->addChild(std::make_shared<TimedMain>());
    }
};

}  // namespace benchsupport
