/*
 * Shows the outcome of an answer and leads on to the next question. The controller's commit sets
 * _draw_tic, starts the mark shrinking and enables NEXT; after a correct answer the end of the
 * shrink launches the +1, whose landing raises the Today badge. A tap on NEXT clears the mark,
 * picks another kind unless Repeat is on, removes the old objects and asks the controller for a
 * new set-up.
 */
#include <cmath>
#include <numbers>

#include "app/core/draw_kit.hpp"
#include "app/core/global_state.hpp"
#include "app/intuition/intuition.hpp"
#include "runtime/world.hpp"

namespace app {

namespace {
// Frames from NEXT to the next question's set-up.
constexpr double kNextSetUp = 2;
// Frames the "Repeat" label shows after a tap on the toggle.
constexpr double kLabelFrames = 120;
}  // namespace

// --- tic

void tic::follow() {
    if (const int_quiz* q = quiz_ctl(world())) {
        x = world().screen_width() / 2;
        y = q->panel_y(544);
    }
}

void tic::on_create() {
    const rt::SpriteId s = spr("spr_tic");
    sprite = s;
    _size = 3;
    // Comes before the +1 is created, so that it starts out at the mark's place.
    follow();
    world().create<plus_1>(x, y, depth - 1);
}

// The mark shrinks from 3 to 1.2; after a CORRECT one the +1 takes off.
void tic::on_timer(int slot) {
    if (slot != shrink) return;
    if (rt::approx_gt(_size, 1.2)) {
        _size -= 0.1;
        timer[shrink] = 1;
        return;
    }
    // The mark is read when the shrink ends, not when it starts, so a NEXT tapped in between
    // clears it and no +1 takes off.
    const int_quiz* q = quiz_ctl(world());
    if (q && q->_draw_tic == 1)
        world().each<plus_1>([](plus_1& p) { p.launch(); });
}

void tic::on_draw(rt::Draw& d) {
    const rt::FontId f40b = font("fnt_40_cent_goth_b");
    const int_quiz* q = quiz_ctl(world());
    const double mark = q ? q->_draw_tic : 0;
    if (mark > 0) {
        const bool right = mark == 1;
        _txt_ans = right ? "CORRECT" : "WRONG";
        _txt_color = right ? rt::c_lime : rt::c_red;
        image_index = right ? 0 : 1;
        // A pair on the heading's line, either side of it, clear of the answers below.
        for (double side : {-1.0, 1.0})
            d.sprite_ext(sprite, image_index, x + side * 200, y - 250, _size, _size, 0, rt::c_white, 1);
        draw_40(d);
        d.set_font(f40b);
        draw_text_outline(d, x, y - 250, _txt_ans, _txt_color, rt::c_black, 1);
    } else {
        // With no mark on show the size goes back to 3, ready for the next answer's shrink.
        _size = 3;
    }
    follow();
}

// --- plus_1

void plus_1::on_create() {
    sprite = spr("spr_plus_1");
    _show = false;
}

// It flies to the Today badge, then waits at the mark again and the badge counts one up.
void plus_1::on_timer(int slot) {
    rt::World& w = world();
    int_quiz* q = quiz_ctl(w);
    if (!q) return;
    if (slot == fly) {
        _show = true;
        const double tx = state(w).view_x + 96, ty = q->y - 176;
        // Screen y grows downwards but angles turn anticlockwise, hence the minus: a badge 300
        // left of and 300 above the mark gives atan2(300, -300), which is 135 degrees.
        direction = std::atan2(-(ty - y), tx - x) * 180 / std::numbers::pi;
        speed = 20;
    } else if (slot == land) {
        _show = false;
        speed = 0;
        if (const tic* t = w.first<tic>()) {
            x = t->x;
            y = t->y;
        }
        q->_today_score += 1;
    }
}

void plus_1::on_draw(rt::Draw& d) {
    if (!_show) return;
    draw_self(d);
    // Landing is armed 64 short of the target's x. It clears _show, which ends the drawing and
    // with it the arming, so one flight counts once.
    if (x < state(world()).view_x + 160) timer[land] = 1;
}

// --- next

void next::on_create() {
    _can_press = false;
    _txt = "NEXT";
    _ww = state(world()).view_w - 364;
}

void next::on_draw(rt::Draw& d) {
    const rt::SpriteId bar = spr("spr_350");
    const GlobalState& g = state(world());
    if (_can_press) {
        draw_sprite_3part_h(d, bar, 0, x, y, _ww);
        draw_40(d);
        d.set_colour(rt::c_navy);
        d.text(x, y, _txt);
    }
    // Runs while the bar is hidden too, so that it is already in place when enabled.
    y = g.view_y + g.view_h - g.h - 64;
}

void next::on_release_anywhere(double px, double py) {
    if (!_can_press || !(std::fabs(px - x) < _ww / 2) || !(std::fabs(py - y) < 50)) return;
    GlobalState& g = state(world());
    rt::World& w = world();
    int_quiz* q = quiz_ctl(w);
    if (q) q->_draw_tic = 0;
    if (!g.same_type) {
        // list_quiz needs at least three entries. Entry 1 is taken, or entry 2 if entry 1 is the
        // kind just asked: with 4, 7, 2 in front and 7 asked last, the next is 2. Distinct entries
        // thus never give the same kind twice running.
        w.random().shuffle(g.list_quiz);
        g.quiz_type = g.list_quiz[1];
        if (g.quiz_type == g._prev_quiz) g.quiz_type = g.list_quiz[2];
        g._prev_quiz = g.quiz_type;
    }
    // One tap leads to one question; the next commit enables the bar again.
    _can_press = false;
    // Clears the objects of every kind, whichever was asked. A new object type must be added to
    // this list or it would stay on screen into the next question.
    auto gone = [&w](rt::Instance& in) { w.destroy(&in); };
    w.each<hand_quiz>(gone);
    w.each<color_ans>(gone);
    w.each<color_quiz>(gone);
    w.each<num>(gone);
    w.each<intu_left>(gone);
    w.each<intu_right>(gone);
    w.each<car>(gone);
    w.each<card>(gone);
    w.each<card_ans>(gone);
    w.each<gold>(gone);
    w.each<int_bcase>(gone);
    w.each<thief>(gone);
    w.each<thief_ans>(gone);
    w.each<bulb>(gone);
    w.each<switch_>(gone);
    if (q) q->set_up_in(g.quiz_type, kNextSetUp);
}

// --- onoff

void onoff::on_create() {
    sprite = spr("spr_onoff");
    image_index = 1;
    _same_on = 0;
    timer[hide_label] = kLabelFrames;
}

// Frame 1 is off, frame 0 on; every tap shows the label afresh.
void onoff::on_release() {
    GlobalState& g = state(world());
    // The frame itself is the toggle's state, so it must change together with same_type.
    if (image_index == 1) {
        image_index = 0;
        g.same_type = true;
    } else {
        image_index = 1;
        g.same_type = false;
    }
    _same_on = 1;
    timer[hide_label] = kLabelFrames;
}

void onoff::on_timer(int slot) {
    if (slot == hide_label) _same_on = 0;
}

void onoff::on_draw(rt::Draw& d) {
    const GlobalState& g = state(world());
    if (const int_quiz* q = quiz_ctl(world())) {
        x = g.view_x + g.view_w - 108;
        y = q->y + 160;
    }
    draw_self(d);
    if (_same_on == 1) {
        draw_20(d);
        d.set_colour(rt::c_lime);
        d.text(x, y - 48, "Repeat");
    }
}

}  // namespace app
