// The card kind (4, Solar): which of four cards is the hidden one?
#include "app/core/global_state.hpp"
#include "app/intuition/intuition.hpp"
#include "runtime/draw.hpp"
#include "runtime/world.hpp"

namespace app {

void set_up_card(int_quiz& q) {
    q.put<card>(q.x, q.y + 32);
    // With Repeat the answer cards of the last question stay, already showing their faces.
    if (!q.world().exists<card_ans>())
        for (int i = 0; i < 4; ++i) q.put<card_ans>(q.x - 256 + 170 * i, q.panel_y(544));
}

// 20 steps of 0.05 narrow it to an edge; then it shows its face and 10 steps of 0.1 widen it.
void turn_card(rt::Instance& c, int slot, double face) {
    if (slot == narrowing) {
        if (rt::approx_gt(c.image_xscale, 0)) {
            c.image_xscale -= 0.05;
            if (rt::approx_eq(c.image_xscale, 0)) c.image_xscale = 0;
            c.timer[narrowing] = 1;
        } else {
            c.timer[widening] = 1;
        }
    } else if (slot == widening) {
        c.image_index = face;
        if (rt::approx_lt(c.image_xscale, 1)) {
            c.image_xscale += 0.1;
            if (rt::approx_eq(c.image_xscale, 1)) c.image_xscale = 1;
            c.timer[widening] = 1;
        }
    }
}

// --- card

void card::on_create() {
    sprite = spr("spr_card");
    image_index = 0;
    _my_img_index = world().random().irange(1, 4);
}

// --- card_ans

void card_ans::fields(rt::Fields& f) const {
    quiz_item::fields(f);
    f.add("_num", _num);
    f.add("_ans_given", _ans_given);
    f.add("image_xscale", image_xscale);
}

// The answer cards turn over at once to faces 1..4, left to right.
void card_ans::on_create() {
    sprite = spr("spr_card");
    image_index = 0;
    image_xscale = 1;
    _ans_given = false;
    _num = creation_number;
    timer[narrowing] = 1;
}

// A card chosen before its face shows (frame 0) never matches.
bool card_ans::hits() const {
    const card* c = world().first<card>();
    return c && image_index == c->_my_img_index;
}

void card_ans::reveal(bool) {
    _ans_given = true;
    if (card* c = world().first<card>()) c->turn_over();
}

void card_ans::on_draw(rt::Draw& d) {
    if (press && _ans_given) {
        draw_halo(d);
        const rt::Colour tint = state(world()).ans_result ? rt::c_lime : rt::Colour{255, 70, 70};
        d.sprite_ext(sprite, _num, x, y, 1, 1, 0, tint, 1);
    } else {
        draw_self(d);
    }
}

}  // namespace app
