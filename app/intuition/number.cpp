// The number kind (8, Crown): which of eight boxes holds the number under the hand?
#include "app/core/draw_kit.hpp"
#include "app/core/global_state.hpp"
#include "app/intuition/intuition.hpp"
#include "runtime/world.hpp"

namespace app {

namespace {
// Frames from the answer to the hand sliding off the asked number.
constexpr double kUncoverDelay = 10;
}  // namespace

// The asked number is the first of 0..98 shuffled; the boxes are dealt the rest.
void set_up_number(int_quiz& q) {
    GlobalState& g = state(q.world());
    q.hide_answer(8);
    refill(g.list_num, 0, 98, q.world().random());
    q._num = g.list_num.front();
    g.list_num.erase(g.list_num.begin());
    g.ans_num = q._num;
    q.put<hand_quiz>(q.x, q.y + 32);
    // With Repeat the boxes of the last question stay.
    if (!q.world().exists<num>())
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 2; ++j) q.put<num>(q.x - 256 + 170 * i, q.panel_y(464 + 170 * j));
}

// --- hand_quiz

void hand_quiz::on_create() {
    sprite = spr("spr_hand");
    _move = false;
    image_angle = 270;
}

void hand_quiz::on_timer(int slot) {
    if (slot == uncover) _move = true;
}

void hand_quiz::on_step() {
    if (!_move) return;
    const double rest = world().screen_width() / 2 - 128;
    if (x > rest) {
        direction = 180;
        speed = 5;
    } else {
        _move = false;
        x = rest;
        speed = 0;
    }
}

// The asked number, under the hand until it slides away.
void hand_quiz::on_draw(rt::Draw& d) {
    if (const int_quiz* q = quiz_ctl(world())) {
        draw_40(d);
        draw_text_outline(d, q->x, q->y + 32, q->_num, rt::c_white, rt::c_black, 1);
    }
    draw_self(d);
}

// --- num

void num::on_create() {
    place(spr("spr_num"), 0);
    _ans_num = 0;
    timer[deal] = 1;
}

void num::on_timer(int slot) {
    if (slot == deal) _ans_num = hits() ? state(world()).ans_num : dealt();
}

// After a long run of misses the box the user chose becomes the asked number.
bool num::console() {
    GlobalState& g = state(world());
    int_quiz* q = quiz_ctl(world());
    if (!q || !(g.num_ans_wrong > 8) || !rt::approx_eq(g.num_ans_wrong, q->_num_ans_correct)) return false;
    q->_num = _ans_num;
    g.ans_num = _ans_num;
    q->_num_ans_correct = 10 + world().random().irange(0, 14);
    return true;
}

void num::reveal(bool hit) {
    GlobalState& g = state(world());
    if (hand_quiz* h = world().first<hand_quiz>()) h->uncover_in(kUncoverDelay);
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
