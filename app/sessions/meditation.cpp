#include <algorithm>

#include "app/core/global_state.hpp"
#include "app/sessions/sessions.hpp"
#include "runtime/json.hpp"
#include "runtime/random.hpp"

namespace app {

namespace {

// The light's colour at each step, crown to root.
constexpr rt::Colour kStepColour[7] = {{128, 0, 128}, {100, 0, 255}, {100, 200, 255}, {0, 255, 0},
                                       {255, 255, 0}, {255, 125, 0}, {255, 0, 0}};

// Beams leave the top edge of the view in the middle of the screen.
void fall_beams(rt::World& w) {
    GlobalState& g = state(w);
    if (g.part_sys && g.pt_white_light_beam) g.part_sys->burst(g.pt_white_light_beam, w.screen_width() / 2, g.view_y, 5);
}

// Frames to the next burst of beams.
double next_beams(rt::World& w) { return 6 + w.random().real(4); }

// The aimed point moves one chakra (128 units) a step, from the crown down to the root.
constexpr double kStepDown = 128;
constexpr double kRoot = 6 * kStepDown;
// Frames between two rings falling onto the reiki body.
constexpr double kRingEvery = 60;

}  // namespace

// --- body_white_light_med

// Beams live for the fall from the top of the view to the aimed point, at 5 units a frame.
void body_white_light_med::aim() {
    GlobalState& g = state(world());
    _dist = y - 432 - g.view_y + _dd;
    g.max_life1 = _dist / 5;
}

void body_white_light_med::on_create() {
    GlobalState& g = state(world());
    rt::World& w = world();
    sprite = spr("spr_body");
    start_session_music(w, 1000);
    _r = _g = _b = 0;
    my_color = rt::c_black;
    g.cc1 = rt::c_purple;
    _dd = 0;
    aim();
    init_part__white_light_beam(w);
    open_part_sys(w);
    _create_wc = 0;
    timer[core] = g.max_life1;
    if (rt::approx_eq(g.meditation, 1)) {
        timer[beams] = 1;
        timer[step] = w.frames_in(g.loop_time);
    } else if (rt::approx_eq(g.meditation, 2)) {
        timer[candle] = 1;
    }
}

void body_white_light_med::on_timer(int slot) {
    GlobalState& g = state(world());
    rt::World& w = world();
    switch (slot) {
        case beams:
            fall_beams(w);
            if (_create_wc == 1 && g.part_sys && g.pt_light_wc)
                g.part_sys->burst(g.pt_light_wc, w.screen_width() / 2, y - 432 + _dd, 1);
            timer[beams] = next_beams(w);
            break;
        case core: _create_wc = 1; break;
        case step: {
            _dd += kStepDown;
            aim();
            const int n = std::clamp(static_cast<int>(rt::approx_floor(_dd / kStepDown)), 0, 6);
            g.cc1 = kStepColour[n];
            init_part__white_light_beam(w);
            _create_wc = 0;
            timer[core] = g.max_life1;
            // The root holds for two steps before the body brightens.
            if (rt::approx_lt(_dd, kRoot))
                timer[step] = w.frames_in(g.loop_time);
            else
                timer[brighten] = w.frames_in(2 * g.loop_time);
            break;
        }
        case brighten:
            if (rt::approx_lt(_r, 255)) {
                _r += 1;
                _g += 1;
                _b += 1;
                timer[brighten] = 1;
            }
            my_color = {static_cast<std::uint8_t>(_r), static_cast<std::uint8_t>(_g), static_cast<std::uint8_t>(_b)};
            break;
        case candle:
            if (g.part_sys && g.pt_cand) g.part_sys->burst(g.pt_cand, w.screen_width() / 2, y, 10);
            timer[candle] = 1;
            break;
        default: break;
    }
}

void body_white_light_med::on_key_release(rt::Key k) {
    if (k == rt::Key::up) timer[brighten] = 1;
}

void body_white_light_med::on_draw(rt::Draw& d) {
    draw_self(d);
    d.sprite_ext(sprite, 0, x, y, image_xscale, image_yscale, 0, my_color, 1);
    // The candle that carries the flame stands in front of the figure.
    if (rt::approx_eq(state(world()).meditation, 2)) {
        const rt::SpriteId candle_art = spr("spr_candle");
        d.sprite(candle_art, 0, world().screen_width() / 2, y);
    }
}

void body_white_light_med::on_cleanup() { close_part_sys(world()); }

// --- cont_particle

void cont_particle::on_create() {
    init_part__white_light_beam(world());
    open_part_sys(world());
    timer[beams] = 1;
    timer[ring] = 1;
}

void cont_particle::on_timer(int slot) {
    GlobalState& g = state(world());
    rt::World& w = world();
    if (slot == beams) {
        fall_beams(w);
        timer[beams] = next_beams(w);
    } else if (slot == ring) {
        if (g.part_sys && g.pt_light_ring) g.part_sys->burst(g.pt_light_ring, w.screen_width() / 2, g.view_y, 1);
        timer[ring] = kRingEvery;
    }
}

void cont_particle::on_cleanup() { close_part_sys(world()); }

// --- body

// The beams of the reiki screens fall onto a point 380 units below the body's origin.
void body::on_create() {
    GlobalState& g = state(world());
    sprite = spr("spr_body");
    g.max_life1 = (y + 380 - g.view_y) / 5;
}

// --- light_cont and light

void light_cont::on_create() {
    _creat_light = true;
    timer[ray] = 1;
}

void light_cont::on_timer(int slot) {
    if (slot != ray || !_creat_light) return;
    rt::World& w = world();
    w.create<light>(w.screen_width() / 2, state(w).view_y, depth);
    timer[ray] = 1;
}

void light::on_create() {
    rt::World& w = world();
    sprite = spr("spr_light_ray");
    image_angle = 255 + w.random().real(30);
    image_xscale = 0;
    image_yscale = 0;
    direction = image_angle;
    speed = 2 + w.random().real(3);
    image_alpha = 1;
}

// A faded ray starts again from the top, and the rays stop being made.
void light::on_step() {
    if (rt::approx_lt(image_xscale, 10)) image_xscale += 0.01;
    image_yscale = image_xscale;
    image_alpha -= 0.004;
    if (rt::approx_le(image_alpha, 0)) {
        rt::World& w = world();
        image_alpha = 1;
        image_xscale = image_yscale = 0;
        x = w.screen_width() / 2;
        y = state(w).view_y;
        w.each<light_cont>([](light_cont& c) { c.stop(); });
    }
}

}  // namespace app
