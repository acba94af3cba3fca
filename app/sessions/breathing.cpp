/*
 * Runs the breath settings screen and the breathing session, joined through four stored durations.
 * The settings screen reads them, steps them by a second, stores them on release and then goes to
 * the session screen. The session reads them once at creation and moves itself along with timer
 * slots: inhale, hold, exhale, hold, and inhale again. Both place themselves anew on each draw so
 * that they follow the bottom inset.
 */
#include "app/core/draw_kit.hpp"
#include "app/core/global_state.hpp"
#include "app/core/screens.hpp"
#include "app/core/settings_store.hpp"
#include "app/sessions/sessions.hpp"
#include "runtime/json.hpp"

namespace app {

namespace {

// The order in, hold in, out, hold out is shared by these keys, the labels, the row offsets,
// row_at, store and read_breath; a change in one of them must be made in all.
constexpr const IniKey* kKeys[4] = {&keys::air_in, &keys::air_holdin, &keys::air_out, &keys::air_holdout};
constexpr const char* kLabels[4] = {"Breathe In", "Hold In", "Breathe Out", "Hold Out"};
constexpr double kRowOffset[4] = {-192, -64, 64, 192};
// The least a minus tap reaches.
constexpr double kLeast = keys::air_in.lo;
// The breathing counts its seconds at a fixed 60 frames a second, whatever the display runs at.
constexpr double kBreathFps = 60;
constexpr double breath_frames(double seconds) { return seconds * kBreathFps; }

// Both screens centre on the screen above the bottom inset, and follow a change of it.
void centre(rt::Instance& in) {
    rt::World& w = in.world();
    in.x = w.screen_width() / 2;
    in.y = w.screen_height() / 2 - state(w).h / 2;
}

}  // namespace

Breath read_breath(rt::World& w) {
    SettingsStore s(w.store(), keys::breath_ini);
    return {s.read(*kKeys[0]), s.read(*kKeys[1]), s.read(*kKeys[2]), s.read(*kKeys[3])};
}

// --- breathing_setting

void breathing_setting::on_create() {
    const Breath b = read_breath(world());
    _in = b.in, _hold_in = b.hold_in, _out = b.out, _hold_out = b.hold_out;
    centre(*this);
}

// Returns a pointer into this object's fields, so the caller edits the value in place. Rows are 96
// high and 128 apart, which leaves 32 between them: y - 150 hits the first row, y - 130 lies in a
// gap and gives null.
double* breathing_setting::row_at(double py) {
    double* rows[4] = {&_in, &_hold_in, &_out, &_hold_out};
    for (int i = 0; i < 4; ++i) {
        const double ry = y + kRowOffset[i];
        if (ry - 48 < py && py < ry + 48) return rows[i];
    }
    return nullptr;
}

void breathing_setting::store() {
    SettingsStore s(world().store(), keys::breath_ini);
    const double v[4] = {_in, _hold_in, _out, _hold_out};
    for (int i = 0; i < 4; ++i) s.write(*kKeys[i], v[i]);
}

void breathing_setting::on_release_anywhere(double px, double py) {
    const GlobalState& g = state(world());
    const double minus_x = g.view_x + 160, plus_x = g.view_x + g.view_w - 160;
    if (minus_x - 48 < px && px < minus_x + 48) {
        // kLeast applies to all four rows, and a value already there stays. With no row hit the
        // pointer is null and the unchanged values are stored again.
        if (double* v = row_at(py); v && rt::approx_gt(*v, kLeast)) *v -= 1;
        store();
    }
    if (plus_x - 48 < px && px < plus_x + 48) {
        if (double* v = row_at(py)) *v += 1;
        store();
    }
    if (py > g.view_y + g.view_h - 128 - g.h && g.view_x + 320 < px && px < g.view_x + g.view_w - 320)
        world().go_to(rm_breathing);
}

// The same bands as in on_release_anywhere, to be kept in step with it.
void breathing_setting::touch_areas(std::vector<rt::Rect>& out) const {
    const GlobalState& g = state(world());
    const double minus_x = g.view_x + 160, plus_x = g.view_x + g.view_w - 160, bottom = g.view_y + g.view_h - g.h;
    for (double dy : kRowOffset) {
        out.push_back({minus_x - 48, y + dy - 48, minus_x + 48, y + dy + 48});
        out.push_back({plus_x - 48, y + dy - 48, plus_x + 48, y + dy + 48});
    }
    out.push_back({g.view_x + 320, bottom - 128, g.view_x + g.view_w - 320, bottom});
}

void breathing_setting::on_draw(rt::Draw& d) {
    const GlobalState& g = state(world());
    const rt::SpriteId bar = spr("spr_350"), btn = spr("spr_btn_time"),
                              back = spr("spr_vol_back2"), score = spr("spr_score");
    centre(*this);
    const double cont_y = g.view_y + g.view_h - 64 - g.h;
    draw_sprite_3part_h(d, bar, 0, x, cont_y, g.view_w - 352);
    draw_40(d);
    d.text(x, g.view_y + 64, "Breath Settings");
    d.set_colour(rt::c_navy);
    d.text(x, cont_y, "Continue");

    const double v[4] = {_in, _hold_in, _out, _hold_out};
    for (int i = 0; i < 4; ++i) {
        const double ry = y + kRowOffset[i];
        d.sprite(btn, 0, g.view_x + 160, ry);
        d.sprite(btn, 1, g.view_x + g.view_w - 160, ry);
        draw_sprite_3part_h(d, back, 0, x, ry, g.view_w - 448);
    }
    d.set_font(font("fnt_28_cent_goth"));
    d.set_halign(rt::HAlign::center);
    d.set_valign(rt::VAlign::middle);
    for (int i = 0; i < 4; ++i) {
        const double ry = y + kRowOffset[i];
        d.set_colour(rt::c_lime);
        d.text(x, ry - 16, kLabels[i]);
        d.set_colour(rt::c_yellow);
        d.text(x, ry + 16, rt::num_text(v[i]) + " sec");
    }

    d.sprite(score, 0, x, g.view_y + 192);
    d.set_colour(rt::c_lime);
    d.set_font(font("fnt_40_cent_goth"));
    d.text_number(x, g.view_y + 172, _in + _hold_in + _out + _hold_out);
    d.set_font(font("fnt_30_cent_goth"));
    d.text(x, g.view_y + 212, "sec");
}

// --- breathing_body

void breathing_body::on_create() {
    GlobalState& g = state(world());
    rt::World& w = world();
    sprite = spr("spr_breath_ring");
    _bell = true;
    start_session_music(w, 1000);
    // The bell rings without a gain of its own, so it must sound at the user's bell volume.
    w.audio().set_gain(g.bell, g.vol_bell);
    _breath_txt = "Ready!";
    _scale = 64;
    _time = 0;
    const Breath b = read_breath(w);
    _in = b.in, _hold_in = b.hold_in, _out = b.out, _hold_out = b.hold_out;
    centre(*this);
    // Ready! stands for one second, 60 frames, before the first inhale; from then on each slot
    // arms the next.
    timer[inhale] = breath_frames(1);
}

void breathing_body::ring_bell() { world().audio().play(state(world()).bell, false); }

// One step of a breath, run once a frame by re-arming its own slot. The scale changes by 96 in
// all, whatever the duration: 4 seconds make 240 steps of 0.4, from 64 up to 160 on the way in and
// back to 64 on the way out. _bell makes the bell ring on the first step alone.
void breathing_body::breathe(Slot slot, const char* txt, double secs, double grow, Slot hold) {
    if (_bell) {
        _bell = false;
        ring_bell();
    }
    _breath_txt = txt;
    // A duration of 0 goes straight to the hold, so the division by breath_frames(secs) isn't
    // reached with zero.
    if (rt::approx_lt(_time, breath_frames(secs))) {
        _time += 1;
        _scale += grow * 96 / breath_frames(secs);
        timer[slot] = 1;
    } else {
        _bell = true;
        _time = 0;
        timer[hold] = 1;
    }
}

void breathing_body::on_timer(int slot) {
    switch (slot) {
        case inhale: breathe(inhale, "#Breathe#In", _in, 1, hold_after_in); break;
        case hold_after_in:
            _breath_txt = "Hold";
            // The hold's length is the delay set on the following breath, so the hold slot itself
            // runs once and the scale rests meanwhile.
            timer[exhale] = breath_frames(_hold_in);
            break;
        case exhale: breathe(exhale, "#Breathe#Out", _out, -1, hold_after_out); break;
        case hold_after_out:
            _breath_txt = "Hold";
            timer[inhale] = breath_frames(_hold_out);
            break;
        default: break;
    }
}

void breathing_body::on_draw(rt::Draw& d) {
    const rt::SpriteId breath = spr("spr_breath");
    centre(*this);
    draw_self(d);
    d.sprite_stretched(breath, 0, x - _scale / 2, y - _scale / 2, _scale, _scale);
    d.set_font(font("fnt_28_cent_goth"));
    d.set_colour(rt::c_grey);
    d.set_halign(rt::HAlign::center);
    d.set_valign(rt::VAlign::middle);
    d.text(x, y + 96, _breath_txt);
}

void set_rm_cont::on_create() { world().audio().stop_all(); }

}  // namespace app
