// A frame through the software renderer (headless screenshots) at 1080 x 1920, in pairs:
// particles as one batch beside one draw call each (in software the cost is in the pixels
// blended, so the pair shows what a heavy effect costs a screenshot rather than what batching
// saves a GPU), and texts found in the cache beside texts rendered afresh every frame.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <memory>
#include <string>

#include "platform/sdl/renderer.hpp"
#include "runtime/draw.hpp"

namespace {

constexpr int kW = 1080, kH = 1920;
constexpr int kParticles = 2000;
constexpr int kTexts = 60;

// The registry the benchmark's draw lists name their fonts in.
rt::Assets& bench_assets() {
    static rt::Assets a;
    return a;
}

struct Target {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    std::unique_ptr<platform::Renderer> r = std::make_unique<platform::Renderer>(sdl, bench_assets());
    ~Target() {
        r.reset();
        SDL_DestroyRenderer(sdl);
        SDL_FreeSurface(surface);
    }
    void frame(const rt::DrawList& l) {
        r->frame(l, {{0, 0, 960, 1706}, kW, kH, kW, kH}, kW, kH);
        SDL_RenderFlush(sdl);
    }
};

void flares(rt::Draw& d, int per_batch) {
    for (int i = 0; i < kParticles; i += per_batch) {
        rt::ParticleQuad* q = d.begin_particles(static_cast<std::size_t>(per_batch));
        for (int k = 0; k < per_batch; ++k) {
            int n = i + k;
            q[k] = {static_cast<float>(n * 37 % 960), static_cast<float>(n * 91 % 1700), 0.6f, 0.6f, 0, 0, 0.5f,
                    {255, 220, 160}};
        }
        d.end_particles(static_cast<std::size_t>(per_batch), rt::kNoSprite, rt::Shape::flare, rt::Blend::add);
    }
}

void BM_render_particles_batched(benchmark::State& state) {
    Target t;
    rt::Draw d;
    flares(d, kParticles);
    for (auto _ : state) t.frame(d.list());
    state.SetItemsProcessed(state.iterations() * kParticles);
}
BENCHMARK(BM_render_particles_batched)->Unit(benchmark::kMillisecond);

void BM_render_particles_one_call_each(benchmark::State& state) {
    Target t;
    rt::Draw d;
    flares(d, 1);
    for (auto _ : state) t.frame(d.list());
    state.SetItemsProcessed(state.iterations() * kParticles);
}
BENCHMARK(BM_render_particles_one_call_each)->Unit(benchmark::kMillisecond);

void texts(rt::Draw& d, long salt) {
    d.set_font(bench_assets().font("fnt_24_cent_goth_b"));
    for (int i = 0; i < kTexts; ++i) d.text(40, 20 + i * 28, "Breathe in, hold " + std::to_string(i + salt * kTexts));
}

void BM_render_texts_cached(benchmark::State& state) {
    Target t;
    rt::Draw d;
    texts(d, 0);
    for (auto _ : state) t.frame(d.list());
    state.SetItemsProcessed(state.iterations() * kTexts);
}
BENCHMARK(BM_render_texts_cached)->Unit(benchmark::kMillisecond);

void BM_render_texts_fresh(benchmark::State& state) {
    Target t;
    rt::Draw d;
    long salt = 0;
    for (auto _ : state) {
        state.PauseTiming();
        d.list().clear();
        texts(d, ++salt);
        state.ResumeTiming();
        t.frame(d.list());
    }
    state.SetItemsProcessed(state.iterations() * kTexts);
}
BENCHMARK(BM_render_texts_fresh)->Unit(benchmark::kMillisecond);

}  // namespace
