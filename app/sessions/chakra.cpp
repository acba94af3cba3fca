#include <algorithm>

#include "app/core/global_state.hpp"
#include "app/core/screens.hpp"
#include "app/core/settings_store.hpp"
#include "app/sessions/sessions.hpp"
#include "runtime/json.hpp"

namespace app {

namespace {

struct Chakra {
    const char* symbol;
    rt::Colour colour;
    const char* music;
};

constexpr Chakra kChakras[7] = {
    {"spr_chk_01", {255, 0, 0}, "snd_mix_01"},   {"spr_chk_02", {250, 120, 0}, "snd_mix_02"},
    {"spr_chk_03", {150, 150, 0}, "snd_mix_03"}, {"spr_chk_04", {0, 255, 0}, "snd_mix_04"},
    {"spr_chk_05", {50, 100, 155}, "snd_mix_05"}, {"spr_chk_06", {100, 0, 255}, "snd_mix_06"},
    {"spr_chk_07", {255, 0, 255}, "snd_mix_07"},
};

// Single mode: frames from entry to the music.
constexpr double kMusicDelay = 60;
// Frames between two cleaning puffs.
constexpr double kPuffEvery = 10;

}  // namespace

void ch_open::show(int n) {
    GlobalState& g = state(world());
    n = std::clamp(n, 1, 7);
    const Chakra& c = kChakras[n - 1];
    sprite = spr(c.symbol);
    g.cc1 = c.colour;
    y = _yy - 128 * (n - 1);
    g.music = c.music;
}

void ch_open::on_create() {
    GlobalState& g = state(world());
    rt::World& w = world();
    image_alpha = 0;
    timer[fade_in] = 1;
    _yy = 2064;
    w.audio().stop_all();
    open_part_sys(w);
    if (g.med_all_chk) {
        // Chakra 1 comes up with the first step, on the next frame.
        g.chakra = 0;
        timer[step] = 1;
    } else {
        show(static_cast<int>(g.chakra));
        g.music_select = g.chakra;
        g.bell_select = g.chakra;
        init_part_chkra_clean(w);
        timer[music] = kMusicDelay;
    }
    timer[puff] = 1;
}

// Slots due in the same frame run in ascending order: in all mode the first step (2) has
// built chakra 1's puff before the first puff (10) is made.
void ch_open::on_timer(int slot) {
    GlobalState& g = state(world());
    rt::World& w = world();
    switch (slot) {
        case puff:
            if (g.part_sys && g.pt_chkra_clean) g.part_sys->burst(g.pt_chkra_clean, x, y, 1);
            timer[puff] = kPuffEvery;
            break;
        case fade_in:
            if (rt::approx_lt(image_alpha, 1)) {
                image_alpha += 0.01;
                timer[fade_in] = 1;
            }
            break;
        case music: start_session_music(w, 1000); break;
        case step:
            image_alpha = 0;
            timer[fade_in] = 1;
            if (rt::approx_eq(g.chakra, 7)) g.chakra = 0;
            g.chakra += 1;
            timer[step] = w.frames_in(g.loop_time);
            show(static_cast<int>(g.chakra));
            init_part_chkra_clean(w);
            start_session_music(w, 100);
            break;
        default: break;
    }
}

void ch_open::on_draw(rt::Draw& d) { draw_self(d); }

void ch_open::on_cleanup() {
    close_part_sys(world());
    resolve_sounds(state(world()));
}

}  // namespace app
