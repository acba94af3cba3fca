// Times two bodies alternately in one run, so their ratio is measured under the same load.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>

struct PairedTimes {
    double a_ns = 0, b_ns = 0;
    // Above 1 means a took longer: 300 ns against 200 gives 1.5. Zero stands for no time recorded
    // for b.
    double ratio() const { return b_ns > 0 ? a_ns / b_ns : 0; }
};

template <class A, class B>
PairedTimes run_paired(benchmark::State& state, A&& a, B&& b) {
    using clock = std::chrono::steady_clock;
    clock::duration ta{}, tb{};
    // The middle clock reading ends a's span and starts b's, so nothing between the two bodies
    // goes untimed.
    for (auto _ : state) {
        auto t0 = clock::now();
        a();
        // Makes a's pending writes count inside its own span.
        benchmark::ClobberMemory();
        auto t1 = clock::now();
        b();
        benchmark::ClobberMemory();
        auto t2 = clock::now();
        ta += t1 - t0;
        tb += t2 - t1;
    }
    PairedTimes p{std::chrono::duration<double, std::nano>(ta).count(),
                  std::chrono::duration<double, std::nano>(tb).count()};
    state.counters["ratio"] = p.ratio();
    return p;
}
