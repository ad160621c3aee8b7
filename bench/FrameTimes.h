#pragma once
// Single-frame timings for a benchmark whose interesting figure is a percentile of one frame, not
// Google Benchmark's mean: record each frame's wall time, then publish the median and the 99th
// percentile as counters.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <vector>

namespace benchsupport {

class FrameTimes {
public:
    FrameTimes() { micros_.reserve(1 << 16); }

    // Times one call of `frame` and keeps the figure.
    template <class Frame>
    void time(Frame&& frame) {
        const auto begin = std::chrono::steady_clock::now();
        frame();
        const auto end = std::chrono::steady_clock::now();
        micros_.push_back(std::chrono::duration<double, std::micro>(end - begin).count());
    }
    // Forgets the last figure (a frame that turned out not to be one worth counting).
    void dropLast() {
        if (!micros_.empty()) micros_.pop_back();
    }

    // The nearest-rank percentile; `q` in [0, 1].
    double percentile(double q) {
        std::sort(micros_.begin(), micros_.end());
        const auto rank = static_cast<std::size_t>(q * static_cast<double>(micros_.size()));
        return micros_[std::min(micros_.size() - 1, rank)];
    }

    void publish(benchmark::State& state) {
        if (micros_.empty()) return;
        state.counters["median_us"] = percentile(0.5);
        state.counters["p99_us"] = percentile(0.99);
        state.counters["frames"] = static_cast<double>(micros_.size());
    }

private:
    std::vector<double> micros_;
};

}  // namespace benchsupport
