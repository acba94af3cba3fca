/*
 * Runs a reiki session as a sequence of hand positions, each held for loop_time. A timer rings the
 * bell and advances _reiki_point, and the right key does the same by hand. Drawing looks the
 * current position up in one of two tables and works out the caption, hand places, art and opacity
 * afresh each time, so the position number is the only state that moves the session on.
 */
#include <algorithm>

#include "app/core/draw_kit.hpp"
#include "app/core/global_state.hpp"
#include "app/core/screens.hpp"
#include "app/sessions/sessions.hpp"
#include "runtime/json.hpp"

namespace app {

namespace {

// Caption, left hand (dx, dy), right hand (dx, dy), left and right rotation.
constexpr ReikiPoint k14[14] = {
    {"Eyes and Temples", -65, -300, 65, -300, 10, -10},
    {"Ears and Jaws", -80, -250, 80, -250, 20, -20},
    {"Forehead and Back of the Head", -20, -354, 20, -354, 5, -5},
    {"Throat and Heart Chakra", 0, -180, 0, -52, 5, -5},
    {"Lungs", -32, -52, 32, -52, 70, -70},
    {"Solar Plexus and Hara Chakra", 0, 124, 0, 256, 0, 0},
    {"Liver and Pancreas", -92, 196, 92, 196, -20, 20},
    {"Root Chakra", -24, 352, 24, 352, -40, 40},
    {"Knees", -320, 254, 320, 254, -130, 130},
    {"Feet Soles and Ankles", -164, 424, 164, 424, 0, 0},
    {"Neck and Shoulders Back", -80, -164, 80, -164, 5, -5},
    {"Heart and Solar Plexus Back", 0, -52, 0, 124, 5, -5},
    {"Kidneys Back", 50, 240, -50, 240, -100, 100},
    {"Hara and Root Chakra Back", 0, 228, 0, 352, 0, 0},
};

// Same columns as k14. hands_for selects art and opacity by 1-based row number, so adding or
// moving a row in either table means adjusting the numbers there too.
constexpr ReikiPoint k24[24] = {
    {"Eyes", -65, -300, 65, -300, 10, -10},
    {"Temples", -85, -300, 85, -300, 0, 0},
    {"Ears", -80, -250, 80, -250, 20, -20},
    {"Forehead and Back of Head", -20, -354, 20, -354, 5, -5},
    {"Back of the Head", 30, -300, -30, -300, 90, -90},
    {"Throat front and back", -5, -180, 5, -200, 5, -5},
    {"Thyroid and Thymus Gland", 0, -140, 10, -190, 0, 0},
    {"Heart Chakra", -10, -52, 10, -52, 5, -5},
    {"Solar Plexus", -10, 124, 10, 124, 0, 0},
    {"Liver", -92, 190, -80, 180, -20, 20},
    {"Lungs", -32, -52, 32, -52, 70, -70},
    {"Pancreas and Spleen", 80, 190, 90, 180, -20, 20},
    {"Hara Chakra", -10, 256, 10, 256, -10, 10},
    {"Root Chakra", -24, 352, 24, 352, -40, 40},
    {"Knees", -320, 254, 320, 254, -130, 130},
    {"Ankles", -140, 400, 140, 400, 0, 0},
    {"Feet Soles", -176, 450, 176, 450, 0, 0},
    {"Shoulders", 100, -140, -100, -140, 20, -20},
    {"Thyroid and Thymus Gland Back", 0, -140, 10, -190, 0, 0},
    {"Heart Chakra Back", -10, -52, 10, -52, 15, -15},
    {"Solar Plexus Back", -10, 124, 10, 124, 0, 0},
    {"Kidneys Back", 50, 240, -50, 240, -100, 100},
    {"Hara Chakra Back", -10, 256, 10, 256, -10, 10},
    {"Root Chakra Back", -24, 352, 24, 352, -40, 40},
};

struct Hands {
    rt::SpriteId left, right;
    double alpha_L, alpha_R;
};

// Hands behind the body show at half opacity; side views and the cupped hand have their own art.
Hands hands_for(rt::Assets& a, int max_points, int p) {
    const rt::SpriteId hand_L = a.sprite("spr_hand_L"), hand_R = a.sprite("spr_hand_R"),
                       hand_v_L = a.sprite("spr_hand_v_L"), hand_v_R = a.sprite("spr_hand_v_R"),
                       hand_3 = a.sprite("spr_hand_3");
    Hands h{hand_L, hand_R, 1, 1};
    // Row numbers of k14: 2 is the ears, 3 has only the right hand behind the head, and 11 to 14
    // are the back positions.
    if (max_points == 14) {
        if (p == 2) h.left = hand_v_L, h.right = hand_v_R;
        if (p == 3) h.alpha_R = 0.5;
        if (p >= 11) h.alpha_L = h.alpha_R = 0.5;
    } else {
        // Row numbers of k24: temples and ears use side views, 4 and 6 put only the right hand
        // behind, and 5 and 19 to 24 put both there.
        if (p == 2 || p == 3) h.left = hand_v_L, h.right = hand_v_R;
        if (p == 4 || p == 6) h.alpha_R = 0.5;
        if (p == 5 || p >= 19) h.alpha_L = h.alpha_R = 0.5;
        if (p == 7) h.right = hand_3;
    }
    return h;
}

}  // namespace

// Positions outside the table are clamped: 0 gives the first row and 30 the last. A max_points
// other than 14 selects the 24-row table.
const ReikiPoint& reiki_point(int max_points, int point) {
    if (max_points == 14) return k14[std::clamp(point, 1, 14) - 1];
    return k24[std::clamp(point, 1, 24) - 1];
}

void body_reiki::on_create() {
    GlobalState& g = state(world());
    rt::World& w = world();
    sprite = spr("spr_body_reiki");
    // Under a tall banner the figure rises so that its caption, 670 below it, keeps clear of the
    // frame's lower rim.
    constexpr double kCaptionBelow = 670, kCaptionClear = 48;
    // With view_y 0, view_h 1920 and g.h 200 the limit is 1920 - 200 - 670 - 48 = 1002: a y of
    // 1100 becomes 1002, while 900 stays. This comes before max_life1, which is derived from the
    // final y.
    y = std::min(y, g.view_y + g.view_h - g.h - kCaptionBelow - kCaptionClear);
    start_session_music(w, 1000);
    _reiki_point = 1;
    _max_points = w.screen() == rm_reiki_14_pt ? 14 : 24;
    g.cc1 = rt::c_purple;
    // Frames for a beam to reach the point 432 above the origin: y 1002 with view_y 0 gives 570 /
    // 5 = 114. It must be set before the types are built.
    g.max_life1 = (y - 432 - g.view_y) / 5;
    init_part__white_light_beam(w);
    open_part_sys(w);
    timer[bell] = w.frames_in(g.loop_time);
}

void body_reiki::ring_bell() {
    GlobalState& g = state(world());
    world().audio().play(g.bell, false);
    world().audio().set_gain(g.bell, g.vol_bell, 1);
}

// The last position stays on screen once its bell has rung.
void body_reiki::next_point() {
    if (rt::approx_lt(_reiki_point, _max_points)) _reiki_point += 1;
}

void body_reiki::on_timer(int slot) {
    if (slot != bell) return;
    ring_bell();
    // The last position rings without re-arming, so 14 positions left to the timer give 14 bells
    // and then silence.
    if (rt::approx_lt(_reiki_point, _max_points)) {
        next_point();
        timer[bell] = world().frames_in(state(world()).loop_time);
    }
}

// Moves on at once; the timed bell keeps its moment.
void body_reiki::on_key_release(rt::Key k) {
    if (k != rt::Key::right) return;
    // The bell rings even at the last position, where next_point changes nothing.
    ring_bell();
    next_point();
}

void body_reiki::on_draw(rt::Draw& d) {
    draw_self(d);
    const int n = static_cast<int>(_max_points), p = static_cast<int>(_reiki_point);
    const ReikiPoint& rp = reiki_point(n, p);
    txt = rp.txt;
    _hx1 = x + rp.hx1, _hy1 = y + rp.hy1, _rot_L = rp.rot_L;
    _hx2 = x + rp.hx2, _hy2 = y + rp.hy2, _rot_R = rp.rot_R;

    const rt::SpriteId circle = spr("spr_circle");
    draw_24(d);
    d.sprite(circle, 0, x, y + 540);
    d.set_colour(rt::c_grey);
    d.text_number(x, y + 540, _reiki_point);
    d.text(x, y + 620, "Put your hands on your");
    d.set_colour(rt::c_silver);
    // kCaptionBelow in on_create repeats this 670; change both together.
    d.text(x, y + 670, txt);

    const Hands h = hands_for(world().assets(), n, p);
    // The right hand is drawn first, so the left one covers it where they overlap.
    d.sprite_ext(h.right, 0, _hx2, _hy2, 1, 1, _rot_R, rt::c_white, h.alpha_R);
    d.sprite_ext(h.left, 0, _hx1, _hy1, 1, 1, _rot_L, rt::c_white, h.alpha_L);
}

void body_reiki::on_cleanup() { close_part_sys(world()); }

}  // namespace app
