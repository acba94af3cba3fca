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
    timer[9] = 1;
    _yy = 2064;
    w.audio().stop_all();
    open_part_sys(w);
    if (g.med_all_chk) {
        g.chakra = 0;
        timer[2] = 1;
    } else {
        show(static_cast<int>(g.chakra));
        g.music_select = g.chakra;
        g.bell_select = g.chakra;
        init_part_chkra_clean(world());
        timer[0] = 60;
    }
    timer[10] = 1;
}

void ch_open::on_timer(int slot) {
    GlobalState& g = state(world());
    rt::World& w = world();
    switch (slot) {
        case 10:
            if (g.part_sys && g.pt_chkra_clean) g.part_sys->burst(g.pt_chkra_clean, x, y, 1);
            timer[10] = 10;
            break;
        case 9:
            if (rt::approx_lt(image_alpha, 1)) {
                image_alpha += 0.01;
                timer[9] = 1;
            }
            break;
        case 0: start_session_music(w, 1000); break;
        case 2:
            image_alpha = 0;
            timer[9] = 1;
            if (rt::approx_eq(g.chakra, 7)) g.chakra = 0;
            g.chakra += 1;
            timer[2] = w.frame_rate() * g.loop_time;
            show(static_cast<int>(g.chakra));
            init_part_chkra_clean(world());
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

void ch_open::fields(rt::Fields& f) const { f.add("_yy", _yy); }

}  // namespace app
