/*
 * Holds the globe, colour and number questions. Tiles and switches stand in numbered places, and
 * the right one is the place held in ans_box. Colour and number tiles take their value from
 * list_num by a timer one frame after creation, so the list and the hidden answer must be set by
 * then. A switch lights the globe on a hit, while a number tile sends the hand off the asked
 * number either way.
 */
#include "app/core/draw_kit.hpp"
#include "app/core/global_state.hpp"
#include "app/intuition/intuition.hpp"
#include "runtime/world.hpp"

namespace app {

namespace {
rt::SpriteId num_sprite(rt::World& w) { return w.assets().sprite("spr_num"); }
}  // namespace

// --- globe

void bulb::on_create() {
    const rt::SpriteId s = spr("spr_bulb");
    sprite = s;
    image_index = 0;
}

void bulb::on_timer(int slot) {
    if (slot == 0) image_index = 1;
}

void switch_::on_create() {
    const rt::SpriteId s = spr("spr_switch");
    place(s, 0);
}

void switch_::reveal(bool hit) {
    image_index = hit ? 1 : 2;
    // Only a hit lights the globe; a miss marks the chosen switch and leaves the others as they
    // were.
    if (hit)
        if (bulb* b = world().first<bulb>()) b->timer[0] = 1;
}

// --- colour

rt::Colour question_colour(int n) {
    static const rt::Colour c[] = {rt::c_red,  rt::c_orange, rt::c_yellow,  rt::c_lime,
                                   rt::c_aqua, {150, 0, 255}, {255, 0, 255}};
    // Colours count from 1, so 4 gives c[3], lime; a number outside 1 to 7 gives black.
    return (n >= 1 && n <= 7) ? c[n - 1] : rt::c_black;
}

rt::Colour tile_colour(int n) { return n == 7 ? rt::Colour{255, 20, 255} : question_colour(n); }

void color_quiz::on_draw(rt::Draw& d) {
    const int_quiz* q = quiz_ctl(world());
    d.sprite_ext(num_sprite(world()), 3, x, y + 32, 1, 1, 0, q ? q->_ans_color : rt::c_grey, 1);
}

void color_ans::fields(rt::Fields& f) const {
    placed_item::fields(f);
    f.add("_ans_num", _ans_num);
    f.add("_my_col", _my_col);
}

void color_ans::on_create() {
    place(num_sprite(world()), 3);
    timer[0] = 1;
}

void color_ans::on_timer(int slot) {
    if (slot != 0) return;
    _ans_num = dealt();
    _my_col = tile_colour(static_cast<int>(_ans_num));
}

void color_ans::on_draw(rt::Draw& d) {
    if (press) draw_halo(d);
    d.sprite_ext(sprite, 3, x, y, 1, 1, 0, _my_col, 1);
}

// --- number

void hand_quiz::on_create() {
    const rt::SpriteId s = spr("spr_hand");
    sprite = s;
    _move = false;
    image_angle = 270;
}

void hand_quiz::on_timer(int slot) {
    if (slot == 0) _move = true;
}

void hand_quiz::on_step() {
    if (!_move) return;
    const double rest = world().screen_width() / 2 - 128;
    if (x > rest) {
        direction = 180;
        speed = 5;
    } else {
        // A step of 5 can carry the hand past its rest, so it is set back exactly there and
        // stopped.
        _move = false;
        x = rest;
        speed = 0;
    }
}

void hand_quiz::on_draw(rt::Draw& d) {
    if (const int_quiz* q = quiz_ctl(world())) {
        draw_40(d);
        draw_text_outline(d, q->x, q->y + 32, q->_num, rt::c_white, rt::c_black, 1);
    }
    // Drawn after the number, so that the hand covers it.
    draw_self(d);
}

void num::fields(rt::Fields& f) const {
    placed_item::fields(f);
    f.add("_ans_num", _ans_num);
}

void num::on_create() {
    place(num_sprite(world()), 0);
    _ans_num = 0;
    timer[0] = 1;
}

void num::on_timer(int slot) {
    // The tile in the hidden place shows the asked number itself, whatever the list holds there.
    if (slot == 0) _ans_num = hits() ? state(world()).ans_num : dealt();
}

// After a long run of misses the box the user chose becomes the asked number.
bool num::console() {
    GlobalState& g = state(world());
    int_quiz* q = quiz_ctl(world());
    // With a limit of 12, the box is granted when the count of misses stands at exactly 12.
    if (!q || !(g.num_ans_wrong > 8) || !rt::approx_eq(g.num_ans_wrong, q->_num_ans_correct)) return false;
    // Both copies change, so the number under the hand agrees with the chosen box.
    q->_num = _ans_num;
    g.ans_num = _ans_num;
    // Draws the next limit, from 10 to 24.
    q->_num_ans_correct = 10 + world().random().irange(0, 14);
    return true;
}

void num::reveal(bool hit) {
    GlobalState& g = state(world());
    if (hand_quiz* h = world().first<hand_quiz>()) h->timer[0] = 10;
    image_index = hit ? 1 : 2;
    // A hit, real or granted, starts the run of misses afresh.
    g.num_ans_wrong = hit ? 0 : g.num_ans_wrong + 1;
}

void num::on_draw(rt::Draw& d) {
    if (press) draw_halo(d);
    draw_self(d);
    draw_40(d);
    draw_text_outline(d, x, y, _ans_num, rt::c_navy, rt::c_white, 1);
}

}  // namespace app
