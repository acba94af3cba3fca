// The world's frame against the same work done as a plain loop over structs: 10,000
// instances, each re-arming one timer every frame and drawn as its image.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "bench/paired.hpp"
#include "runtime/world.hpp"

namespace {

constexpr int kInstances = 10000;

class bench_blip : public rt::Instance {
    RT_OBJECT(bench_blip)
public:
    int fired = 0;
    void on_timer(int slot) override {
        ++fired;
        // Armed at 1 again, the timer runs out on the next frame too, so every instance pays for a
        // timer event in each frame measured.
        timer[slot] = 1;
    }
};

struct Scene {
    // Declared before world, which is handed its address: members are built in this order and
    // destroyed in reverse, so random outlives it.
    rt::Random random{1};
    rt::World world{rt::Services{nullptr, nullptr, nullptr, &random, nullptr}};
    Scene() {
        world.add_screen({0, "bench", 960, 1440, {}});
        world.start(0);
        const rt::SpriteId s = world.assets().sprite("bench_box");
        for (int i = 0; i < kInstances; ++i) {
            // Fills rows of 960, 10 apart, over 16 depths. The division is integral, so instance
            // 9999 lands at x 399, y 100, depth 15.
            auto* b = world.create<bench_blip>(i % 960, i / 960 * 10, i % 16);
            b->sprite = s;
            b->image_speed = 0;
            b->timer[0] = 1;
        }
    }
};

// The hand-written equivalent: same fields, same count-down, same draw call, already in order.
struct Raw {
    struct Blip {
        double x, y, depth;
        rt::SpriteId sprite;
        double image_index, image_xscale, image_yscale, image_angle, image_alpha;
        rt::Colour image_blend;
        // All twelve slots are scanned each frame though only slot 0 is armed; zero means idle.
        double timer[12];
        int fired;
    };
    std::vector<Blip> blips;
    rt::Assets assets;
    rt::Draw draw;
    Raw() {
        const rt::SpriteId s = assets.sprite("bench_box");
        for (int i = 0; i < kInstances; ++i)
            blips.push_back({static_cast<double>(i % 960), i / 960 * 10.0, static_cast<double>(i % 16), s, 0, 1, 1, 0,
                             1, rt::c_white, {1}, 0});
        // Larger depths come first and equal ones keep creation order. Depths never change
        // afterwards, so one sort before timing is enough.
        std::stable_sort(blips.begin(), blips.end(), [](const Blip& a, const Blip& b) { return a.depth > b.depth; });
    }
    void frame() {
        for (Blip& b : blips)
            for (int s = 0; s < 12; ++s)
                if (b.timer[s] > 0 && (b.timer[s] -= 1) <= 0) {
                    b.timer[s] = 0;
                    ++b.fired;
                    b.timer[s] = 1;
                }
        // Without this the list would grow by 10,000 commands a frame and no longer match the
        // world's in the paired run.
        draw.list().clear();
        for (const Blip& b : blips)
            draw.sprite_ext(b.sprite, b.image_index, b.x, b.y, b.image_xscale, b.image_yscale, b.image_angle,
                            b.image_blend, b.image_alpha);
    }
};

void per_instance(benchmark::State& state) {
    // The rate is instances per second over all iterations, and kInvert turns it into seconds per
    // instance: a 1 ms frame reads as 100 ns.
    state.counters["per_instance"] =
        benchmark::Counter(kInstances, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_world_frame(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) {
        scene.world.frame();
        benchmark::DoNotOptimize(scene.world.draw().list().cmds.data());
    }
    per_instance(state);
}
BENCHMARK(BM_world_frame);

void BM_world_raw_loop(benchmark::State& state) {
    Raw raw;
    for (auto _ : state) {
        raw.frame();
        benchmark::DoNotOptimize(raw.draw.list().cmds.data());
    }
    per_instance(state);
}
BENCHMARK(BM_world_raw_loop);

// Both, alternating within one run: the ratio world / raw (goal: at most 3).
void BM_world_frame_vs_raw_loop(benchmark::State& state) {
    Scene scene;
    Raw raw;
    PairedTimes t = run_paired(state, [&] { scene.world.frame(); }, [&] { raw.frame(); });
    // The ratio means something only if both sides drew equally much, so differing command counts
    // in their last frames fail the run.
    if (scene.world.draw().list().cmds.size() != raw.draw.list().cmds.size()) state.SkipWithError("unequal work");
    // Instances handled over the whole run: 100 iterations make 1,000,000, so a total of
    // 50,000,000 ns comes out as 50 ns each.
    const double per = static_cast<double>(state.iterations()) * kInstances;
    state.counters["world_ns_per_instance"] = t.a_ns / per;
    state.counters["raw_ns_per_instance"] = t.b_ns / per;
}
BENCHMARK(BM_world_frame_vs_raw_loop);

}  // namespace
