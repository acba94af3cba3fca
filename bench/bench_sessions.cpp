// The heaviest practice screens at their busiest: one logic frame with its draw list (headless,
// what the app itself costs a frame) beside the 16.67 ms budget, and the same frame rendered
// at 1080 x 1920 by the software renderer that makes the screenshots.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "platform/sdl/renderer.hpp"

#include "tests/support/app_world.hpp"

namespace {

using support::AppWorld;
constexpr double kBudgetMs = 1000.0 / 60;

enum class Heavy { candle, white_light, all_chakras, reiki_rays };

// A world on the screen, run until its effect is at its densest; the limit never runs out.
struct Busy {
    AppWorld s;
    explicit Busy(Heavy h) {
        s.g().med_time = 1e6;
        switch (h) {
            case Heavy::candle:
                s.g().meditation = 2;
                s.start(app::rm_meditation);
                s.frames(300);
                break;
            case Heavy::white_light:
                // Steps every 5 s; at the root the beams live longest, so most are alive.
                s.g().meditation = 1;
                s.g().loop_time = 5;
                s.start(app::rm_meditation);
                s.frames(6 * 300 + 600);
                break;
            case Heavy::all_chakras:
                s.g().med_all_chk = true;
                s.start(app::rm_chakra_open);
                s.frames(600);
                break;
            case Heavy::reiki_rays:
                s.start(app::rm_reiki_24_pt);
                s.frames(600);
                break;
        }
    }
};

void BM_screen_frame(benchmark::State& state, Heavy h) {
    Busy b(h);
    using clock = std::chrono::steady_clock;
    clock::duration spent{};
    for (auto _ : state) {
        auto t0 = clock::now();
        b.s.world->frame();
        spent += clock::now() - t0;
        benchmark::DoNotOptimize(b.s.world->draw().list().cmds.data());
    }
    const double ms = std::chrono::duration<double, std::milli>(spent).count() / static_cast<double>(state.iterations());
    state.counters["pct_of_budget"] = 100 * ms / kBudgetMs;
    state.counters["particles"] = b.s.g().part_sys ? static_cast<double>(b.s.g().part_sys->count()) : 0;
    state.counters["instances"] = static_cast<double>(b.s.world->instances().size());
}
BENCHMARK_CAPTURE(BM_screen_frame, candle, Heavy::candle)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_screen_frame, white_light, Heavy::white_light)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_screen_frame, all_chakras, Heavy::all_chakras)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_screen_frame, reiki_rays, Heavy::reiki_rays)->Unit(benchmark::kMicrosecond);

// The frame's draw list through the software renderer at the display's size.
void BM_screen_render(benchmark::State& state, Heavy h) {
    Busy b(h);
    constexpr int kW = 1080, kH = 1920;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    {
        platform::Renderer r(sdl, b.s.world->assets());
        const rt::View v = b.s.world->view();
        const platform::FrameView fv{{v.x, v.y, v.w, v.h}, kW, kH, kW, kH};
        const rt::DrawList& list = b.s.world->draw().list();
        r.frame(list, fv, kW, kH);  // rasterises the art once, as the first screenshot would
        for (auto _ : state) {
            r.frame(list, fv, kW, kH);
            SDL_RenderFlush(sdl);
        }
    }
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
}
BENCHMARK_CAPTURE(BM_screen_render, candle, Heavy::candle)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_screen_render, white_light, Heavy::white_light)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_screen_render, all_chakras, Heavy::all_chakras)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_screen_render, reiki_rays, Heavy::reiki_rays)->Unit(benchmark::kMillisecond);

// A headless screenshot, PNG included, of each kind of screen once its art is rasterised: what
// every scenario test and the docs' pictures pay per shot. The shot runs on several threads:
// the time is the wall clock's and the CPU time that of the whole process.
void BM_screenshot(benchmark::State& state, rt::ScreenId screen, long frames) {
    AppWorld s;
    s.g().med_time = 1e6;
    s.start(screen);
    s.frames(frames);
    const rt::View v = s.world->view();
    const platform::FrameView fv{{v.x, v.y, v.w, v.h}, 1080, 1920, 1080, 1920};
    const std::string file = (std::filesystem::temp_directory_path() / "stillpoint_bench_shot.png").string();
    platform::write_screenshot(s.world->draw().list(), s.world->assets(), fv, file);
    for (auto _ : state) platform::write_screenshot(s.world->draw().list(), s.world->assets(), fv, file);
    std::filesystem::remove(file);
}
// Wall time, and the CPU of every thread the shot runs on.
#define SHOT(name, screen, frames) \
    BENCHMARK_CAPTURE(BM_screenshot, name, screen, frames)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()
SHOT(main_menu, app::rm_main_menu, 60);
SHOT(chakra_menu, app::rm_chakra_open_menu, 60);
SHOT(chakra_session, app::rm_chakra_open, 600);
SHOT(med_menu, app::rm_med_menu, 60);
SHOT(meditation, app::rm_meditation, 600);
SHOT(reiki_24, app::rm_reiki_24_pt, 600);
SHOT(breath_settings, app::rm_breathing_settings, 60);
SHOT(breathing, app::rm_breathing, 300);
SHOT(score_board, app::rm_int_record, 60);
SHOT(intuition, app::rm_intuition, 600);
SHOT(settings, app::rm_settings, 60);
SHOT(credits, app::rm_contact, 60);
SHOT(introduction, app::rm_help, 60);
#undef SHOT

}  // namespace
