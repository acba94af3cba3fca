/*
 * Runs the corner controls for going back, settings and help, and maps each screen to the one back
 * leads to. Positions are worked out again on each draw, so the controls follow the view and g.h
 * when these change. A touch or the back key only arms backspace's go_back timer, whose handler
 * then chooses from the current screen, g.pause and g.pre_room. Creating a back control records
 * pre_room, which is how the settings screen finds its way back.
 */
#include "app/core/navigation.hpp"

#include <cmath>

#include "app/ads/ads.hpp"
#include "app/core/global_state.hpp"
#include "app/core/screens.hpp"

namespace app {

bool practice_screen(rt::ScreenId s) {
    return s == rm_chakra_open || s == rm_meditation || s == rm_reiki_14_pt || s == rm_reiki_24_pt ||
           s == rm_breathing;
}

namespace {
// With view_y 0, view_h 1440 and h 100 this gives 1276.
double bottom_y(const GlobalState& g) { return g.view_y + g.view_h - 64 - g.h; }
double right_x(const GlobalState& g) { return g.view_x + g.view_w - 128; }
}  // namespace

void fading_control::on_timer(int slot) {
    switch (slot) {
        case fade_wait:
            if (practice_screen(world().screen())) timer[fade_step] = 1;
            break;
        case fade_step:
            // Each step arms the next, so a fade from 1 takes 50 steps. The tolerant comparison
            // ends it even if rounding leaves a tiny remainder.
            if (rt::approx_gt(image_alpha, 0)) {
                image_alpha -= 0.02;
                timer[fade_step] = 1;
            }
            break;
        default: break;
    }
}

void fading_control::on_release_anywhere(double, double) {
    image_alpha = 1;
    arm_fade();
}

void fading_control::on_draw(rt::Draw& d) {
    place();
    d.sprite_ext(sprite, image_index, x, y, image_xscale, image_yscale, image_angle, image_blend,
                 std::fmax(image_alpha, 0.0));
}

// --- backspace

rt::ScreenId backspace::parent(rt::ScreenId s, rt::ScreenId pre_room) {
    switch (s) {
        case rm_main_menu:
        case rm_start: return kEndApp;
        case rm_help:
        case rm_rate_it:
        case rm_contact:
        case rm_chakra_open_menu:
        case rm_med_menu:
        case rm_reiki_14_pt:
        case rm_reiki_24_pt:
        case rm_int_record: return rm_main_menu;
        case rm_intuition: return rm_int_record;
        case rm_meditation:
        case rm_breathing_settings:
        case rm_breathing: return rm_med_menu;
        case rm_settings: return pre_room == rt::kNoScreen ? rm_main_menu : pre_room;
        // rm_update ends here and stays put, as does rm_chakra_open, whose exit is handled in
        // on_timer.
        default: return rt::kNoScreen;
    }
}

void backspace::on_create() {
    sprite = spr("spr_back");
    world().create<ads_counter>(x, y, depth);
    // Changed only after ads_counter has been given the depth this control was placed at.
    depth = -1000;
    const rt::ScreenId here = world().screen();
    // Settings must not record itself, or its back control would lead to the same screen.
    if (here != rm_settings) state(world()).pre_room = static_cast<Room>(here);
    arm_fade();
    place();
}

void backspace::place() {
    const GlobalState& g = state(world());
    x = g.view_x + 128;
    y = bottom_y(g);
}

void backspace::on_timer(int slot) {
    rt::World& w = world();
    GlobalState& g = state(w);
    switch (slot) {
        case go_back: {
            const rt::ScreenId here = w.screen();
            if (here == rm_chakra_open) {
                timer[leave_session] = 1;
                return;
            }
            // While paused, the first back only clears the pause; the next one goes to the main
            // menu.
            if (here == rm_int_record && g.pause) {
                g.pause = false;
                g._reset = false;
                return;
            }
            const rt::ScreenId to = parent(here, g.pre_room);
            if (to == kEndApp)
                w.end_app();
            else if (to != rt::kNoScreen)
                w.go_to(to);
            break;
        }
        case leave_session:
            w.audio().set_gain(g.music, 0, 3000);
            w.go_to(g.med_all_chk ? rm_med_menu : rm_chakra_open_menu);
            break;
        // The fade slots belong to the base class and must be passed on, or this control would not
        // fade.
        default: fading_control::on_timer(slot); break;
    }
}

// --- setting

void setting::on_create() {
    sprite = spr("spr_sett");
    room_go = rm_settings;
    arm_fade();
    GlobalState& g = state(world());
    g.med_time = rt::approx_floor(g.med_time);
    place();
}

void setting::place() {
    const GlobalState& g = state(world());
    x = right_x(g);
    y = bottom_y(g);
}

// --- help

void help::on_create() {
    sprite = spr("spr_help");
    place();
}

// Shares its corner with setting, so a screen has room for only one of the two.
void help::place() {
    const GlobalState& g = state(world());
    x = right_x(g);
    y = bottom_y(g);
}

void help::on_release() { world().go_to(rm_help); }

void help::on_draw(rt::Draw& d) {
    place();
    draw_self(d);
}

}  // namespace app
