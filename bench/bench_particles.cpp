// One step of 10,000 live particles through ParticleSystem, beside the same arithmetic written
// by hand over plain arrays: the gap is what the system's bookkeeping costs.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "bench/paired.hpp"
#include "runtime/particles.hpp"
#include "runtime/random.hpp"

namespace {

constexpr int kCount = 10000;

// A swaying, drifting flame particle: wiggle, increments and motion all in play. It lives long
// enough that the step measured never kills it.
rt::ParticleType flame() {
    rt::ParticleType t;
    t.life_min = t.life_max = 1e9;
    t.size_min = 1;
    t.size_max = 2;
    t.size_incr = -0.00002;
    t.speed_min = 0;
    t.speed_max = 2;
    t.speed_incr = 0.0001;
    t.dir_min = 85;
    t.dir_max = 95;
    t.dir_wiggle = 10;
    t.orient_min = t.orient_max = 270;
    t.orient_wiggle = 1;
    t.orient_relative = true;
    t.additive = true;
    return t;
}

// The system under test, filled with kCount live flame particles.
struct System {
    rt::Random r{7};
    rt::ParticleSystem ps;
    System() {
        ps.set_random(&r);
        ps.burst(std::make_shared<const rt::ParticleType>(flame()), 480, 1200, kCount);
    }
};

// The same particles and the same per-step arithmetic over plain arrays, constants hoisted.
struct Raw {
    std::vector<float> x, y, speed, dir, orient, size, age, life, phase;
    int n = kCount;
    float deg = std::numbers::pi_v<float> / 180, wstep = 2 * std::numbers::pi_v<float> / 24;
    float size_incr, speed_incr, dir_wiggle;

    Raw()
        : x(kCount, 480), y(kCount, 1200), speed(kCount), dir(kCount), orient(kCount), size(kCount), age(kCount, 0),
          life(kCount), phase(kCount) {
        const rt::ParticleType t = flame();
        rt::Random r(7);
        for (int i = 0; i < kCount; ++i) {
            life[i] = static_cast<float>(t.life_min);
            size[i] = static_cast<float>(r.range(t.size_min, t.size_max));
            speed[i] = static_cast<float>(r.range(t.speed_min, t.speed_max));
            dir[i] = static_cast<float>(r.range(t.dir_min, t.dir_max));
            orient[i] = static_cast<float>(t.orient_min);
            phase[i] = static_cast<float>(r.range(0, 2 * std::numbers::pi));
        }
        size_incr = static_cast<float>(t.size_incr);
        speed_incr = static_cast<float>(t.speed_incr);
        dir_wiggle = static_cast<float>(t.dir_wiggle);
    }

    void step() {
        for (int i = 0; i < n;) {
            float w = std::sin(phase[i] + age[i] * wstep);
            float sp = speed[i], d = dir[i] + dir_wiggle * w;
            if (sp != 0) {
                x[i] += sp * std::cos(d * deg);
                y[i] -= sp * std::sin(d * deg);
            }
            speed[i] += speed_incr;
            size[i] += size_incr;
            age[i] += 1;
            if (age[i] < life[i]) {
                ++i;
                continue;
            }
            --n;
            x[i] = x[n], y[i] = y[n], speed[i] = speed[n], dir[i] = dir[n], orient[i] = orient[n];
            size[i] = size[n], age[i] = age[n], life[i] = life[n], phase[i] = phase[n];
        }
    }
};

void BM_particles_step(benchmark::State& state) {
    System s;
    for (auto _ : state) {
        s.ps.step();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_particles_step);

void BM_particles_raw_loop(benchmark::State& state) {
    Raw raw;
    for (auto _ : state) {
        raw.step();
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(raw.x.data());
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_particles_raw_loop);

// Both, alternating within one run: the ratio system / raw (goal: at most 1.5).
void BM_particles_step_vs_raw_loop(benchmark::State& state) {
    System s;
    Raw raw;
    run_paired(state, [&] { s.ps.step(); }, [&] { raw.step(); });
    benchmark::DoNotOptimize(raw.x.data());
    if (s.ps.count() != static_cast<std::size_t>(raw.n)) state.SkipWithError("unequal work");
}
BENCHMARK(BM_particles_step_vs_raw_loop);

}  // namespace
