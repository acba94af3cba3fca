/*
 * Draws the border and the screen captions and counts down the time limit of the screen it is
 * placed in. The limit, my_med_time, is in minutes; the tick timer takes a second off it until it
 * runs out, then fades the music and arms the finish timer, which ends the app or, on iOS, lets
 * the device sleep again. Drawing reads the same limit through clock_of for the countdown text.
 */
#include <cmath>
#include <string>

#include "app/core/draw_kit.hpp"
#include "app/core/global_state.hpp"
#include "app/core/screens.hpp"
#include "app/sessions/sessions.hpp"
#include "runtime/json.hpp"

namespace app {

namespace {

bool shows_countdown(rt::ScreenId s) {
    switch (s) {
        case rm_chakra_open:
        case rm_meditation:
        case rm_reiki_14_pt:
        case rm_reiki_24_pt:
        case rm_settings:
        case rm_breathing: return true;
        default: return false;
    }
}

bool is_menu(rt::ScreenId s) { return s == rm_main_menu || s == rm_chakra_open_menu || s == rm_med_menu; }

}  // namespace

Clock clock_of(double minutes) {
    // Whole seconds first: 1 - 1/60 is 59 seconds, not 58.999... of them.
    const double total = rt::approx_floor(minutes * kSecondsPerMinute);
    // For 13.5 minutes the total is 810 seconds, so this gives 13 and the remainder is 810 - 780 =
    // 30.
    const double min = std::floor(total / kSecondsPerMinute);
    return {min, total - min * kSecondsPerMinute};
}

namespace {
// Frames from the limit running out, with the music fading, to the end.
constexpr double kEndDelay = 300;
}  // namespace

void frame::on_create() {
    GlobalState& g = state(world());
    rt::World& w = world();
    sprite = spr("spr_frame");
    // The screen must stay on through a session without touches; the finish step hands sleep back
    // on iOS.
    w.device().set_screen_sleep(false);
    left = g.view_x;
    right = g.view_x + g.view_w;
    top = g.view_y;
    bottom = g.view_y + g.view_h - g.h;
    // The reiki screens run for the length of their sequence, one bell interval a point.
    switch (w.screen()) {
        case rm_intuition: my_med_time = 1; break;
        // loop_time is in seconds and the limit in minutes: 14 points of 180 seconds are 2520
        // seconds, or 42 minutes.
        case rm_reiki_14_pt: my_med_time = 14 * g.loop_time / kSecondsPerMinute; break;
        case rm_reiki_24_pt: my_med_time = 24 * g.loop_time / kSecondsPerMinute; break;
        default: my_med_time = g.med_time; break;
    }
    timer[tick] = w.frames_in(1);
    if (is_menu(w.screen())) w.audio().set_gain(g.music, 0, 600);
}

void frame::restart_countdown() { my_med_time = state(world()).med_time; }

void frame::on_timer(int slot) {
    rt::World& w = world();
    switch (slot) {
        case tick:
            // The tolerance matters: repeated subtraction of 1/60 can leave a tiny rounding
            // remainder, which a plain test against 0 would count as one more second.
            if (rt::approx_gt(my_med_time, 0)) {
                my_med_time -= 1.0 / kSecondsPerMinute;
                timer[tick] = w.frames_in(1);
            } else {
                w.audio().set_gain(state(w).music, 0, 3000);
                // The tick isn't armed again here, so the fade and this end timer are started
                // once.
                timer[finish] = kEndDelay;
            }
            break;
        case finish:
            if (w.device().os() == rt::OsKind::ios)
                w.device().set_screen_sleep(true);
            else
                w.end_app();
            break;
        case restart: restart_countdown(); break;
        default: break;
    }
}

void frame::on_release_anywhere(double, double) {
    // On the quiz the limit is one minute without a touch.
    if (world().screen() == rm_intuition) my_med_time = 1;
}

void frame::on_key_release(rt::Key k) {
    GlobalState& g = state(world());
    if (k == rt::Key::space) g.h = g.h == 0 ? 100 : 0;
}

// Eight 32-unit pieces of spr_frame: the corners as they are, the edges stretched between them.
void frame::draw_border(rt::Draw& d) {
    const GlobalState& g = state(world());
    const rt::SpriteId spr_border = spr("spr_frame");
    const rt::SpriteInfo& si = world().assets().sprite_info(spr_border);
    const double W = si.width, H = si.height;
    // Stretch factors for the 32-unit edge pieces between the corners: a view 720 wide gives (720
    // - 64) / 32 = 20.5, and 20.5 * 32 fills the 656 that the corners leave. The height also gives
    // up the inset.
    const double hs = (g.view_w - 64) / 32, vs = (g.view_h - g.h - 64) / 32;
    auto piece = [&](double sx, double sy, double x, double y, double xs, double ys) {
        d.sprite_part_ext(spr_border, 0, sx, sy, 32, 32, x, y, xs, ys, rt::c_dkgrey, 1);
    };
    piece(0, 0, left, top, 1, 1);
    piece(W - 32, 0, right - 32, top, 1, 1);
    piece(0, H - 32, left, bottom - 32, 1, 1);
    piece(W - 32, H - 32, right - 32, bottom - 32, 1, 1);
    piece(32, 0, left + 32, top, hs, 1);
    piece(32, H - 32, left + 32, bottom - 32, hs, 1);
    piece(0, 32, left, top + 32, 1, vs);
    piece(W - 32, 32, right - 32, top + 32, 1, vs);
}

void frame::on_draw(rt::Draw& d) {
    GlobalState& g = state(world());
    rt::World& w = world();
    // The inset can change while the screen runs, by the space key for one, so the lower edge is
    // worked out again on each draw.
    bottom = g.view_y + g.view_h - g.h;
    draw_border(d);

    const rt::ScreenId s = w.screen();
    if (shows_countdown(s)) {
        const Clock c = clock_of(my_med_time);
        med_min = c.min;
        med_sec = c.sec;
        // Once the limit has run out the text takes the clock's place, which covers the wait of
        // 300 frames before the finish step.
        const std::string txt = rt::approx_gt(my_med_time, 0)
                                    ? rt::num_text(med_min) + ":" + rt::num_text(med_sec)
                                    : std::string("Bless You");
        draw_40(d);
        d.set_halign(rt::HAlign::left);
        draw_text_outline(d, g.view_x + 96, g.view_y + 64, txt, rt::c_grey, rt::c_black, 1);
    }
    if (s == rm_main_menu) {
        draw_20(d);
        d.set_colour(rt::c_grey);
        d.text(w.screen_width() / 2, g.view_y + g.view_h - g.h - 32, "vs:" STILLPOINT_VERSION);
    }
    if (s == rm_chakra_open_menu) {
        const rt::SpriteId spr_700 = spr("spr_700");
        // Inside the border, below the room the chakra buttons keep free above the inset.
        const double cx = w.screen_width() / 2, cy = g.view_y + g.view_h - g.h - 116;
        draw_20(d);
        draw_sprite_9part(d, spr_700, 0, cx, cy, 512, 160);
        d.set_font(font("fnt_22_cent_gothic"));
        d.set_colour(rt::c_aqua);
        d.text_ext(cx, cy, "Wear Headphones#CLICK ON CHAKRA SYMBLE#Visualize on your body#what you see on screen", 30,
                   -1);
    }
}

}  // namespace app
