// Music and bell choice, meditation length and bell interval, and the preview button.
#include <cmath>

#include "app/core/draw_kit.hpp"
#include "app/core/global_state.hpp"
#include "app/settings/settings.hpp"
#include "app/settings/settings_io.hpp"
#include "runtime/json.hpp"

namespace app {

std::string interval_text(double s) {
    constexpr double kMinute = 60;  // seconds
    s = rt::approx_floor(s);
    if (s < kMinute) return rt::num_text(s) + " Sec";
    double m = std::floor(s / kMinute), r = s - kMinute * m;
    if (r == 0) return rt::num_text(m) + " Min";
    return rt::num_text(m) + " Min " + rt::num_text(r) + " Sec";
}

// --- frame_time

void frame_time::on_create() {
    GlobalState& g = state(world());
    // A length edited into the file by hand may be fractional; the arrows step whole minutes.
    g.med_time = std::fmax(1, rt::approx_floor(g.med_time));
    X = world().screen_width() / 2;
    H = g.view_h / 3;
    // Where the inset leaves too little room, the rows rise until the last one's arrows clear the
    // back and play buttons.
    const double clear = g.view_y + g.view_h - g.h - 128 - 48 - 3 * H / 8 - 8;
    Y = std::fmin(world().screen_height() / 2 + g.view_h / 4 - 192, clear);
    W = g.view_w - 452;
    const double lx = X - (W / 2 + 64), rx = X + (W / 2 + 64), d = depth - 1;
    rt::World& w = world();
    w.create<sel_mus_left>(lx, Y - 3 * H / 8, d);
    w.create<sel_mus_right>(rx, Y - 3 * H / 8, d);
    w.create<sel_bell_left>(lx, Y - H / 8, d);
    w.create<sel_bell_right>(rx, Y - H / 8, d);
    w.create<med_time_down>(lx, Y + H / 8, d);
    w.create<med_time_up>(rx, Y + H / 8, d);
    w.create<loop_time_down>(lx, Y + 3 * H / 8, d);
    w.create<loop_time_up>(rx, Y + 3 * H / 8, d);
}

void frame_time::on_step() { resolve_sounds(state(world())); }

void frame_time::on_draw(rt::Draw& d) {
    const rt::SpriteId bar = spr("spr_vol_back2");
    const GlobalState& g = state(world());
    const double y_mus = Y - 3 * H / 8, y_bell = Y - H / 8, y_med = Y + H / 8, y_loop = Y + 3 * H / 8;
    for (double y : {y_mus, y_bell, y_med, y_loop}) draw_sprite_3part_h(d, bar, 0, X, y, W);
    draw_24(d);
    draw_text_outline(d, X, y_mus, "Music " + rt::num_text(rt::approx_floor(g.music_select)), rt::c_yellow);
    draw_text_outline(d, X, y_bell, "Bell " + rt::num_text(rt::approx_floor(g.bell_select)), rt::c_yellow);
    draw_text_outline(d, X, y_med - 20, "Meditation", rt::c_silver);
    draw_text_outline(d, X, y_loop - 20, "Bell", rt::c_silver);
    draw_30(d);
    draw_text_outline(d, X, y_med + 20, rt::num_text(rt::approx_floor(g.med_time)) + " Min", rt::c_lime);
    draw_text_outline(d, X, y_loop + 20, interval_text(g.loop_time), rt::c_lime);
}

// --- the arrows

void settings_arrow::on_create() {
    sprite = spr("spr_arrow");
    image_speed = 0;
    image_index = right() ? 1 : 0;
}

void settings_arrow::on_release() {
    if (!state(world()).pause) change();
}

namespace {

// Steps a selection by one, wrapping within 1..n (a value edited out of range restarts the cycle).
double wrap_step(double v, int delta, double n) {
    v += delta;
    if (rt::approx_gt(v, n) || rt::approx_lt(v, 1)) v = delta > 0 ? 1 : n;
    return v;
}

play* preview(rt::World& w) { return w.first<play>(); }

void new_music(rt::World& w, int delta) {
    GlobalState& g = state(w);
    g.music_select = wrap_step(g.music_select, delta, 10);
    store(w, keys::music, g.music_select);
    // The stop hits the old track: the panel re-resolves the sounds after this handler.
    w.audio().stop(g.music);
    if (play* p = preview(w)) p->restart_music();
}

void new_bell(rt::World& w, int delta) {
    GlobalState& g = state(w);
    g.bell_select = wrap_step(g.bell_select, delta, 20);
    store(w, keys::bell, g.bell_select);
    if (play* p = preview(w)) p->ring_next_frame();
}

void new_med_time(rt::World& w, double v) {
    GlobalState& g = state(w);
    g.med_time = v;
    restart_countdown_next_frame(w);
    store(w, keys::time_med, g.med_time);
}

void new_loop_time(rt::World& w, double v) {
    state(w).loop_time = v;
    store(w, keys::time_loop, v);
}

}  // namespace

void sel_mus_left::change() { new_music(world(), -1); }
void sel_mus_right::change() { new_music(world(), +1); }
void sel_bell_left::change() { new_bell(world(), -1); }
void sel_bell_right::change() { new_bell(world(), +1); }
void med_time_up::change() { new_med_time(world(), state(world()).med_time + 1); }
void med_time_down::change() {
    const double m = state(world()).med_time;
    new_med_time(world(), rt::approx_gt(m, 1) ? m - 1 : m);
}
void loop_time_up::change() { new_loop_time(world(), state(world()).loop_time + 5); }
// The floor holds for any stored value, a multiple of 5 or not.
void loop_time_down::change() { new_loop_time(world(), std::fmax(5, state(world()).loop_time - 5)); }

// --- play

void play::on_create() {
    sprite = spr("spr_play");
    world().audio().stop_all();
    image_speed = 0;
    image_index = 0;
    _play = 1;
    place();
}

void play::place() {
    const GlobalState& g = state(world());
    x = g.view_x + g.view_w - 128;
    y = g.view_y + g.view_h - 64 - g.h;
}

void play::on_timer(int slot) {
    GlobalState& g = state(world());
    rt::Mixer& a = world().audio();
    switch (slot) {
        case bell:
            ring_bell(g, a);
            if (_play == 1) timer[bell] = world().frames_in(g.loop_time);
            break;
        case music:
            a.stop(g.music);
            a.play(g.music, true);
            a.set_gain(g.music, 0);
            a.set_gain(g.music, g.vol_mus, 1000);
            restart_countdown_now(world());
            break;
        default: break;
    }
}

void play::on_release() {
    if (image_index == 0) {
        image_index = 1;
        _play = 1;
        restart_music();
        ring_next_frame();
    } else {
        // A bell interval already running still ends with its ring, then stops re-arming.
        image_index = 0;
        _play = 0;
        world().audio().stop_all();
    }
}

void play::on_draw(rt::Draw& d) {
    place();
    draw_self(d);
}

}  // namespace app
