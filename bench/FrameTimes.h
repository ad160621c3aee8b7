#pragma once
// Single-frame timings for a benchmark whose interesting figure is a percentile of one frame, not
// Google Benchmark's mean: record each frame's wall time, then publish the median and the 99th
// percentile as counters. The machine the figures are taken on is shared, and a frame that the
// system preempts shows that in its wall time alone: each frame's CPU time (of the calling thread)
// is recorded beside it and published as cpu_median_us and cpu_p99_us.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <ctime>
#include <string>
#include <vector>

namespace benchsupport {

// The calling thread's CPU time in microseconds.
inline double threadCpuMicros() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

// Nearest-rank percentiles of a set of figures; `q` in [0, 1].
class Figures {
public:
    // The room is touched now: a page first touched while a frame is observed would count as its
    // page fault.
    Figures() {
        values_.resize(1 << 16);
        values_.clear();
    }
    void add(double v) {
        values_.push_back(v);
        sorted_ = false;
    }
    void dropLast() {
        if (!values_.empty()) values_.pop_back();
    }
    double last() const { return values_.back(); }
    std::size_t count() const { return values_.size(); }
    double percentile(double q) {
        if (!sorted_) std::sort(values_.begin(), values_.end());
        sorted_ = true;
        const auto rank = static_cast<std::size_t>(q * static_cast<double>(values_.size()));
        return values_[std::min(values_.size() - 1, rank)];
    }

private:
    std::vector<double> values_;
    bool sorted_ = true;
};

class FrameTimes {
public:
    // Times one call of `frame` and keeps the figures.
    template <class Frame>
    void time(Frame&& frame) {
        const double cpuBegin = threadCpuMicros();
        const auto begin = std::chrono::steady_clock::now();
        frame();
        const auto end = std::chrono::steady_clock::now();
        const double cpuEnd = threadCpuMicros();
        wall.add(std::chrono::duration<double, std::micro>(end - begin).count());
        cpu.add(cpuEnd - cpuBegin);
    }
    // Forgets the last figures (a frame that turned out not to be one worth counting).
    void dropLast() {
        wall.dropLast();
        cpu.dropLast();
    }
    std::size_t count() const { return wall.count(); }

    // Counters named prefix + median_us, p99_us, max_us (wall) and cpu_median_us, cpu_p99_us.
    void publish(benchmark::State& state, const std::string& prefix = "", bool withMax = false) {
        if (wall.count() == 0) return;
        state.counters[prefix + "median_us"] = wall.percentile(0.5);
        state.counters[prefix + "p99_us"] = wall.percentile(0.99);
        if (withMax) state.counters[prefix + "max_us"] = wall.percentile(1.0);
        state.counters[prefix + "cpu_median_us"] = cpu.percentile(0.5);
        state.counters[prefix + "cpu_p99_us"] = cpu.percentile(0.99);
        if (withMax) state.counters[prefix + "cpu_max_us"] = cpu.percentile(1.0);
        if (prefix.empty()) state.counters["frames"] = static_cast<double>(wall.count());
    }

    Figures wall;
    Figures cpu;
};

}  // namespace benchsupport
